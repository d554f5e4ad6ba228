// The built-in voice's record, voice 0 whenever the synthesiser is bound. It says 22,050 Hz
// though the synthesiser plays 14,000 Hz: callers read the record, and the built-in channel plays
// by itself, so no audio output is ever configured from it.
#pragma once

#include "nscube.h"

namespace speech {

constexpr char kBuiltinVoiceName[] = "NVL";

const VoiceInfo& builtinVoiceInfo();

}  // namespace speech
