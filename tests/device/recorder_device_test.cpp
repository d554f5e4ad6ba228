// The voice recorder on a generated test root, recording from a ramp source (sample i is
// i mod 65536, so a gap or a repeat shows): reached from orlam's main menu with the long pause
// press, and as shell-harness app recorder (the dictaphone, or a clip given FOLDER FILE).
// Checked on the transcript (message N says "mN."), the WAV files and the audio event log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "VStrings"
#include "platform/audio/wav_file.h"
#include "platform/storage/file_search.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::press;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kSource[] = ".in/source.wav";
constexpr char kAudio[] = ".audio";
constexpr int kAmplificationField = 14;  // field 15, counted from 1
constexpr int kRateField = 23;           // field 24

// Default codes of the keys the scripts press.
constexpr uint16_t kBack = 0x001A;
constexpr uint16_t kNext = 0x009E;
constexpr uint16_t kPrevious = 0x0082;
constexpr uint16_t kMenu = 0x008E;
constexpr uint16_t kSelect = 0x0020;
constexpr uint16_t kPause = 0x8000;
constexpr uint16_t kKeyLock = 0x0061;  // held over a second
constexpr uint16_t kBuiltInDisk = 0x0006;

// Three 20 ms polls at 16 kHz: the bytes are counted at one moment, the log stamped at the next,
// and on a busy host a millisecond between them is many device milliseconds.
constexpr int kPollSlackBytes = 3 * 640;
// From the key that picks the place to some seconds of recording: the start cue, the settle.
constexpr int kToRecording = 6000;

