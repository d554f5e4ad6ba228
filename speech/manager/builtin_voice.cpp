/*
 * Builds one fixed Polish voice record on the first request and returns a reference to that same
 * record ever after. The language runs the static's initialisation once, even when several threads
 * ask first together.
 */
#include "speech/manager/builtin_voice.h"

#include <cstring>

namespace speech {

namespace {

VoiceInfo makeBuiltinVoice() {
    VoiceInfo voice;
    // Zeroing first leaves the unused tail of each text field zero.
    std::memset(&voice, 0, sizeof voice);
    voice.nGender = 0;
    voice.nLanguage = 1045;
    voice.nInitialSampleFreq = 22050;
    voice.nInitialCoding = 1;
    voice.nOutputSampleFreq = 22050;
    voice.nOutputCoding = 1;
    std::strcpy(voice.cSpeakerName, kBuiltinVoiceName);
    std::strcpy(voice.cDisplayName, kBuiltinVoiceName);
    std::strcpy(voice.cVoiceName, kBuiltinVoiceName);
    std::strcpy(voice.cISOCode, "pl-PL");
    std::strcpy(voice.cVoiceQuality, "custom");
    std::strcpy(voice.cVoiceLanguage, "Polish");
    voice.cCodePage = 1250;
    return voice;
}

}  // namespace

const VoiceInfo& builtinVoiceInfo() {
    static const VoiceInfo voice = makeBuiltinVoice();
    return voice;
}

}  // namespace speech
