// The common-services test root: files, clock and transcript set up for log assertions.

#include "tests/common/ulmet_test_root.h"

#include <filesystem>

#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "platform/audio/wav_file.h"

namespace test {

UlmetTestRoot::UlmetTestRoot() {
    // 20 ms of silence: enough to be a cue, instant with the null sink.
    const std::string samples(882, '\0');
    writeFile("FlashDisk/Vondrel/Sounds/exclam.wav",
              platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                                  static_cast<uint32_t>(samples.size())) +
                  samples);
    platform::sim::setManualClock(true);
    platform::setLocalTime(platform::SystemTime{2024, 1, 1, 1, 9, 5, 7, 0});
    platform::sim::clearTranscript();
}

UlmetTestRoot::~UlmetTestRoot() {
    platform::sim::setManualClock(false);
    platform::sim::clearTranscript();
}

int UlmetTestRoot::warningCues() const {
    int cues = 0;
    for (const std::string& line : platform::sim::transcriptLines()) {
        if (line.rfind("cue\t", 0) == 0 && line.find("exclam.wav") != std::string::npos)
            ++cues;
    }
    return cues;
}

void UlmetTestRoot::installLibrary(const std::string& builtFile, const std::string& name) const {
    makeFolder("FlashDisk/Vondrel");
    std::filesystem::copy_file(builtFile, host("FlashDisk/Vondrel/lib" + name + ".so"),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test
