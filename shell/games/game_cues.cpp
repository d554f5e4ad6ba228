// Cue names joined to the Sounds folder's device path.

#include "shell/games/game_cues.h"

#include <string>

#include "platform/audio/sound_cue.h"

namespace shell {

namespace {

void play(const char16_t* name, uint32_t flags) {
    const std::u16string path = std::u16string(u"\\Flashdisk\\Vondrel\\Sounds\\") + name;
    static_cast<void>(platform::playSound(path.c_str(), platform::kSoundFileName | flags));
}

}  // namespace

void playGameCue(const char16_t* name) {
    play(name, 0);
}

void startGameCue(const char16_t* name) {
    play(name, platform::kSoundAsync);
}

}  // namespace shell
