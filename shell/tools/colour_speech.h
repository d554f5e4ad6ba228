// What the colour recognizer says and how it waits for the user's keys.
#pragma once

#include <string>

namespace shell {

// System message N on the system stream (interrupting), or the same and waiting for its end.
void sayColourMessage(int message);
void sayColourMessageAndWait(int message);
// The name of record N (line N of the names text); message 499 when N is no colour.
void sayColourName(int record);
// A number followed by a full stop, waited for (the diagnostic readings).
void sayNumberAndWait(int number);
// The next key the global-key handler did not take; 0 when a sleep request ended the wait.
int nextColourKey();
bool isBackKey(int key);

}  // namespace shell