std::string samplesOf(const std::vector<int>& values) {
    std::string out(values.size() * 2, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[2 * i] = static_cast<char>(values[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>((values[i] >> 8) & 0xFF);
    }
    return out;
}

std::string ramp(std::size_t samples) {
    std::vector<int> values(samples);
    for (std::size_t i = 0; i < samples; ++i)
        values[i] = static_cast<int>(i % 65536);
    return samplesOf(values);
}

uint32_t u32At(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;  // little-endian, as the host
}
uint16_t u16At(const std::string& bytes, std::size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// The 44-byte header's fields as the recorder writes them, and what follows.
struct Wav {
    std::string riff, wave, fmt, dataTag;
    uint32_t riffSize = 0, fmtSize = 0, rate = 0, byteRate = 0, dataSize = 0;
    uint16_t format = 0, channels = 0, align = 0, bits = 0;
    std::string data;
};
Wav readWav(const std::string& bytes) {
    Wav w;
    if (bytes.size() < 44)
        return w;
    w.riff = bytes.substr(0, 4);
    w.riffSize = u32At(bytes, 4);
    w.wave = bytes.substr(8, 4);
    w.fmt = bytes.substr(12, 4);
    w.fmtSize = u32At(bytes, 16);
    w.format = u16At(bytes, 20);
    w.channels = u16At(bytes, 22);
    w.rate = u32At(bytes, 24);
    w.byteRate = u32At(bytes, 28);
    w.align = u16At(bytes, 32);
    w.bits = u16At(bytes, 34);
    w.dataTag = bytes.substr(36, 4);
    w.dataSize = u32At(bytes, 40);
    w.data = bytes.substr(44);
    return w;
}

// The source as the last opened wave-in device handed it over: each buffer it gave back, in
// order, less what it lost while no buffer was queued ("overrun"), a host that starved the
// recorder. `lost` is the sum of those losses.
struct Delivered {
    std::string bytes;
    std::size_t lost = 0;
};
Delivered deliveredSource(const std::string& events, const std::string& source) {
    Delivered delivered;
    std::size_t from = 0;
    const auto bytesOf = [](const std::string& line) -> std::size_t {
        const std::size_t at = line.find(" bytes=");
        return at == std::string::npos ? 0 : std::stoul(line.substr(at + 7));
    };
    for (const std::string& line : test::lines(events)) {
        if (line.find(" wavein") == std::string::npos)
            continue;
        if (line.find(" open rate=") != std::string::npos) {
            delivered = Delivered{};
            from = 0;
        } else if (line.find(" done buffer=") != std::string::npos) {
            const std::size_t bytes = bytesOf(line);
            if (from < source.size())
                delivered.bytes += source.substr(from, bytes);
            from += bytes;
        } else if (line.find(" overrun bytes=") != std::string::npos) {
            const std::size_t bytes = bytesOf(line);
            from += bytes;
            delivered.lost += bytes;
        }
    }
    return delivered;
}

// The device ms the wave-in devices ran: each start to the stop after it.
double recordedMs(const std::string& events) {
    double total = 0;
    double startedAt = -1;
    for (const std::string& line : test::lines(events)) {
        if (line.find(" wavein") == std::string::npos)
            continue;
        const double stamp = std::atof(line.c_str());
        if (line.size() > 6 && line.compare(line.size() - 6, 6, " start") == 0)
            startedAt = stamp;
        else if (line.size() > 5 && line.compare(line.size() - 5, 5, " stop") == 0 &&
                 startedAt >= 0) {
            total += stamp - startedAt;
            startedAt = -1;
        }
    }
    return total;
}

class Recorder : public testing::Test {
protected:
    Recorder() {
        setParameters(0, 16000);
        device.root().makeFolder("FlashDisk/m513");
        setSource(16000, ramp(16000 * 60));
    }
    void setParameters(int amplification, int rate) const {
        Texts fields = test::splitText(test::kTestVoiceParameters, ',');
        fields.at(kAmplificationField) = std::to_string(amplification);
        fields.at(kRateField) = std::to_string(rate);
        std::string line;
        for (const std::string& field : fields)
            line += (line.empty() ? "" : ",") + field;
        device.root().writeFile(kParameterFile, line);
    }
    void setSource(uint32_t rate, const std::string& samples) {
        source = samples;
        device.root().writeFile(kSource,
                                platform::wavHeader(platform::WaveFormat::pcm(rate, 1, 16),
                                                    static_cast<uint32_t>(samples.size())) +
                                    samples);
    }
    // The harness's recorder over the source into .audio; `options` go before the command.
    test::HarnessRun app(const std::string& keys, const Texts& options = {},
                         const Texts& clip = {}) const {
        Texts args = {"--audio", "wav:" + device.root().host(kAudio), "--audio-in",
                      device.root().host(kSource)};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"app", "recorder"});
        args.insert(args.end(), clip.begin(), clip.end());
        fs::remove_all(device.root().host(kAudio));
        return test::runHarness(device, SHELL_HARNESS, args,
                                kStart + std::string("wait 3000\n") + keys, 300000);
    }
    // orlam from its main menu: the long pause press starts the recorder, then `keys`; the
    // run ends on its limit.
    test::HarnessRun fromTheMainMenu(const std::string& keys) const {
        return test::runHarness(
            device, ORLAM,
            {"--run-for", "40000", "--time-scale", "5", "--audio",
             "wav:" + device.root().host(kAudio), "--audio-in", device.root().host(kSource)},
            std::string(kStart) + "wait 3000\npress pause for 1500\nwait 2000\n" + keys, 120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const { return device.root().exists(relative); }
    std::string events() const { return file(std::string(kAudio) + "/audio-events.log"); }
    static long cues(const test::HarnessRun& r, const std::string& name) {
        return std::count_if(r.transcript.begin(), r.transcript.end(), [&](const std::string& l) {
            return l.rfind("cue\t", 0) == 0 && l.find(name) != std::string::npos;
        });
    }
    // A recording of the source at 16 kHz: a whole header, its sizes those of the file, the
    // data the source's first bytes, as long as the device recorded.
    void expectRecording(const std::string& relative, uint32_t rate = 16000,
                         std::size_t* lostBytes = nullptr) const {
        const std::string bytes = file(relative);
        const Wav w = readWav(bytes);
        EXPECT_EQ(w.riff + w.wave + w.fmt + w.dataTag, "RIFFWAVEfmt data") << relative;
        EXPECT_EQ(w.riffSize, w.dataSize + 36);
        EXPECT_EQ(w.dataSize, bytes.size() - 44);
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, rate);
        EXPECT_EQ(w.byteRate, rate * 2);
        EXPECT_EQ(w.align, 2);
        EXPECT_EQ(w.bits, 16);
        ASSERT_LE(w.data.size(), source.size());
        // Every byte the device gave the recorder is in the file, in order: nothing the recorder
        // had is dropped or repeated, whatever the device itself lost to a starved host.
        const std::string log = events();
        const Delivered delivered = deliveredSource(log, source);
        EXPECT_TRUE(w.data == delivered.bytes.substr(0, w.data.size()))
            << "the data are not the source's";
        EXPECT_NEAR(static_cast<double>(w.data.size() + delivered.lost),
                    recordedMs(log) * rate * 2 / 1000, kPollSlackBytes * rate / 16000.0)
            << log;
        if (lostBytes)
            *lostBytes = delivered.lost;
    }

    const test::TestDevice device{{.testVoice = true}};
    std::string source;
};

const std::string kMainMenu = "m172. m238.";
// The transcript writes a backslash as two.
const std::string kPath0 = "\\\\FlashDisk\\\\m513\\\\m5130.wav";

TEST_F(Recorder, TheLongPauseInTheMainMenuRecordsUntilBack) {
    const test::HarnessRun r = fromTheMainMenu(press(kSelect, 4000) + press(kBack, 4000));
    ASSERT_EQ(r.program.status, 3) << r.program.err;  // the run's limit
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", kPath0, kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(cues(r, "dyktafon.wav"), 1);
    EXPECT_EQ(cues(r, "pyk.wav"), 1);
    expectRecording("FlashDisk/m513/m5130.wav");
    EXPECT_GT(file("FlashDisk/m513/m5130.wav").size(), 44u + 2 * 32000);
}

// The select key ends the recording as back does, then the take plays in the WAV player:
// one of its wave-out captures holds the recording's data from the start; back leaves the
// player, and the main menu comes again.
TEST_F(Recorder, TheSelectKeyEndsTheRecordingAndPlaysItInTheWavPlayer) {
    const test::HarnessRun r =
        fromTheMainMenu(press(kSelect, 4000) + press(kSelect, 10000) + press(kBack, 4000));
    ASSERT_EQ(r.program.status, 3) << r.program.err;  // the run's limit
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", kPath0, kMainMenu}))
        << testing::PrintToString(r.spoken);
    expectRecording("FlashDisk/m513/m5130.wav");
    const std::string data = file("FlashDisk/m513/m5130.wav").substr(44);
    ASSERT_GT(data.size(), 2u * 32000);

    // The player's device opens after the recording stopped, and plays the take from its start.
    const std::size_t longest =
        test::longestPlayedPrefix(device.root().host(kAudio), data, 16000, " stop");
    EXPECT_GE(longest, data.size() / 2) << "the take was not played from its start: " << events();
}

// The app row's end: its result, then the parameters saved as a power-off saves them.
bool printed(const test::HarnessRun& r, const std::string& result) {
    return r.program.out.find("app: recorder " + result + "\n") != std::string::npos;
}

TEST_F(Recorder, NamesFillTheFirstGapALetterPicksASubfolderCodeSixTheBuiltInDisk) {
    device.root().writeFile("FlashDisk/m513/m5130.wav", "zero");
    device.root().writeFile("FlashDisk/m513/m5132.wav", "two");
    test::HarnessRun r = app(press(kSelect, kToRecording) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", "\\\\FlashDisk\\\\m513\\\\m5131.wav"}))
        << testing::PrintToString(r.spoken);
    expectRecording("FlashDisk/m513/m5131.wav");

    device.root().makeFolder("FlashDisk/m513/anna");
    r = app(test::typed("a", kToRecording) + press(kBack));
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    expectRecording("FlashDisk/m513/anna/m5130.wav");

    // The card has more room, but code 6 records on the built-in disk.
    device.root().makeFolder("SD Card/m513");
    r = app(press(kBuiltInDisk, kToRecording) + press(kBack),
            {"--free", "SD Card=900000000", "--free", "FlashDisk=90000000"});
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    expectRecording("FlashDisk/m513/m5133.wav");
    EXPECT_FALSE(exists("SD Card/m513/m5130.wav"));
    r = app(press(kSelect, kToRecording) + press(kBack),
            {"--free", "SD Card=900000000", "--free", "FlashDisk=90000000"});
    expectRecording("SD Card/m513/m5130.wav");
}

// A new device has no recordings folder: the recorder makes it on the built-in disk and records
// there, and the no-room message is never said.
TEST_F(Recorder, OnAFreshRootTheRecorderMakesItsFolderAndRecords) {
    fs::remove_all(device.root().host("FlashDisk/m513"));
    const test::HarnessRun r = fromTheMainMenu(press(kSelect, 4000) + press(kBack, 4000));
    ASSERT_EQ(r.program.status, 3) << r.program.err;  // the run's limit
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", kPath0, kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m173."), 0);
    ASSERT_TRUE(fs::is_directory(device.root().host("FlashDisk/m513")));
    ASSERT_TRUE(exists("FlashDisk/m513/m5130.wav"));
    expectRecording("FlashDisk/m513/m5130.wav");
    EXPECT_GT(file("FlashDisk/m513/m5130.wav").size(), 44u + 2 * 32000);
}

// The no-room message only for too little room; a recordings folder that cannot be made is
// said as such (and logged), and whatever stands in its way is left alone.
TEST_F(Recorder, TheNoRoomMessageIsSaidOnlyWhenThereIsNoRoom) {
    const std::string nineSeconds = "FlashDisk=" + std::to_string(9 * 32000 + 31999);
    const struct {
        const char* what;
        const char* inTheWay;  // a file where the folder goes, or null
        bool folder;
        std::string free;
        const char* said;
    } rows[] = {
        {"9 s of room", nullptr, true, nineSeconds, "m173."},
        {"no folder, 9 s of room", nullptr, false, nineSeconds, "m173."},
        {"a file where the folder goes", "not a folder", false, "FlashDisk=90000000", "m38."},
    };
    for (const auto& row : rows) {
        fs::remove_all(device.root().host("FlashDisk/m513"));
        fs::remove_all(device.root().host("FlashDisk/Vondrel/Errors.log"));
        if (row.folder)
            device.root().makeFolder("FlashDisk/m513");
        if (row.inTheWay)
            device.root().writeFile("FlashDisk/m513", row.inTheWay);
        const test::HarnessRun r =
            app(press(kSelect, kToRecording) + press(kBack), {"--free", row.free});
        EXPECT_TRUE(printed(r, "0")) << row.what << r.program.out;
        EXPECT_TRUE(inOrder(r.spoken, {"m239.", row.said}))
            << row.what << testing::PrintToString(r.spoken);
        const std::string other = std::string(row.said) == "m173." ? "m38." : "m173.";
        EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), other), 0) << row.what;
        EXPECT_EQ(cues(r, "dyktafon.wav"), 0) << row.what;
        EXPECT_FALSE(exists("FlashDisk/m513/m5130.wav")) << row.what;
        if (row.inTheWay) {
            EXPECT_EQ(file("FlashDisk/m513"), row.inTheWay);
            EXPECT_NE(file("FlashDisk/Vondrel/Errors.log").find("recordings folder"),
                      std::string::npos)
                << row.what;
        } else {
            EXPECT_TRUE(fs::is_directory(device.root().host("FlashDisk/m513"))) << row.what;
        }
    }
}

