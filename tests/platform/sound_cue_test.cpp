// Sound cues: sync cues last their play time on the device clock, async ones return at once and
// give way to the next cue, bad files play nothing, and played cues reach the transcript.

#include "platform/audio/sound_cue.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "platform/audio/wav_file.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

constexpr uint32_t kRate = 22050;

std::string samplesOf(uint32_t ms) {
    std::string out(kRate * 2 * ms / 1000, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(i * 13);
    return out;
}

std::string wavOf(uint32_t ms) {
    std::string samples = samplesOf(ms);
    return wavHeader(WaveFormat::pcm(kRate, 1, 16), static_cast<uint32_t>(samples.size())) +
           samples;
}

struct SyncPlay {
    int result = 0;
    bool endedWhileTheClockStood = false;
};

// A sync cue played on its own thread under the manual clock: the clock stands for `hold` of
// host time, then moves in small steps until the cue ends (its start may come late on a busy
// machine, so no single step can be sized for it).
SyncPlay playWhileTheClockMoves(const std::u16string& path, std::chrono::milliseconds hold) {
    SyncPlay play;
    std::atomic<bool> returned{false};
    std::thread player([&] {
        play.result = playSound(path.c_str(), kSoundFileName);
        returned = true;
    });
    std::this_thread::sleep_for(hold);
    play.endedWhileTheClockStood = returned;
    for (int step = 0; step < 100000 && !returned; ++step) {
        sim::advanceClock(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    player.join();
    return play;
}

// The cue device's event words in order ("play", "open", "close", ...).
std::vector<std::string> cueEvents() {
    std::vector<std::string> words;
    for (const std::string& line : sim::audioEvents()) {
        std::size_t at = line.find(" cue ");
        if (at != std::string::npos)
            words.push_back(line.substr(at + 5, line.find(' ', at + 5) - (at + 5)));
    }
    return words;
}

std::size_t countOf(const std::vector<std::string>& words, const std::string& word) {
    return static_cast<std::size_t>(std::count(words.begin(), words.end(), word));
}

class SoundCue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim::setAudioSink("null:paced"));
        sim::clearAudioEvents();
        sim::clearTranscript();
    }
    void TearDown() override {
        sim::setAudioSink("null");
        sim::setTimeScale(1);
        sim::setManualClock(false);
        sim::clearTranscript();
    }
    void addCue(const std::string& name, const std::string& bytes) {
        m_root.writeFile("FlashDisk/Vondrel/Sounds/" + name, bytes);
    }
    static std::u16string cuePath(const std::u16string& name) {
        return u"\\FlashDisk\\Vondrel\\Sounds\\" + name;
    }

    test::TempDeviceRoot m_root;
};

TEST_F(SoundCue, SyncCueLastsItsPlayTimeOnTheDeviceClock) {
    sim::setManualClock(true);
    addCue("pyk.wav", wavOf(200));
    double deviceStart = deviceElapsedMs();
    // Held longer than the cue: timed by the host it would be over, but the device clock stands.
    const SyncPlay play =
        playWhileTheClockMoves(cuePath(u"pyk.wav"), std::chrono::milliseconds(300));
    EXPECT_FALSE(play.endedWhileTheClockStood);
    EXPECT_EQ(play.result, 1);
    EXPECT_GE(deviceElapsedMs() - deviceStart, 199.0);

    EXPECT_EQ(sim::transcriptLines(),
              std::vector<std::string>{"cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync"});
    std::vector<std::string> words = cueEvents();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "play");
    EXPECT_EQ(countOf(words, "open"), 1u);
    EXPECT_EQ(words.back(), "close");  // closed before playSound returned
}

TEST_F(SoundCue, AsyncCueReturnsAtOnceAndTheNextCueStopsIt) {
    // Under the manual clock the long cue cannot end by itself: returning at all is "at once",
    // and the next cue finds it still playing.
    sim::setManualClock(true);
    addCue("long.wav", wavOf(3000));
    addCue("pyk.wav", wavOf(100));
    EXPECT_EQ(playSound(cuePath(u"long.wav").c_str(), kSoundFileName | kSoundAsync), 1);

    double start = deviceElapsedMs();
    EXPECT_EQ(playWhileTheClockMoves(cuePath(u"pyk.wav"), std::chrono::milliseconds(0)).result, 1);
    EXPECT_GE(deviceElapsedMs() - start, 99.0);

    // The long cue's device was reset with its buffer still queued: stopped, not waited for.
    std::vector<std::string> opensResetsAndCloses;
    for (const std::string& word : cueEvents()) {
        if (word == "open" || word == "reset" || word == "close")
            opensResetsAndCloses.push_back(word);
    }
    EXPECT_EQ(opensResetsAndCloses,
              (std::vector<std::string>{"open", "reset", "close", "open", "close"}));
    const auto events = sim::audioEvents();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& line) {
                                return line.find(" cue reset returned=1") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(
        sim::transcriptLines(),
        (std::vector<std::string>{"cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\long.wav\tasync",
                                  "cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync"}));
}

