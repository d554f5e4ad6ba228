// Where audio goes (the sink) and the audio event log. Sinks: "null" (instant), "null:paced",
// "wav:DIR" (each opened device captured to DIR/waveout-<n>.wav, paced), "wav:DIR,instant",
// "real" (the host's sound output) and "auto" (real when one opens, else null:paced).
// Set by --audio / VONDREL_AUDIO; unconfigured programs get "null".
#pragma once

#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

// One line "<device ms> <device> <text>" into the event log, for a component outside the
// platform that drives audio of its own (the MP3 engine: device "tamblo").
PLATFORM_API void logAudioDeviceEvent(const char* device, const std::string& text);

namespace sim {
// False for a malformed value or a capture folder that cannot be made or written (the setting
// is then unchanged); `reason` says what the folder's trouble was.
PLATFORM_API bool setAudioSink(const std::string& value);
PLATFORM_API bool setAudioSink(const std::string& value, std::string& reason);
PLATFORM_API std::string audioSink();
// The recording source of wave-in device 0 ("" removes the device): a 16-bit mono PCM WAV.
// False for a file that cannot be one (there is then no device); `reason` says why.
PLATFORM_API bool setAudioInput(const std::string& hostPath);
PLATFORM_API bool setAudioInput(const std::string& hostPath, std::string& reason);

// The event log, "<device ms> <device> <event> [key=value ...]": kept in memory and, with a
// wav sink, written to DIR/audio-events.log.
PLATFORM_API std::vector<std::string> audioEvents();
PLATFORM_API void clearAudioEvents();
}  // namespace sim

}  // namespace platform