// A recording source the device cannot record from is refused as orlam starts, with its reason;
// a 16-bit mono PCM WAV at one of the recorder's rates is taken.
TEST_F(Recorder, OrlamRefusesARecordingSourceItCannotRecordFrom) {
    std::string floatWav = platform::wavHeader(platform::WaveFormat::pcm(16000, 1, 32), 8);
    floatWav[20] = 3;  // format tag 3: IEEE float
    floatWav += std::string(8, '\0');
    const std::string pcm = std::string(64, '\x11');
    const auto wav = [&](uint32_t rate, uint16_t channels, uint16_t bits) {
        return platform::wavHeader(platform::WaveFormat::pcm(rate, channels, bits), 64) + pcm;
    };
    const struct {
        const char* name;
        std::string bytes;  // none: the file is missing
        const char* reason;
    } rows[] = {
        {"missing.wav", "", "cannot read it"},
        {"text.wav", "words, not sound", "not a RIFF/WAVE file"},
        {"float.wav", floatWav, "format tag 3, not PCM"},
        {"headless.wav", wav(16000, 1, 16).substr(0, 36), "no PCM format and data chunks"},
        {"stereo.wav", wav(16000, 2, 16), "2 channels; wave-in records mono"},
        {"8bit.wav", wav(16000, 1, 8), "8-bit samples; wave-in records 16-bit"},
        {"22050.wav", wav(22050, 1, 16),
         "22050 Hz; the recorder records at 11025, 16000, 32000 "
         "or 44100 Hz"},
        {"8000.wav", wav(8000, 1, 16), "8000 Hz; the recorder records at"},
    };
    for (const auto& row : rows) {
        const std::string path = ".in/" + std::string(row.name);
        if (!row.bytes.empty())
            device.root().writeFile(path, row.bytes);
        const test::ProgramRun r =
            test::runHarness(device, ORLAM,
                             {"--audio-in", device.root().host(path), "--run-for", "1000"}, "")
                .program;
        EXPECT_EQ(r.status, 2) << row.name << r.err;
        EXPECT_NE(r.err.find("--audio-in"), std::string::npos) << row.name << r.err;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << row.name << r.err;
    }
    for (const uint32_t rate : {11025u, 16000u, 32000u, 44100u}) {
        device.root().writeFile(".in/good.wav", wav(rate, 1, 16));
        const test::ProgramRun r =
            test::runHarness(
                device, ORLAM,
                {"--audio-in", device.root().host(".in/good.wav"), "--run-for", "1000"}, kStart)
                .program;
        EXPECT_EQ(r.status, 3) << rate << r.err;  // the run's limit
        EXPECT_EQ(r.err.find("--audio-in"), std::string::npos) << rate << r.err;
    }
}