TEST_F(SoundCue, AFinishedAsyncCueClosesItsDevice) {
    sim::setTimeScale(20);
    addCue("pyk.wav", wavOf(200));
    ASSERT_EQ(playSound(cuePath(u"pyk.wav").c_str(), kSoundFileName | kSoundAsync), 1);
    auto giveUp = HostClock::now() + std::chrono::seconds(5);
    while (countOf(cueEvents(), "close") == 0 && HostClock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(countOf(cueEvents(), "close"), 1u);
}

TEST_F(SoundCue, BadCuesPlayNothingAndSaySo) {
    std::string good = wavOf(50);
    WaveFormat floats = WaveFormat::pcm(kRate, 1, 32);
    floats.formatTag = 3;
    WaveFormat twelveBit = WaveFormat::pcm(kRate, 1, 16);
    twelveBit.bitsPerSample = 12;
    addCue("text.wav", "this is not a wave file");
    addCue("cut.wav", good.substr(0, 30));  // ends inside the format chunk
    addCue("float.wav", wavHeader(floats, 8) + "12345678");
    addCue("twelve.wav", wavHeader(twelveBit, 4) + "1234");
    addCue("good.wav", good);
    const struct {
        const char* label;
        const char16_t* name;  // null: no path at all
        uint32_t flags;
        std::string event;
    } rows[] = {
        {"missing", u"nothere.wav", kSoundFileName,
         "cue missing \\FlashDisk\\Vondrel\\Sounds\\nothere.wav"},
        {"null path", nullptr, kSoundFileName, "cue missing "},
        {"not a wave", u"text.wav", kSoundFileName, "cue unreadable "},
        {"truncated", u"cut.wav", kSoundFileName, "cue unreadable "},
        {"not PCM", u"float.wav", kSoundFileName | kSoundAsync, "cue unreadable "},
        {"unplayable format", u"twelve.wav", kSoundFileName, "cue unreadable "},
        {"no file-name flag", u"good.wav", kSoundAsync, "cue unsupported "},
    };
    for (const auto& row : rows) {
        sim::clearAudioEvents();
        std::u16string path = row.name ? cuePath(row.name) : u"";
        EXPECT_EQ(playSound(row.name ? path.c_str() : nullptr, row.flags), 0) << row.label;
        bool logged = false;
        for (const std::string& line : sim::audioEvents())
            logged = logged || line.find(row.event) != std::string::npos;
        EXPECT_TRUE(logged) << row.label;
        EXPECT_EQ(countOf(cueEvents(), "write"), 0u) << row.label;
        EXPECT_TRUE(sim::transcriptLines().empty()) << row.label;
    }
}

TEST_F(SoundCue, AHeaderClaimingMoreDataPlaysWhatIsThere) {
    std::string folder = m_root.host("captures");
    ASSERT_TRUE(sim::setAudioSink("wav:" + folder + ",instant"));
    std::string samples = samplesOf(100);
    addCue("short.wav",
           wavHeader(WaveFormat::pcm(kRate, 1, 16), static_cast<uint32_t>(samples.size() * 3)) +
               samples);
    ASSERT_EQ(playSound(cuePath(u"short.wav").c_str(), kSoundFileName), 1);

    std::vector<std::string> captures;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".wav")
            captures.push_back(entry.path().string());
    }
    ASSERT_EQ(captures.size(), 1u);
    SF_INFO info{};
    SNDFILE* file = sf_open(captures[0].c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, static_cast<int>(kRate));
    EXPECT_EQ(info.channels, 1);
    ASSERT_EQ(info.frames, static_cast<sf_count_t>(samples.size() / 2));
    std::vector<short> read(samples.size() / 2);
    EXPECT_EQ(sf_read_short(file, read.data(), static_cast<sf_count_t>(read.size())),
              static_cast<sf_count_t>(read.size()));
    sf_close(file);
    EXPECT_EQ(std::memcmp(read.data(), samples.data(), samples.size()), 0);
}

}  // namespace
