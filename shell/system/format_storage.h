// Formatting a memory card or USB disk the user picks by its spoken name, a tick sounding while
// the format runs on its own thread. The stores themselves are the platform's storage manager's.
#pragma once

#include <string>

namespace shell {

// Offers the removable stores in turn (never the device's own flash) until one is chosen with
// space and confirmed with the yes key, then formats it: message 169 when it worked; an error
// entry and the warning cue, without 169, when the card went away, no partition could be made
// or the format failed. Message 166 when there is no removable store.
void runFormatStorage();

// The format thread's body: formats the store and gives the platform's result (1 done, 0
// failed), clearing the formatting flag as it returns.
int formatThread(const std::u16string& store);

}  // namespace shell