// A source at another rate than the recorder's setting: the device refuses to open, and the
// recorder says so with the warning cue and a logged error instead of going back without a word.
TEST_F(Recorder, ADeviceThatRefusesTheRateIsAWarningNotSilence) {
    setParameters(0, 44100);
    const test::HarnessRun r = app(press(kSelect, kToRecording) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "0")) << r.program.out;
    EXPECT_EQ(cues(r, "exclam.wav"), 1);
    EXPECT_EQ(cues(r, "dyktafon.wav"), 0);
    EXPECT_NE(file("FlashDisk/Vondrel/Errors.log").find("44100"), std::string::npos);
    EXPECT_FALSE(exists("FlashDisk/m513/m5130.wav"));
}

TEST_F(Recorder, TwentyFiveSecondsOfRoomEndAfterTheSecondBuffer) {
    const test::HarnessRun r =
        app(press(kSelect, 40000), {"--free", "FlashDisk=" + std::to_string(25 * 32000 + 100)});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    EXPECT_EQ(cues(r, "pyk.wav"), 1);
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", kPath0})) << testing::PrintToString(r.spoken);
    expectRecording("FlashDisk/m513/m5130.wav");
    const std::size_t data = file("FlashDisk/m513/m5130.wav").size() - 44;
    EXPECT_GE(data, 20u * 32000);
    EXPECT_LT(data, 21u * 32000);  // the buffer filling when the room ran out: a poll's worth
}

