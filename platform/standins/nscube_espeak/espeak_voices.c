/* The espeak-ng voices of the speech engine stand-in: text in, 22,050 Hz 16-bit PCM and word
 * marks out through the caller's sink. Plain C with no global constructors, so that unloading
 * this library unloads espeak-ng with it and the next load starts from a fresh state. */

#include <espeak-ng/speak_lib.h>
#include <stdlib.h>
#include <string.h>

#include "nscube_espeak.h"

enum { kMaxMarks = 64, kBufferMs = 50 };

/* The text being spoken; callers serialise, so one is enough. */
static struct {
    NseSink sink;
    void* user;
    int64_t samplesBefore; /* samples handed out before the current callback */
    int abandoned;
} g_speech;

static int opened;

static int onSynth(short* wav, int count, espeak_EVENT* events) {
    NseMark marks[kMaxMarks];
    int32_t markCount = 0;
    if (g_speech.abandoned)
        return 1;
    for (; events && events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        if (events->type != espeakEVENT_WORD || markCount == kMaxMarks)
            continue;
        int64_t at = (int64_t)events->sample - g_speech.samplesBefore;
        if (at < 0)
            at = 0;
        if (at > count)
            at = count;
        marks[markCount].textPosition = events->text_position > 0 ? events->text_position - 1 : 0;
        marks[markCount].length = events->length;
        marks[markCount].sample = (int32_t)at;
        ++markCount;
    }
    g_speech.samplesBefore += count > 0 ? count : 0;
    if ((count > 0 || markCount > 0) && g_speech.sink((const int16_t*)wav, count > 0 ? count : 0,
                                                      marks, markCount, g_speech.user) != 0) {
        g_speech.abandoned = 1;
        return 1;
    }
    return 0;
}

int32_t nse_open(void) {
    if (!opened) {
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, NULL, 0);
        if (rate <= 0)
            return 0;
        espeak_SetSynthCallback(onSynth);
        opened = rate;
    }
    return opened;
}

int32_t nse_hasVoice(const char* name) {
    if (!opened || !name || !*name)
        return 0;
    return espeak_SetVoiceByName(name) == EE_OK;
}

int32_t nse_speak(const char* voice, const char* utf8Text, const NseSettings* settings,
                  NseSink sink, void* user) {
    if (!opened || !voice || !utf8Text || !settings || !sink)
        return -2;
    if (espeak_SetVoiceByName(voice) != EE_OK)
        return -1;
    /* The rates again for every text: a voice change resets some of them. Punctuation is
     * never read by espeak-ng: the caller filters. */
    espeak_SetParameter(espeakRATE, settings->wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, settings->pitch, 0);
    espeak_SetParameter(espeakVOLUME, settings->volume, 0);
    espeak_SetParameter(espeakWORDGAP, settings->wordGap, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
    g_speech.sink = sink;
    g_speech.user = user;
    g_speech.samplesBefore = 0;
    g_speech.abandoned = 0;
    espeak_ERROR result = espeak_Synth(utf8Text, strlen(utf8Text) + 1, 0, POS_CHARACTER, 0,
                                       espeakCHARS_UTF8, NULL, NULL);
    g_speech.sink = NULL;
    if (g_speech.abandoned)
        return 1;
    return result == EE_OK ? 0 : -2;
}

void nse_close(void) {
    if (!opened)
        return;
    /* espeak-ng keeps its voice list in a static array that Terminate does not free; it
     * would be lost with the library. */
    free((void*)espeak_ListVoices(NULL));
    espeak_Terminate();
    opened = 0;
}
