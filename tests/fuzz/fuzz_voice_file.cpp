// Feeds arbitrary bytes to the speech engine stand-in's voice file parser and checks what must
// hold for any file: a voice it accepts has its required fields, terminated texts that fit their
// fields, and 22,050 Hz PCM output.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/standins/nscube/voice_file.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

bool terminated(const char (&field)[255]) {
    return std::memchr(field, '\0', sizeof field) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    nscube::VoiceEntry voice;
    std::string error;
    if (!nscube::parseVoiceFile(std::string(reinterpret_cast<const char*>(data), size), voice,
                                error)) {
        require(!error.empty());
        return 0;
    }
    const VoiceInfo& info = voice.info;
    for (const auto* field : {&info.cSpeakerName, &info.cDisplayName, &info.cVoiceName,
                              &info.cISOCode, &info.cVoiceQuality, &info.cVoiceLanguage})
        require(terminated(*field));
    require(info.cVoiceName[0] != '\0');
    require(info.nOutputSampleFreq == 22050 && info.nOutputCoding == 1);
    require(voice.engine == nscube::Engine::Test || !voice.engineVoice.empty());
    return 0;
}
