// shell-harness app wavplayer on a generated test root: a recording whose every frame holds its
// own number, so each wave-out capture says which frames were heard, in which order; the marks
// file, the saved files, the transcript and the audio event log checked after each run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "shell/reading/wav_header.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;
using test::press;

constexpr uint32_t kRate = 11025;
constexpr uint32_t kFrames = 10 * kRate;
constexpr char kFolder[] = "FlashDisk/Rec/";
using test::kParameterFile;
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";

// Default codes of the key-map entries the scripts use.
constexpr uint16_t kBack = 0x001A;
constexpr uint16_t kPrevious = 0x0082;
constexpr uint16_t kNext = 0x009E;
constexpr uint16_t kSpace = 0x0020;
constexpr uint16_t kConfirm = 0x0005;
constexpr uint16_t kYes = 0x0074;
constexpr uint16_t kFirst = 0x000C;
constexpr uint16_t kLast = 0x001F;
constexpr uint16_t kStepDown = 0x0041;
constexpr uint16_t kStepUp = 0x00A7;
constexpr uint16_t kNewMark = 0x0077;
constexpr uint16_t kNextMark = 0x00D4;
constexpr uint16_t kPreviousMark = 0x00A6;
constexpr uint16_t kDeleteMark = 0x0004;
constexpr uint16_t kSelectionStart = 0x00DF;
constexpr uint16_t kSelectionEnd = 0x00F6;
constexpr uint16_t kCut = 0x0018;
constexpr uint16_t kCopyHere = 0x0016;
constexpr uint16_t kUndo = 0x00CF;
constexpr uint16_t kSaveAndReopen = 0x0013;
constexpr uint16_t kHelp = 0x001C;

// Frames [from, to) of the numbered recording: left i & 0xFFFF, right 0x4000 + (i >> 16).
std::string frames(uint32_t from, uint32_t to) {
    std::string bytes;
    for (uint32_t i = from; i < to; ++i) {
        const uint16_t left = static_cast<uint16_t>(i & 0xFFFF);
        const uint16_t right = static_cast<uint16_t>(0x4000 + (i >> 16));
        bytes += {char(left & 0xFF), char(left >> 8), char(right & 0xFF), char(right >> 8)};
    }
    return bytes;
}

std::string wavFile(uint32_t frameCount) {
    const shell::WavHeader h = shell::writeWavHeader(frameCount * 4, 2, kRate, 16);
    return std::string(h.begin(), h.end()) + frames(0, frameCount);
}

// The frame numbers a run of audio holds, from its data.
std::vector<uint32_t> frameNumbers(const std::string& data) {
    std::vector<uint32_t> numbers;
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4) {
        const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(data[at + i]); };
        const uint32_t left = byte(0) | byte(1) << 8;
        const uint32_t right = byte(2) | byte(3) << 8;
        numbers.push_back(left | (right - 0x4000) << 16);
    }
    return numbers;
}

// Consecutive runs [first, last] of frame numbers.
struct Span {
    uint32_t first;
    uint32_t last;
    uint32_t count() const { return last - first + 1; }
};
std::vector<Span> spans(const std::vector<uint32_t>& numbers) {
    std::vector<Span> out;
    for (uint32_t n : numbers)
        if (!out.empty() && n == out.back().last + 1)
            out.back().last = n;
        else
            out.push_back({n, n});
    return out;
}

uint32_t seconds(double s) {
    return static_cast<uint32_t>(s * kRate);
}

// The first playback stopped by a key once it surely plays (the player's start may take a
// while on a busy host), then the position at the start and 1-s steps.
std::string stopFirstPlayback() {
    return "wait 1000\n" + press(kSpace, 300);
}
std::string fromTheStart() {
    return stopFirstPlayback() + press(kFirst, 1000) + press(kStepDown, 1000);
}

class WavPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        device.root().makeFolder("FlashDisk/Rec");
        device.root().writeFile(kFolder + std::string("x.wav"), source);
    }
    test::HarnessRun run(const std::string& keys, const std::string& file = "x.wav") {
        std::filesystem::remove_all(audio());  // each run's own events and captures
        return test::runHarness(device, SHELL_HARNESS,
                                {"--time-scale", "20", "--audio", "wav:" + audio(), "app",
                                 "wavplayer", "\\FlashDisk\\Rec\\", file},
                                keys);
    }
    std::string audio() const { return device.path() + "/.audio"; }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const { return device.root().exists(relative); }
    std::string events() const { return test::readHostFile(audio() + "/audio-events.log"); }
    // The player's devices: those opened at the recording's rate, in order of opening.
    std::vector<std::string> playerDevices() const {
        std::vector<std::string> names;
        for (const std::string& line : test::linesWith(events(), " open rate=11025 "))
            names.push_back(line.substr(line.find(" waveout") + 1,
                                        line.find(" open") - line.find(" waveout") - 1));
        return names;
    }
    // Every frame the run's player devices played, in order.
    std::vector<uint32_t> heard() const {
        std::vector<uint32_t> all;
        for (const std::string& name : playerDevices()) {
            const std::string bytes =
                test::readHostFile(audio() + "/waveout-" + name.substr(7) + ".wav");
            platform::WavContents wav;
            if (!platform::parseWav(bytes, wav))
                continue;
            const std::vector<uint32_t> some =
                frameNumbers(bytes.substr(wav.dataOffset, wav.dataBytes));
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }
    std::vector<uint32_t> marks() const {
        const std::string bytes = file(kFolder + std::string("x.vdl"));
        std::vector<uint32_t> entries;
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            uint32_t v = 0;
            std::memcpy(&v, bytes.data() + at, 4);
            entries.push_back(v);
        }
        return entries;
    }
    void writeMarks(const std::vector<uint32_t>& entries, const std::string& name = "x.vdl") const {
        std::string bytes(4000, '\0');
        std::memcpy(bytes.data(), entries.data(), 4 * entries.size());
        device.root().writeFile(kFolder + name, bytes);
    }
    static bool said(const test::HarnessRun& r, const Texts& wanted) {
        return test::inOrder(r.spoken, wanted);
    }

    const std::string source = wavFile(kFrames);
    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(WavPlayer, PlaysFromTheResumeMarkAndKeepsWhereItStopped) {
    test::HarnessRun r = run("wait 2000\n" + press(kSpace, 1000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 26");
    std::vector<Span> played = spans(heard());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, 0u);
    // Until the key at 2 s; a busy host may have fed the device late.
    EXPECT_GT(played[0].last, seconds(0.5));
    EXPECT_LE(played[0].last, seconds(2.3));
    std::vector<uint32_t> entries = marks();
    ASSERT_EQ(entries.size(), 1000u);
    const uint32_t k = (entries[0] - 44) / 4;
    EXPECT_EQ(entries[0], 44 + 4 * k);
    EXPECT_GE(k, played[0].last);
    EXPECT_LE(k - played[0].last, seconds(0.3));
    EXPECT_NE(platform::fileAttributes(u"\\FlashDisk\\Rec\\x.vdl") & platform::kAttributeHidden,
              0u);

    // The next run goes on from there.
    r = run(stopFirstPlayback() + press(kBack));
    played = spans(heard());
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].first, k);

    // A mark in the last two seconds restarts two seconds before the end.
    writeMarks({44 + 4 * seconds(9.5)});
    r = run(stopFirstPlayback() + press(kBack));
    played = spans(heard());
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].first, seconds(8));

    // A recording under two seconds restarts at its mark.
    device.root().writeFile(kFolder + std::string("y.wav"), wavFile(seconds(1.5)));
    writeMarks({44 + 4 * seconds(1)}, "y.vdl");
    r = run("wait 2000\n" + press(kBack), "y.wav");
    played = spans(heard());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, seconds(1));
    EXPECT_EQ(played[0].last, seconds(1.5) - 1);
}

TEST_F(WavPlayer, StepsAreWordedWrapAndStayOnWholeFrames) {
    const test::HarnessRun r =
        run(stopFirstPlayback() + press(0x5000, 1000) + press(kStepUp, 1000) +
            test::presses(kStepDown, 3, 1000) + test::presses(kStepDown, 2, 1000) +
            press(kStepUp, 1000) + press(kNext, 1000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"5 m205.", "10 m205.", "5 m205.", "3 m204.", "m203.", "m707.m204.",
                         "m197.", "m707.m204."}))
        << testing::PrintToString(r.spoken);
    const std::vector<Span> played = spans(heard());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].count(), 1102u);  // 4408 bytes: 0.1 s in whole frames
    // The step moved the position, on a frame, to where that tenth began.
    EXPECT_EQ(marks().at(0), 44 + 4 * played[1].first);
}

TEST_F(WavPlayer, BeginningAndEndOfTheRecording) {
    const test::HarnessRun r =
        run("wait 1000\n" + press(kSpace, 500) + press(kPrevious, 4000) + press(kLast, 1000) +
            press(kNext, 1000) + press(kFirst, 1000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m188.", "m189.", "m189.", "m188."})) << testing::PrintToString(r.spoken);
    const std::vector<Span> played = spans(heard());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].first, 0u);  // three seconds back from one: the beginning
    EXPECT_EQ(played[1].last, seconds(3) - 1);
    // Past the end's step nothing more was written to the device.
    const std::string log = events();
    const std::string device = playerDevices().at(0);
    const Texts writes = test::linesWith(log, device + " write ");
    uint64_t bytes = 0;
    for (const std::string& w : writes)
        bytes += std::stoull(w.substr(w.find("bytes=") + 6));
    EXPECT_LE(bytes / 4, played[0].count() + played[1].count() + seconds(0.2));
}