TEST_F(Recorder, NextAndThePauseKeyPauseAndResumeTheLockLetsOnlyThePauseKeyThrough) {
    const std::string lock = "press " + test::chordKeys(kKeyLock) + " for 1100\nwait 1500\n";
    const test::HarnessRun r =
        app(press(kSelect, kToRecording) + press(kNext, 2000) + press(kNext, 3000) +
            press(kPause, 2000) + press(kPause, 3000) + lock + press(kBack, 1500) +
            press(kPause, 2000) + "press power\nwait 3000\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    EXPECT_TRUE(inOrder(r.spoken, {"m239.", "m240.", "m241.", "m240.", "m241.", "m240.", kPath0}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m240."), 3);
    expectRecording("FlashDisk/m513/m5130.wav");
}

TEST_F(Recorder, AmplificationDoublesAQuietBufferAndSaturates) {
    setParameters(1, 16000);
    const struct {
        const char* what;
        int peak;
        int gain;
    } rows[] = {{"quiet", 5000, 2}, {"loud", 30000, 1}, {"at 20000", 20000, 2}};
    for (const auto& row : rows) {
        // A saw from -peak to peak, 101 samples long: every buffer reaches the peak.
        std::vector<int> values(16000 * 20);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int>(i % 101) * 2 * row.peak / 100 - row.peak;
        setSource(16000, samplesOf(values));
        fs::remove_all(device.root().host("FlashDisk/m513"));
        device.root().makeFolder("FlashDisk/m513");
        const test::HarnessRun r = app(press(kSelect, kToRecording) + press(kBack));
        EXPECT_TRUE(printed(r, "1")) << row.what << r.program.out;
        const Wav w = readWav(file("FlashDisk/m513/m5130.wav"));
        ASSERT_GT(w.data.size(), 32000u) << row.what;
        std::vector<int> expected(w.data.size() / 2);
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = std::clamp(values[i] * row.gain, -32767, 32767);
        EXPECT_TRUE(w.data == samplesOf(expected)) << row.what;
    }
}

