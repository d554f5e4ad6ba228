// Application kit: the shell's applications may include this header.
// Start-up's speech steps over ShellState: the streams and the voice choice, the two language
// folders, the voice settings; and their undoing. What a failure means for the run is start-up's.
#pragma once

#include <string>

#include "Rhodal.h"

namespace shell {

// rh_initialize over the image's folders: the built-in voice's data, the outside engine's
// voices, the languages and their two filtering files. False when it failed.
[[nodiscard]] bool initializeSpeechManager();

enum class StreamStart {
    Started,
    NoVoiceZeroStream,  // fewer than two voices and no stream for voice 0
    NoStream,           // systemStream or readingStream could not be had
};

// Needs the speech manager bound and initialised and the parameters loaded. Clears
// bluetoothUnavailable and the streams, creates the streams, clamps the two voice indexes into
// the voices found (below firstVoiceIndex or past the last: firstVoiceIndex), picks
// systemStream and readingStream, then takes their language descriptors and the system voice's
// language.
[[nodiscard]] StreamStart startSpeechStreams();

// When the system voice's language folder holds no system_comments.vdl, the first voice from
// firstVoiceIndex up whose folder holds it becomes the system voice (logged). False when none
// has it; the system voice is then left as it was.
[[nodiscard]] bool chooseSystemVoiceWithMessages();
// The system voice's system_comments.vdl, as a device path.
std::u16string systemMessageFile();

// languageFolder from systemStream; the board opened and the keyboard's chord table and the key
// map read from that folder.
void startSystemLanguage();
// readingLanguageFolder from readingStream, and the Braille tables read from it.
void startReadingLanguage();
// accessoryDetected from TOLU_PLUS_DET when the keyboard library has it, else 0.
void detectAccessory();

// The saved volume, speed and pitch to readingStream, then the system voice's to systemStream.
void pushVoiceSettings();
// Each half of it alone: the reading voice's settings to readingStream, the system voice's to
// systemStream.
void applyReadingVoiceSettings();
void applySystemVoiceSettings();
// id 1 volume (32-bit value), 2 speed, 3 pitch (16-bit values); the speech manager's result.
int setSpeechParameter(SpeechStreamInfo* stream, int id, const void* value);

// Destroys each stream once (they may share one) and forgets the handles; frees the Braille
// tables. Safe after rh_release, and when nothing was started.
void releaseSpeechStreams();

}  // namespace shell
