// How the audio output reports a failed device call: one error-log entry through the common
// services' ul_reportError (this binary's binder table); nothing when they are not bound.
#pragma once

namespace speech {

void reportAudioError(int line, const char* operation, const char* text);

}  // namespace speech
