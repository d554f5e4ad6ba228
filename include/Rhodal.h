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

// ---- Streams. A handle stays valid until rh_destroySpeechStream; after rh_release its stream is
// gone and every call on it returns its failure value (0, -1 for rh_getVoiceNum, null), until
// rh_destroySpeechStream frees the handle itself.
typedef struct SpeechStreamInfo SpeechStreamInfo;

// Called with (1, 0, user) once the text it came with has been spoken: on the stream's own
// thread, except for a text of blanks only, whose handler runs at once on the caller's thread.
typedef int (*SpeakHandler)(int event, int value, void* user);

enum SpeechParamType { kSpeechVolume = 1, kSpeechSpeed = 2, kSpeechPitch = 3 };
enum FilteringLevel { kFilterNone = 0, kFilterSome = 1, kFilterMost = 2, kFilterAll = 3 };

RHODAL_API SpeechStreamInfo* rh_createSpeechStream(int voiceIndex);
// The first voice of that name, voice 0 when none has it; null for a null or empty name.
RHODAL_API SpeechStreamInfo* rh_createSpeechStreamForVoiceName(const char* voiceName);
// A handle on another's stream (its voice, parameters and output) whose texts rank below those of
// the stream's own handle: they wait while its texts are queued, and a stopAndSpeak on the own
// handle takes back the share's text being spoken, to say it again, whole, once the own texts
// are said. rh_stop and rh_isSpeaking on either handle see only that handle's texts. Null for a
// null, freed or released handle, or a share. rh_destroySpeechStream of a share stops its texts
// and frees it; the stream goes with its own handle, after which every call on a share fails.
RHODAL_API SpeechStreamInfo* rh_shareSpeechStream(SpeechStreamInfo* stream);
RHODAL_API int rh_destroySpeechStream(SpeechStreamInfo* stream);
RHODAL_API int rh_reinitializeAudioOutput(SpeechStreamInfo* stream);
// The codec attenuation every audio output sends before each buffer; returns 1.
RHODAL_API int rh_setGlobalVolume(int volume);

// Volume is a 32-bit value 0..100; speed and pitch are 16-bit values 0..100 (50 normal).
RHODAL_API int rh_getParameter(SpeechStreamInfo* stream, int type, void* value);
RHODAL_API int rh_setParameter(SpeechStreamInfo* stream, int type, const void* value);
RHODAL_API int rh_getExtraParameter(SpeechStreamInfo* stream, int code, int* value);
RHODAL_API int rh_setExtraParameter(SpeechStreamInfo* stream, int code, int value);

// Stops what the stream says, then speaks the text (a null or empty text only stops: 1).
RHODAL_API int rh_stopAndSpeak(SpeechStreamInfo* stream, const char16_t* text);
RHODAL_API int rh_speak(SpeechStreamInfo* stream, const char16_t* text);
RHODAL_API int rh_speakWithHandler(SpeechStreamInfo* stream, const char16_t* text,
                                   SpeakHandler handler, void* user);
// The character's description; an uppercase letter with announceCapitals set gets the language's
// capital-letter phrase first.
RHODAL_API int rh_speakChar(SpeechStreamInfo* stream, char16_t c, unsigned char announceCapitals);
// Positions first..last of the text (last is kept inside the text); the handler goes with the
// last piece.
RHODAL_API int rh_speakSubTextWithFiltering(SpeechStreamInfo* stream, const char16_t* text,
                                            int first, int last, int level,
                                            unsigned char announceCapitals, SpeakHandler handler,
                                            void* user);
RHODAL_API int rh_speakTextWithFiltering(SpeechStreamInfo* stream, const char16_t* text, int level,
                                         unsigned char announceCapitals, SpeakHandler handler,
                                         void* user);
