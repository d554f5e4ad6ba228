// The exported plain functions: thin, null-safe fronts over the one manager.

#include <Rhodal.h>

#include "UlmetBinding.h"
#include "speech/language/language_descriptor.h"
#include "speech/manager/library_entry.h"
#include "speech/manager/manager_instance.h"
#include "speech/manager/synthesiser.h"

namespace {

CRhodal g_rhodal;  // built when the library is loaded; its destructor releases

}  // namespace

// Gives the other export files the same object the functions here use.
CRhodal& speech::manager() {
    return g_rhodal;
}

namespace {

// The manager takes strings, so a null argument from the caller becomes an empty one.
std::u16string textOf(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

// A failed manager call, with the code it stored: one report-log line at trace level 1.
void logManagerFailure(const char* step, const speech::CallStatus& status) {
    const decltype(g_ulmet.ul_log1_println) print = g_ulmet.ul_log1_println;
    if (!print)
        return;
    // The code is read from the CallStatus the caller opened before the manager call, not from the
    // shared status word.
    print("%s - %s: %d", step, status.isError() ? "Error" : "Warning", status.get());
}

// Every voice getter below goes through here. A null result means the services are not bound or
// the manager has no record for the index, and the getters then answer with a default.
const VoiceInfo* voiceAt(int index) {
    return speech::commonServicesBound() ? g_rhodal.voice(index) : nullptr;
}

// The member pointer selects the field, so one function serves all the numeric getters; `outside`
// is the answer when there is no voice.
int voiceNumber(int index, int32_t VoiceInfo::*field, int outside = 0) {
    const VoiceInfo* voice = voiceAt(index);
    return voice ? voice->*field : outside;
}

// Returns a pointer into the manager's record, not a copy, so it is good only as long as that
// record. The array type admits only fields of exactly 255 characters. Without a voice the result
// is an empty string, not null.
const char* voiceText(int index, const char (VoiceInfo::*field)[255]) {
    const VoiceInfo* voice = voiceAt(index);
    return voice ? voice->*field : "";
}

}  // namespace

extern "C" {

RHODAL_API int set_g_hNivlaInstance(void* module) {
    if (!speech::commonServicesBound())
        return 0;
    return speech::bindSynthesiser(module);
}

RHODAL_API int nvl_GlobalVolume(int volume) {
    return speech::synthesiserGlobalVolume(volume);
}

RHODAL_API int rh_initialize(const char16_t* nvlFolder, const char16_t* voicesFolder,
                             const char16_t* languagesFolder, const char16_t* filteringFile,
                             const char16_t* dictionaryFile) {
    if (!speech::commonServicesBound())
        return 0;
    // Must be open before the manager is called: it receives the codes stored on this thread while
    // it exists, and the failure line below prints them.
    speech::CallStatus status;
    // Folders can change only while the manager is not initialised; a later call keeps those in
    // use, although initialize still runs. The voices folder is not part of the set and goes to
    // initialize directly.
    if (!g_rhodal.initialized())
        g_rhodal.setFolders({textOf(nvlFolder), textOf(languagesFolder), textOf(filteringFile),
                             textOf(dictionaryFile)});
    const int result = g_rhodal.initialize(voicesFolder);
    if (!result)
        logManagerFailure("init", status);
    return result;
}

RHODAL_API int rh_release(void) {
    if (!speech::commonServicesBound())
        return 0;
    speech::CallStatus status;
    // Handles lose their streams before the manager releases, so no handle is left pointing at a
    // stream that is gone.
    speech::forgetStreamHandles();
    const int result = g_rhodal.release();
    if (!result)
        logManagerFailure("release", status);
    return result;
}

// Without the common services there are no voices, so a caller counting through the indexes does
// nothing.
RHODAL_API int rh_getVoicesCount(void) {
    return speech::commonServicesBound() ? g_rhodal.voiceCount() : 0;
}

RHODAL_API int rh_getVoiceGender(int index) {
    // 2 stands for no such voice, because 0 is a real answer: the built-in voice has gender 0.
    return voiceNumber(index, &VoiceInfo::nGender, 2);
}
RHODAL_API int rh_getVoiceLanguage(int index) {
    return voiceNumber(index, &VoiceInfo::nLanguage);
}
RHODAL_API int rh_getVoiceInitialSampleFreq(int index) {
    return voiceNumber(index, &VoiceInfo::nInitialSampleFreq);
}
RHODAL_API int rh_getVoiceInitialCoding(int index) {
    return voiceNumber(index, &VoiceInfo::nInitialCoding);
}
RHODAL_API int rh_getVoiceOutputSampleFreq(int index) {
    return voiceNumber(index, &VoiceInfo::nOutputSampleFreq);
}
RHODAL_API int rh_getVoiceOutputCoding(int index) {
    return voiceNumber(index, &VoiceInfo::nOutputCoding);
}
RHODAL_API int rh_getVoiceCodePage(int index) {
    return voiceNumber(index, &VoiceInfo::cCodePage);
}
RHODAL_API const char* rh_getVoiceSpeakerName(int index) {
    return voiceText(index, &VoiceInfo::cSpeakerName);
}
RHODAL_API const char* rh_getVoiceDisplayName(int index) {
    return voiceText(index, &VoiceInfo::cDisplayName);
}
RHODAL_API const char* rh_getVoiceName(int index) {
    return voiceText(index, &VoiceInfo::cVoiceName);
}
RHODAL_API const char* rh_getVoiceISOCode(int index) {
    return voiceText(index, &VoiceInfo::cISOCode);
}
RHODAL_API const char* rh_getVoiceQuality(int index) {
    return voiceText(index, &VoiceInfo::cVoiceQuality);
}
RHODAL_API const char* rh_getVoiceLanguageName(int index) {
    return voiceText(index, &VoiceInfo::cVoiceLanguage);
}

}  // extern "C"