TEST_F(Recorder, At32kHzAOneSampleSpikeTakesItsPredecessor) {
    setParameters(0, 32000);
    std::vector<int> values(32000 * 20);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i % 1000);
    values[1500] = 30000;
    setSource(32000, samplesOf(values));
    const test::HarnessRun r = app(press(kSelect, kToRecording) + press(kBack));
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    const Wav w = readWav(file("FlashDisk/m513/m5130.wav"));
    EXPECT_EQ(w.rate, 32000u);
    ASSERT_GT(w.data.size(), 2u * 32000);
    values[1500] = values[1499];
    values.resize(w.data.size() / 2);
    EXPECT_TRUE(w.data == samplesOf(values));
}

TEST_F(Recorder, AClipIsRecordedIntoItsFileAndTooLittleRoomKeepsTheOldOne) {
    device.root().makeFolder("FlashDisk/Klipy");
    const Texts clip = {"\\FlashDisk\\Klipy\\", "7.wav"};
    test::HarnessRun r = app("wait 3000\n" + press(kBack), {}, clip);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    EXPECT_TRUE(std::find(r.spoken.begin(), r.spoken.end(), "m239.") == r.spoken.end());
    EXPECT_EQ(cues(r, "pyk.wav"), 1);
    expectRecording("FlashDisk/Klipy/7.wav");
    Texts names;
    for (const auto& entry : fs::directory_iterator(device.root().host("FlashDisk/Klipy")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Texts{"7.wav"});

    const std::string old = file("FlashDisk/Klipy/7.wav");
    r = app("wait 3000\n" + press(kBack), {"--free", "FlashDisk=1000"}, clip);
    EXPECT_TRUE(printed(r, "0")) << r.program.out;
    EXPECT_TRUE(inOrder(r.spoken, {"m173."})) << testing::PrintToString(r.spoken);
    EXPECT_EQ(file("FlashDisk/Klipy/7.wav"), old);
}

// A clip asked for in a folder that is not there: no room can be counted, which is no lack of
// room; the warning cue and a logged error, and nothing made.
TEST_F(Recorder, AClipFolderThatIsNotThereIsAWarningNotTheNoRoomMessage) {
    const test::HarnessRun r =
        app("wait 3000\n" + press(kBack), {}, {"\\FlashDisk\\Brak\\", "7.wav"});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "0")) << r.program.out;
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m173."), 0)
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(cues(r, "exclam.wav"), 1);
    EXPECT_EQ(cues(r, "dyktafon.wav"), 0);
    EXPECT_NE(file("FlashDisk/Vondrel/Errors.log").find("free space of \\FlashDisk\\Brak\\"),
              std::string::npos)
        << file("FlashDisk/Vondrel/Errors.log");
    EXPECT_FALSE(exists("FlashDisk/Brak"));
}