// 1 from the moment a text is queued until the run that speaks it has ended (its audio played
// out) or a stop drops it: a caller polling right after speaking never reads a queued text as
// silence.
RHODAL_API int rh_isSpeaking(SpeechStreamInfo* stream);
// 1 from the moment a text is queued until the stream's thread has worked through the queue.
RHODAL_API int rh_isProcessing(SpeechStreamInfo* stream);
// Nonzero when stopped (also on the built-in voice, which has no audio output).
RHODAL_API int rh_stop(SpeechStreamInfo* stream);
RHODAL_API int rh_getVoiceNum(SpeechStreamInfo* stream);
RHODAL_API int rh_setVoice(SpeechStreamInfo* stream, int voiceIndex);
RHODAL_API int rh_setVoiceByName(SpeechStreamInfo* stream, const char* voiceName);
RHODAL_API int rh_changeOnNextAvailableVoice(SpeechStreamInfo* stream);
// Speaks line n (counted by LF from 0) of a message text: what follows the line's TAB, without
// its LF. 0 when the text is shorter than 2 characters or line n has no TAB.
RHODAL_API int przeczytaj_komentarz(SpeechStreamInfo* stream, const char16_t* text,
                                    unsigned short n);

// ---- Languages
// The languages folder, "\" and the language name of the stream's voice; no "\" at the end.
RHODAL_API const char16_t* rh_getLanguageDirectoryPath(SpeechStreamInfo* stream);
RHODAL_API void* rh_getLanguageDescriptor(SpeechStreamInfo* stream);
RHODAL_API int rh_getLangCodeOfDescriptor(void* descriptor);
RHODAL_API const char16_t* rh_getCharDescription(void* descriptor, char16_t c);
RHODAL_API int rh_isDigit(void* descriptor, char16_t c);
RHODAL_API int rh_isLowercase(void* descriptor, char16_t c);
RHODAL_API int rh_isUppercase(void* descriptor, char16_t c);
RHODAL_API int rh_isLetter(void* descriptor, char16_t c);
RHODAL_API int rh_belongToIntonationPunctuation(void* descriptor, char16_t c);
RHODAL_API int rh_belongToSomePunctuation(void* descriptor, char16_t c);
RHODAL_API int rh_belongToMostPunctuation(void* descriptor, char16_t c);
RHODAL_API int rh_belongToAllPunctuation(void* descriptor, char16_t c);

// The 54 names in the shell's binding order.
#define RHODAL_EXPORT_NAMES                                                                      \
    "set_g_hNivlaInstance", "rh_initialize", "rh_release", "rh_createSpeechStream",              \
        "rh_createSpeechStreamForVoiceName", "rh_destroySpeechStream",                           \
        "rh_reinitializeAudioOutput", "rh_getVoicesCount", "rh_getVoiceGender",                  \
        "rh_getVoiceLanguage", "rh_getVoiceInitialSampleFreq", "rh_getVoiceInitialCoding",       \
        "rh_getVoiceOutputSampleFreq", "rh_getVoiceOutputCoding", "rh_getVoiceSpeakerName",      \
        "rh_getVoiceDisplayName", "rh_getVoiceName", "rh_getVoiceISOCode", "rh_getVoiceQuality", \
        "rh_getVoiceLanguageName", "rh_getVoiceCodePage", "rh_getParameter", "rh_setParameter",  \
        "rh_getExtraParameter", "rh_setExtraParameter", "rh_stopAndSpeak", "rh_speak",           \
        "rh_speakWithHandler", "rh_speakChar", "rh_speakSubTextWithFiltering",                   \
        "rh_speakTextWithFiltering", "rh_isSpeaking", "rh_isProcessing", "rh_stop",              \
        "rh_getVoiceNum", "rh_setVoice", "rh_setVoiceByName", "rh_changeOnNextAvailableVoice",   \
        "przeczytaj_komentarz", "rh_getLanguageDirectoryPath", "rh_getLanguageDescriptor",       \
        "rh_getLangCodeOfDescriptor", "rh_getCharDescription", "rh_isDigit", "rh_isLowercase",   \
        "rh_isUppercase", "rh_isLetter", "rh_belongToIntonationPunctuation",                     \
        "rh_belongToSomePunctuation", "rh_belongToMostPunctuation", "rh_belongToAllPunctuation", \
        "rh_setGlobalVolume", "nvl_GlobalVolume", "rh_shareSpeechStream"

#ifdef __cplusplus
}  // extern "C"
#endif