TEST_F(WavPlayer, MarksAreVisitedKeptAndAddedAfterEarlierOnes) {
    // 1-s steps from the start: marks at 1, 2 and 3 s, then on to 4 s.
    const std::string toStart = fromTheStart();
    test::HarnessRun r = run(toStart + press(kNext, 1500) + press(kNewMark, 1000) +
                             press(kNext, 1500) + press(kNewMark, 1000) + press(kNext, 1500) +
                             press(kNewMark, 1000) + press(kNext, 1500) +
                             press(kPreviousMark, 3000) + press(kDeleteMark, 1000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m170.", "m170.", "m170.", "m171."})) << testing::PrintToString(r.spoken);
    std::vector<Span> played = spans(heard());
    ASSERT_GE(played.size(), 2u);
    // Back from 4 s to the last mark, 3 s, and up to 4 s again.
    EXPECT_EQ(played.back().first, seconds(3));
    EXPECT_EQ(played.back().last, seconds(4) - 1);
    std::vector<uint32_t> entries = marks();
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries[0], 44 + 4 * seconds(4));
    EXPECT_EQ(entries[1], 44 + 4 * seconds(1));
    EXPECT_EQ(entries[2], 44 + 4 * seconds(2));
    EXPECT_EQ(entries[3], 0u);  // the mark at 3 s was deleted

    // The next run visits the marks it found and puts a new one after them.
    r = run(stopFirstPlayback() + press(kFirst, 1000) + press(kNextMark, 2000) +
            press(kNewMark, 1000) + press(kBack));
    played = spans(heard());
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().first, seconds(1));
    entries = marks();
    EXPECT_EQ(entries[1], 44 + 4 * seconds(1));
    EXPECT_EQ(entries[2], 44 + 4 * seconds(2));
    EXPECT_NE(entries[3], 0u);
}

// The frames of a saved file, checked to be what its header says.
std::vector<uint32_t> savedFrames(const std::string& bytes) {
    platform::WavContents wav;
    uint32_t claimed = 0;
    if (bytes.size() >= 44)
        std::memcpy(&claimed, bytes.data() + 40, 4);
    if (!platform::parseWav(bytes, wav) || wav.dataOffset != 44 || claimed != bytes.size() - 44 ||
        wav.format.channels != 2 || wav.format.samplesPerSecond != kRate)
        return {};
    return frameNumbers(bytes.substr(44));
}

