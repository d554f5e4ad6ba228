// The espeak-ng voices of the speech engine stand-in (libnscube_espeak.so), loaded at run time
// by libnscube.so. espeak-ng keeps one global state: callers serialise every call, and reload
// the library for a fresh state before each text so that output never depends on history.
#pragma once

#include <stdint.h>

#if defined(NSCUBE_ESPEAK_BUILDING)
#define NSE_API __attribute__((visibility("default")))
#else
#define NSE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A word boundary inside the samples of one sink call.
typedef struct NseMark {
    int32_t textPosition;  // code points from the start of the text
    int32_t length;        // code points
    int32_t sample;        // index into this call's samples where the word starts
} NseMark;

// Returns 0 to go on, 1 to abandon the text.
typedef int (*NseSink)(const int16_t* samples, int32_t count, const NseMark* marks,
                       int32_t markCount, void* user);

typedef struct NseSettings {
    int32_t wordsPerMinute;  // espeak-ng's rate, 80..450
    int32_t pitch;           // 0..100, 50 normal
    int32_t volume;          // 0..200, 100 normal
    int32_t wordGap;         // extra pause between words, 10 ms units
} NseSettings;

// Starts espeak-ng (its installed data); the output rate, or 0 when it cannot start.
NSE_API int32_t nse_open(void);
// 1 when espeak-ng has a voice of that name (language code or voice file name).
NSE_API int32_t nse_hasVoice(const char* name);
// Speaks NUL-terminated UTF-8 text synchronously into the sink: 0 done, 1 abandoned by the
// sink, -1 unknown voice, -2 synthesis failed.
NSE_API int32_t nse_speak(const char* voice, const char* utf8Text, const NseSettings* settings,
                          NseSink sink, void* user);

// Frees what espeak-ng holds; called before each unload.
NSE_API void nse_close(void);

#ifdef __cplusplus
}
#endif