TEST_F(Recorder, SettingsToggleAmplificationStepTheRateAndAreKept) {
    const test::HarnessRun r =
        app(press(kMenu, 2000) + press(kSelect, 2000) + press(kNext, 2000) + press(kSelect, 1500) +
            press(kSelect, 1500) + press(kSelect, 1500) + press(kSelect, 1500) +
            press(kSelect, 1500) + press(kPrevious, 2000) + press(kBack, 2000) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "0")) << r.program.out;  // left at the place choice
    EXPECT_EQ(r.spoken, (Texts{"m239.", "m249. m251.", "m250.", "m456. 16000", "32000", "44100",
                               "11025", "16000", "32000", "m249. m250.", "m239."}));
    const Texts saved = test::splitText(file(kParameterFile), ',');
    EXPECT_EQ(saved.at(kAmplificationField), "1");
    EXPECT_EQ(saved.at(kRateField), "32000");
}

// The anchor: an hour at 11025 Hz on a fast clock loses no sample. At 50 times faster a buffer
// is 200 ms of host time. A host busier than its cores can starve the recorder longer than that
// (16 busy loops beside the suite did, by 370 ms): the device then loses samples no recorder
// could have taken, so there the test holds the recorder to keeping every sample it was given.
TEST_F(Recorder, AnHourIsRecordedWithoutASampleDropped) {
    setParameters(0, 11025);
    setSource(11025, ramp(11025 * 3660));
    const test::HarnessRun r =
        app(press(kSelect, 3600000 + kToRecording) + press(kBack), {"--time-scale", "50"});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(printed(r, "1")) << r.program.out;
    std::size_t lost = 0;
    expectRecording("FlashDisk/m513/m5130.wav", 11025, &lost);
    EXPECT_GE(file("FlashDisk/m513/m5130.wav").size() - 44 + lost, 3599u * 22050);
    if (test::hostHasACoreToSpare()) {
        EXPECT_EQ(test::linesWith(events(), "overrun"), Texts{});
    } else if (lost > 0) {
        std::printf("the device lost %zu bytes while a loaded host starved the recorder\n", lost);
    }
}

// A sample of cuts over one harness run (a whole loop of every position would boot the shell
// thousands of times): the smallest cut that lets the run end, found by halving, then cuts
// spread over the run and close to its end, where the recording's file is put right.
std::vector<uint64_t> cutsOver(const test::SaveRun& run, const std::function<void()>& restore) {
    uint64_t low = 0;
    uint64_t high = 1;
    auto completes = [&](uint64_t cut) {
        restore();
        return run(cut) == 0;
    };
    while (!completes(high)) {
        low = high;
        high *= 2;
        if (high > (uint64_t{1} << 32))
            return {};
    }
    while (high - low > 1) {
        const uint64_t middle = low + (high - low) / 2;
        (completes(middle) ? high : low) = middle;
    }
    std::vector<uint64_t> cuts;
    for (uint64_t k = 0; k < 16; ++k)
        cuts.push_back(high * k / 16);
    for (uint64_t back = 1; back <= 600 && back <= high; back += 23)
        cuts.push_back(high - back);
    return cuts;
}

