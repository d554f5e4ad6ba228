// The transcript: every text handed to a voice and every sound cue, one UTF-8 line each:
//   say<TAB><stream><TAB><voice><TAB><text>      cue<TAB><path><TAB><sync|async>
//   event<TAB><text> (a key script's signal or mark step: what was said before it is known)
// Backslash, TAB, CR and LF inside a field are written \\ \t \r \n. Lines go whole to the
// --transcript file, to stdout when the terminal front end asks, and to memory for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

PLATFORM_API void transcriptSay(int stream, const std::u16string& voice,
                                const std::u16string& text);
PLATFORM_API void transcriptCue(const std::u16string& path, bool async);
PLATFORM_API void transcriptEvent(const std::string& text);

namespace sim {
// "" for none; false (errno set) when the file cannot be opened for appending.
PLATFORM_API bool setTranscriptFile(const std::string& hostPath);
PLATFORM_API void setTranscriptToStdout(bool on);
PLATFORM_API std::vector<std::string> transcriptLines();  // in memory, oldest first
PLATFORM_API void clearTranscript();
}  // namespace sim

}  // namespace platform
