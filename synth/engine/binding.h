// The nine exports of a loaded libNivla.so, taken by name and typed by include/Nivla.h, for the
// programs that drive the voice as the speech manager does (nvl-say, benchmarks, tests).
#pragma once

#include <Nivla.h>

#include "platform/base/library_loader.h"

namespace nvl {

struct NivlaBinding {
    NvlInitFn init = nullptr;
    NvlSetParameterFn setParameter = nullptr;
    NvlGetParameterFn getParameter = nullptr;
    NvlSpeakFn speak = nullptr;
    NvlTerminateFn terminate = nullptr;
    NvlShutUpFn shutUp = nullptr;
    NvlSpeechInProgressFn speechInProgress = nullptr;
    NvlSetGlobalVolumeFn setGlobalVolume = nullptr;
    NvlReadCommentFn readComment = nullptr;
};

// Takes every export in the speech manager's order; false (the rest left null) at the first
// name that is missing, *missing naming it.
inline bool bindNivla(platform::LibraryHandle library, NivlaBinding* out,
                      const char** missing = nullptr) {
    const char* names[] = {NVL_EXPORT_NAMES};
    void* symbols[9] = {};
    for (int i = 0; i < 9; ++i) {
        symbols[i] = platform::librarySymbol(library, names[i]);
        if (!symbols[i]) {
            if (missing)
                *missing = names[i];
            return false;
        }
    }
    out->init = reinterpret_cast<NvlInitFn>(symbols[0]);
    out->setParameter = reinterpret_cast<NvlSetParameterFn>(symbols[1]);
    out->getParameter = reinterpret_cast<NvlGetParameterFn>(symbols[2]);
    out->speak = reinterpret_cast<NvlSpeakFn>(symbols[3]);
    out->terminate = reinterpret_cast<NvlTerminateFn>(symbols[4]);
    out->shutUp = reinterpret_cast<NvlShutUpFn>(symbols[5]);
    out->speechInProgress = reinterpret_cast<NvlSpeechInProgressFn>(symbols[6]);
    out->setGlobalVolume = reinterpret_cast<NvlSetGlobalVolumeFn>(symbols[7]);
    out->readComment = reinterpret_cast<NvlReadCommentFn>(symbols[8]);
    return true;
}

}  // namespace nvl