// Every device name in the folder (the platform's listing, which a temporary must not join).
Texts listed(const std::u16string& folder) {
    Texts names;
    platform::FileSearch search;
    platform::FindData entry;
    const std::u16string pattern = folder + u"\\*";
    for (bool more = search.start(pattern.c_str(), entry); more; more = search.next(entry))
        names.push_back(utf16ToUtf8(entry.name));
    return names;
}

TEST_F(Recorder, APowerCutLeavesTheOldClipOrAWholeNewOneAndADictaphoneFilePlayable) {
    device.root().makeFolder("FlashDisk/Klipy");
    const std::string oldClip =
        platform::wavHeader(platform::WaveFormat::pcm(16000, 1, 16), 64) + std::string(64, '\x55');
    device.root().writeFile(".in/clip.keys", kStart + std::string("wait 2500\n") + press(kBack));
    device.root().writeFile(".in/dictaphone.keys", kStart + std::string("wait 1000\n") +
                                                       press(kSelect, 2500) + press(kBack));
    auto argv = [&](const std::string& keys, const Texts& clip) {
        std::vector<std::string> args = {SHELL_HARNESS,
                                         "--root",
                                         device.path(),
                                         "--keys",
                                         device.root().host(keys),
                                         "--time-scale",
                                         "20",
                                         "--audio",
                                         "null:paced",
                                         "--audio-in",
                                         device.root().host(kSource),
                                         "app",
                                         "recorder"};
        args.insert(args.end(), clip.begin(), clip.end());
        return args;
    };
    // Old, or a whole recording of the source: sizes those of the file, data the source's.
    auto whole = [&](const std::string& bytes) {
        const Wav w = readWav(bytes);
        return w.riff == "RIFF" && w.riffSize == w.dataSize + 36 && w.dataSize == w.data.size() &&
               !w.data.empty() && w.data == source.substr(0, w.data.size());
    };

    const test::SaveRun clip =
        test::programSave(argv(".in/clip.keys", {"\\FlashDisk\\Klipy\\", "7.wav"}));
    auto restoreClip = [&] { device.root().writeFile("FlashDisk/Klipy/7.wav", oldClip); };
    const std::vector<uint64_t> clipCuts = cutsOver(clip, restoreClip);
    ASSERT_FALSE(clipCuts.empty());
    std::size_t olds = 0;
    for (uint64_t cut : clipCuts) {
        restoreClip();
        clip(cut);
        const std::string bytes = file("FlashDisk/Klipy/7.wav");
        olds += bytes == oldClip;
        EXPECT_TRUE(bytes == oldClip || whole(bytes)) << "cut " << cut;
        EXPECT_EQ(listed(u"\\FlashDisk\\Klipy"), Texts{"7.wav"}) << "cut " << cut;
    }
    EXPECT_GT(olds, 0u);
    EXPECT_LT(olds, clipCuts.size());

    const test::SaveRun dictaphone = test::programSave(argv(".in/dictaphone.keys", {}));
    auto restoreDictaphone = [&] {
        fs::remove_all(device.root().host("FlashDisk/m513/m5130.wav"));
    };
    const std::vector<uint64_t> dictaphoneCuts = cutsOver(dictaphone, restoreDictaphone);
    ASSERT_FALSE(dictaphoneCuts.empty());
    std::size_t none = 0;
    for (uint64_t cut : dictaphoneCuts) {
        restoreDictaphone();
        dictaphone(cut);
        if (!exists("FlashDisk/m513/m5130.wav")) {
            ++none;
            continue;
        }
        const std::string bytes = file("FlashDisk/m513/m5130.wav");
        const Wav w = readWav(bytes);
        ASSERT_GE(bytes.size(), 44u) << "cut " << cut;
        EXPECT_LE(w.dataSize, w.data.size()) << "cut " << cut;
        EXPECT_LE(w.riffSize, bytes.size() - 8) << "cut " << cut;
        EXPECT_TRUE(w.data.substr(0, w.dataSize) == source.substr(0, w.dataSize)) << "cut " << cut;
    }
    EXPECT_GT(none, 0u);
    EXPECT_LT(none, dictaphoneCuts.size());
}

}  // namespace
