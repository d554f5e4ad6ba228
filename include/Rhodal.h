// The speech manager, libRhodal.so: its exports, bound by name. Wide texts are UTF-16; voice
// names and the other voice texts are 8-bit (the voice's code page). Every export is safe before
// rh_initialize and after rh_release: it then returns its failure value.
#pragma once

#include <stdint.h>

#if defined(RHODAL_BUILDING)
#define RHODAL_API __attribute__((visibility("default")))
#else
#define RHODAL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- The built-in synthesiser
// Takes the nine exports of the synthesiser library by name from the loader's handle (the
// dlopen handle). 1 when all nine were found; 0 for a null handle or a library lacking one, and
// then there is no built-in voice.
RHODAL_API int set_g_hNivlaInstance(void* module);
// The low 16 bits of the argument, signed, to the synthesiser's global volume; its result, or 0
// when no synthesiser is bound.
RHODAL_API int nvl_GlobalVolume(int volume);

// ---- The manager
// Keeps the synthesiser's data folder, the languages folder and the two language file names,
// then finds the voices (the outside engine's from voicesFolder) and makes the language
// descriptors. 1 on success (at once when already initialised), 0 on failure.
RHODAL_API int rh_initialize(const char16_t* nvlFolder, const char16_t* voicesFolder,
                             const char16_t* languagesFolder, const char16_t* filteringFile,
                             const char16_t* dictionaryFile);
// Ends everything; 1 unless an engine call failed. Twice is harmless.
RHODAL_API int rh_release(void);

// ---- Voices: index 0 .. rh_getVoicesCount() - 1, the built-in voice "NVL" first when bound.
// Outside the range: gender 2, other numbers 0, texts "" (never null). Texts stay valid until
// rh_release.
RHODAL_API int rh_getVoicesCount(void);
RHODAL_API int rh_getVoiceGender(int index);
RHODAL_API int rh_getVoiceLanguage(int index);  // Windows language identifier, e.g. 1045
RHODAL_API int rh_getVoiceInitialSampleFreq(int index);
RHODAL_API int rh_getVoiceInitialCoding(int index);
RHODAL_API int rh_getVoiceOutputSampleFreq(int index);
RHODAL_API int rh_getVoiceOutputCoding(int index);  // 1 = PCM
RHODAL_API int rh_getVoiceCodePage(int index);
RHODAL_API const char* rh_getVoiceSpeakerName(int index);
RHODAL_API const char* rh_getVoiceDisplayName(int index);
RHODAL_API const char* rh_getVoiceName(int index);  // the name streams are created with
RHODAL_API const char* rh_getVoiceISOCode(int index);
RHODAL_API const char* rh_getVoiceQuality(int index);
RHODAL_API const char* rh_getVoiceLanguageName(int index);

#ifdef __cplusplus
}  // extern "C"
#endif
