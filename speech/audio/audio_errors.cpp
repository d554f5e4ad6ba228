// The entry reads "<operation>: <text>"; the pointer is read once, as a release may empty the
// table.

#include "speech/audio/audio_errors.h"

#include "UlmetBinding.h"

namespace speech {

void reportAudioError(int line, const char* operation, const char* text) {
    const decltype(g_ulmet.ul_reportError) report = g_ulmet.ul_reportError;
    if (report)
        report(nullptr, "Rhodal", line, "%s: %s", operation, text ? text : "");
}

}  // namespace speech