TEST_F(WavPlayer, ACutSavedUnderANewNameLeavesTheSourceAlone) {
    writeMarks({44 + 4 * seconds(9)});
    const std::string marksBefore = file(kFolder + std::string("x.vdl"));
    const auto stamp = [&](const std::string& name) {
        return std::filesystem::last_write_time(device.root().host(kFolder + name));
    };
    const auto sourceTime = stamp("x.wav");
    const auto marksTime = stamp("x.vdl");
    const test::HarnessRun r = run(
        fromTheStart() + press(kNext, 1500) + press(kNext, 1500) + press(kSelectionStart, 1000) +
        press(kSpace, 2000) + press(kSelectionEnd, 1000) + press(kCut, 1000) + press(kBack, 1000) +
        press(kYes, 1000) + press(kConfirm, 1000) + test::typed("2", 1000) + press(kConfirm, 3000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m18.", "m19.", "m190.", "m711.", "m192.", "m28."}))
        << testing::PrintToString(r.spoken);
    const std::vector<Span> kept = spans(savedFrames(file(kFolder + std::string("2.wav"))));
    ASSERT_EQ(kept.size(), 2u) << file(kErrorLog);
    EXPECT_EQ(kept[0].first, 0u);
    EXPECT_EQ(kept[0].last, seconds(2) - 1);  // the selection started on the 2-s step
    EXPECT_NEAR(kept[1].first, seconds(4), seconds(0.5));
    EXPECT_EQ(kept[1].last, kFrames - 1);
    EXPECT_EQ(file(kFolder + std::string("x.wav")), source);
    EXPECT_EQ(file(kFolder + std::string("x.vdl")), marksBefore);
    EXPECT_EQ(stamp("x.wav"), sourceTime);
    EXPECT_EQ(stamp("x.vdl"), marksTime);
}

TEST_F(WavPlayer, CopiesAreHeardTwiceUndoneAndSavedInTheOrderMade) {
    // 1-2 s copied to 5 s, the whole heard from the start, then undone.
    test::HarnessRun r = run(
        fromTheStart() + press(kNext, 1500) + press(kSelectionStart, 1000) + press(kNext, 1500) +
        press(kSelectionEnd, 1000) + test::presses(kNext, 3, 1500) + press(kCopyHere, 1000) +
        press(kFirst, 1000) + press(kSpace, 20000) + press(kUndo, 1000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m18.", "m19.", "m710.", "m188.", "m625."}))
        << testing::PrintToString(r.spoken);
    std::vector<Span> played = spans(heard());
    ASSERT_GE(played.size(), 3u);
    const std::vector<Span> last(played.end() - 3, played.end());
    EXPECT_EQ(last[0].first, 0u);
    EXPECT_EQ(last[0].last, seconds(5) - 1);
    EXPECT_EQ(last[1].first, seconds(1));
    EXPECT_EQ(last[1].last, seconds(2) - 1);
    EXPECT_EQ(last[2].first, seconds(5));
    EXPECT_EQ(last[2].last, kFrames - 1);
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 26");  // all undone: no question

    // Cut 2-4 s, then copy the edited 1-2 s to the edited 5 s (the file's 7 s): saved as heard.
    r = run(fromTheStart() + test::presses(kNext, 2, 1500) + press(kSelectionStart, 1000) +
            test::presses(kNext, 2, 1500) + press(kSelectionEnd, 1000) + press(kCut, 1000) +
            press(kFirst, 1000) + press(kNext, 1500) + press(kSelectionStart, 1000) +
            press(kNext, 1500) + press(kSelectionEnd, 1000) + test::presses(kNext, 3, 1500) +
            press(kCopyHere, 1000) + press(kBack, 1000) + press(kYes, 1000) +
            press(kConfirm, 1000) + test::typed("3", 1000) + press(kConfirm, 3000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const std::vector<Span> saved = spans(savedFrames(file(kFolder + std::string("3.wav"))));
    ASSERT_EQ(saved.size(), 4u) << testing::PrintToString(r.spoken);
    EXPECT_EQ(saved[0].first, 0u);
    EXPECT_EQ(saved[0].last, seconds(2) - 1);
    EXPECT_EQ(saved[1].first, seconds(4));
    EXPECT_EQ(saved[1].last, seconds(7) - 1);
    EXPECT_EQ(saved[2].first, seconds(1));
    EXPECT_EQ(saved[2].last, seconds(2) - 1);
    EXPECT_EQ(saved[3].first, seconds(7));
    EXPECT_EQ(saved[3].last, kFrames - 1);
}

TEST_F(WavPlayer, TheNameDecidesWhatIsReplaced) {
    const std::string cut2to4 = fromTheStart() + test::presses(kNext, 2, 1500) +
                                press(kSelectionStart, 1000) + test::presses(kNext, 2, 1500) +
                                press(kSelectionEnd, 1000) + press(kCut, 1000);
    const std::string toName = press(kBack, 1000) + press(kYes, 1000) + press(kConfirm, 1000);
    // Back in the name line: nothing saved.
    writeMarks({44});
    test::HarnessRun r = run(cut2to4 + toName + press(kBack, 1000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(file(kFolder + std::string("x.wav")), source);
    auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e :
             std::filesystem::directory_iterator(device.root().host("FlashDisk/Rec")))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"x.vdl", "x.wav"}));

    // "X" names the source in another case: the source is replaced, its marks go.
    r = run(cut2to4 + toName + test::typed("X", 1000) + press(kConfirm, 3000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m711.", "m192.", "m28.", "m39."})) << testing::PrintToString(r.spoken);
    EXPECT_EQ(names(), std::vector<std::string>{"x.wav"});
    const std::string replaced = file(kFolder + std::string("x.wav"));
    std::vector<Span> kept = spans(savedFrames(replaced));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].first, seconds(4));

    // Save and reopen: over the source without a name, reopened without playing.
    r = run(fromTheStart() + press(kNext, 1500) + press(kSelectionStart, 1000) +
            press(kNext, 1500) + press(kSelectionEnd, 1000) + press(kCut, 1000) +
            press(kSaveAndReopen, 1000) + press(kYes, 3000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(said(r, {"m190.", "m711.", "m39."})) << testing::PrintToString(r.spoken);
    kept = spans(savedFrames(file(kFolder + std::string("x.wav"))));
    ASSERT_EQ(kept.size(), 2u);  // the edited 1-2 s were the file's 1-2 s
    EXPECT_EQ(kept[0].last, seconds(1) - 1);
    EXPECT_EQ(kept[1].first, seconds(4));
    EXPECT_EQ(playerDevices().size(), 2u);  // opened again after the save
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 26");
}

TEST_F(WavPlayer, DevicesCloseHelpResumesIdleLeavesAndVolumeStepsPerChannel) {
    // Field 14, the idle limit, at 2.
    std::string parameters = test::kTestVoiceParameters;
    std::vector<std::string> fields = test::splitText(parameters, ',');
    fields.at(13) = "2";
    parameters.clear();
    for (const std::string& f : fields)
        parameters += (parameters.empty() ? "" : ",") + f;
    device.root().writeFile(kParameterFile, parameters);
    test::HarnessRun r =
        run(stopFirstPlayback() + press(0x9000, 1000) + press(0xC000, 1000) + press(0xC000, 1000) +
            press(kHelp, 1500) + press(kBack, 1500) + press(kSpace, 300) + press(0x9000, 1000) +
            press(kLast, 1000) + test::presses(kStepDown, 2, 1000) + press(kPrevious, 8000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 26");  // left by itself
    const std::string log = events();
    for (const std::string& name : playerDevices()) {
        EXPECT_EQ(test::linesWith(log, name + " close").size(), 1u) << log;
        EXPECT_TRUE(test::linesWith(log, name + " error").empty()) << log;
    }
    EXPECT_EQ(test::linesWith(log, " volume=0xF82FFFFF").size(), 0u) << log;
    EXPECT_EQ(test::linesWith(log, " volume=0xF05FF05F").size(), 1u) << log;
    EXPECT_EQ(test::linesWith(log, " volume=0xF82FF82F").size(), 2u) << log;
    EXPECT_EQ(test::splitText(file(kParameterFile), ',').at(15),
              std::to_string(static_cast<int32_t>(0xF82FF82Fu)));
    // The help text was read, then playback went on where it was.
    const auto help = std::find_if(r.spoken.begin(), r.spoken.end(), [](const std::string& t) {
        return t.find("Pomoc odtwarzacza") != std::string::npos;
    });
    EXPECT_NE(help, r.spoken.end()) << testing::PrintToString(r.spoken);
    EXPECT_GE(spans(heard()).size(), 3u);
    EXPECT_EQ(marks().size(), 1000u);  // saved on leaving
}

TEST_F(WavPlayer, OnlyTheDataChunkPlaysAndOtherFormatsAreRefused) {
    const std::string plain = source;
    const std::string list =
        "LIST" + std::string("\x0A\0\0\0", 4) + std::string("INFOISFT\x01\0", 10);
    const std::string fact = "fact" + std::string("\x04\0\0\0", 4) + "abcd";
    std::string chunked = plain.substr(0, 36) + list + fact + plain.substr(36, 8 + 4 * seconds(1));
    const uint32_t riffSize = static_cast<uint32_t>(chunked.size() - 8);
    std::memcpy(chunked.data() + 4, &riffSize, 4);
    device.root().writeFile(kFolder + std::string("c.wav"), chunked);
    test::HarnessRun r = run("wait 2000\n" + press(kBack), "c.wav");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const std::vector<Span> played = spans(heard());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, 0u);
    EXPECT_EQ(played[0].last, seconds(1) - 1);

    std::string refused = plain.substr(0, 43);
    refused[20] = 3;   // format tag 3
    refused[22] = 3;   // three channels
    refused[34] = 24;  // 24 bits
    device.root().writeFile(kFolder + std::string("f.wav"), refused);
    r = run("wait 500\n" + press(kBack), "f.wav");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 0");
    EXPECT_EQ(std::count_if(r.transcript.begin(), r.transcript.end(),
                            [](const std::string& l) {
                                return l.rfind("cue\t", 0) == 0 &&
                                       l.find("exclam.wav") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(playerDevices().empty());
    EXPECT_TRUE(test::linesWith(events(), "channels=3").empty());
    EXPECT_FALSE(exists(kFolder + std::string("f.vdl")));
    EXPECT_EQ(test::linesWith(file(kErrorLog), "f.wav").size(), 1u) << file(kErrorLog);

    // A file gone since it was chosen: the same refusal, nothing written.
    r = run("wait 500\n" + press(kBack), "gone.wav");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: wavplayer 0");
    EXPECT_EQ(test::linesWith(file(kErrorLog), "gone.wav").size(), 1u) << file(kErrorLog);
    EXPECT_FALSE(exists(kFolder + std::string("gone.vdl")));
}

}  // namespace
