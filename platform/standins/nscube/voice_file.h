// One voice file ("Ania.voice"): UTF-8 key=value lines, ';' comments. Keys: name, speaker,
// display, language, iso, quality, lcid, gender, codepage, engine (espeak or test),
// engine_voice. name, lcid and engine are required; values over 254 bytes are cut.
#pragma once

#include <string>

#include "nscube.h"
#include "platform/standins/nscube/synthesis.h"

namespace nscube {

enum class Engine { Espeak, Test };

struct VoiceEntry {
    VoiceInfo info{};
    Engine engine = Engine::Test;
    std::string engineVoice;  // espeak-ng's voice name
    std::string fileName;     // for diagnostics
};

// False with the reason when the file cannot give a voice.
bool parseVoiceFile(const std::string& bytes, VoiceEntry& voice, std::string& error);

}  // namespace nscube
