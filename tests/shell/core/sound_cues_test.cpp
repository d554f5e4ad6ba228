// The shell's five cues on a temporary device root: each plays its own file of the Sounds folder
// to its end before it returns, and a missing file plays nothing without troubling the caller.

#include "shell/core/sound_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kCueMs = 40;

// One 16-bit mono sample takes two bytes, so 40 ms gives 22050 * 2 * 40 / 1000 = 1764 bytes of
// samples after the header.
std::string wavOf(uint32_t ms) {
    const std::string samples(kRate * 2 * ms / 1000, '\x10');
    return platform::wavHeader(platform::WaveFormat::pcm(kRate, 1, 16),
                               static_cast<uint32_t>(samples.size())) +
           samples;
}

// The string itself holds two backslashes for each separator, the form in which the transcript
// shows the path.
std::string cueLine(const std::string& name) {
    return "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\" + name + ".wav\tsync";
}

TEST(SoundCues, EachPlaysItsFileToTheEndAndAMissingOneNothing) {
    test::TempDeviceRoot root;
    // The duration check below needs a sink that takes as long as the sound lasts.
    ASSERT_TRUE(platform::sim::setAudioSink("null:paced"));
    platform::sim::clearTranscript();
    for (const char* name : {"bookmark", "highlight", "parameter_max", "parameter_default"})
        root.writeFile(std::string("FlashDisk/Vondrel/Sounds/") + name + ".wav", wavOf(kCueMs));

    // Five cues but four files: parameter_min was not written above, so the fourth call is the one
    // that finds nothing.
    void (*const kCues[])() = {shell::playBookmarkSound, shell::playHighlightSound,
                               shell::playParameterMaxSound, shell::playParameterMinSound,
                               shell::playParameterDefaultSound};
    const double start = platform::deviceElapsedMs();
    for (auto play : kCues)
        play();
    // Four files of 40 ms make 160 ms, less 1 ms of tolerance: at least 159 ms must pass.
    EXPECT_GE(platform::deviceElapsedMs() - start, 4.0 * kCueMs - 1) << "each waited for its end";
    EXPECT_EQ(platform::sim::transcriptLines(),
              (std::vector<std::string>{cueLine("bookmark"), cueLine("highlight"),
                                        cueLine("parameter_max"), cueLine("parameter_default")}))
        << "parameter_min.wav is missing: no cue";
    // Both settings belong to the process, not to the temporary root, so later tests would inherit
    // them.
    platform::sim::setAudioSink("null");
    platform::sim::clearTranscript();
}

}  // namespace
