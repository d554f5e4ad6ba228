// nsc-say as a person or a script runs it: voices listed from the image's voices folder, a Polish
// text spoken into a WAV capture (compared with espeak-ng's own program), the test voice's events
// and byte count, and the exit codes of errors and bad command lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/pcm_peak.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

// Two sentences, full of letters that take two bytes in UTF-8, so text handled as single bytes
// would show up in the speech.
const std::string kPolish = "Zażółć gęślą jaźń. Dzień dobry, jak się masz?";

// What one run left behind. A status of -1 means there was no normal exit, which no test expects.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Each test gets its own device root with just two real voices, so the order and numbering of the
// list are known. The test voice is added only where a test asks for it.
class NscSay : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/TTS-DATA/Acapela_voices");
        for (const char* voice : {"Ania.voice", "Will.voice"})
            fs::copy_file(std::string(VOICES_DIR) + "/" + voice, voicesFolder() + "/" + voice);
    }
    std::string voicesFolder() { return m_root.host("FlashDisk/TTS-DATA/Acapela_voices"); }
    // A voice for the engine named test, which keeps working when the espeak library cannot be
    // loaded.
    void addTestVoice() {
        m_root.writeFile("FlashDisk/TTS-DATA/Acapela_voices/Test.voice",
                         "name=Test\nlcid=1045\nengine=test\n");
    }

    // Runs nsc-say with the root and `arguments` (already quoted); `environment` goes first.
    Outcome run(const std::string& arguments, const std::string& environment = "") {
        // Both streams go to files in the root and are read back after the run. The next run
        // overwrites them, so the contents are returned by value.
        std::string out = m_root.host("out.txt"), err = m_root.host("err.txt");
        // espeak-ng's own losses are named in the suppressions (full stacks to see our frames).
        std::string sanitizers = std::string("LSAN_OPTIONS=suppressions=") + ESPEAK_LEAKS +
                                 " ASAN_OPTIONS=fast_unwind_on_malloc=0 ";
        // A run that hangs fails its row (status 124) and lets the others run.
        std::string command = sanitizers + environment + " timeout 120 " + NSC_SAY + " --root " +
                              quoted(m_root.path()) + " " + arguments + " >" + out + " 2>" + err;
        Outcome result;
        int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, so the code has to be unpacked and
        // is only there after a normal exit.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = test::readHostFile(out);
        result.err = test::readHostFile(err);
        return result;
    }
    // The PCM of the one capture in a folder, with its rate, channels and bits checked.
    std::string capture(const std::string& folder) {
        std::string file;
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".wav") {
                file = entry.path().string();
                ++count;
            }
        }
        // EXPECT throughout, because ASSERT cannot be used in a function that returns a value. The
        // size therefore needs its own guard before the header is read.
        EXPECT_EQ(count, 1);
        std::string wav = test::readHostFile(file);
        EXPECT_GE(wav.size(), 44u);
        if (wav.size() < 44)
            return "";
        uint32_t rate;
        uint16_t channels, bits;
        // In the standard WAV header the channels are at byte 22, the rate at 24 and the bits per
        // sample at 34. The copies rely on a little-endian host, as WAV stores its numbers that
        // way.
        std::memcpy(&channels, wav.data() + 22, 2);
        std::memcpy(&rate, wav.data() + 24, 4);
        std::memcpy(&bits, wav.data() + 34, 2);
        EXPECT_EQ(rate, 22050u);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 16);
        // Finds the data chunk by its name and skips 8 bytes, the name and its length, to reach
        // the samples.
        std::size_t data = wav.find("data");
        return data == std::string::npos ? std::string() : wav.substr(data + 8);
    }

    test::TempDeviceRoot m_root;
};

TEST_F(NscSay, ListsTheImagesVoices) {
    Outcome listed = run("--list");
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Tab-separated, one voice a line, numbered from 0. 1045 and 2057 are the Windows language
    // codes for pl-PL and en-GB.
    EXPECT_EQ(listed.out, "0\tAnia\tAnia\t1045\tpl-PL\t22050\n1\tWill\tWill\t2057\ten-GB\t22050\n");
}

TEST_F(NscSay, SpeaksPolishIntoOneWavLikeEspeakNg) {
    // A folder for each run, because capture() expects exactly one WAV in the folder it is given.
    std::string first = m_root.host("first"), second = m_root.host("second");
    Outcome spoken = run("--audio wav:" + first + ",instant --voice Ania " + quoted(kPolish));
    ASSERT_EQ(spoken.status, 0) << spoken.err;
    std::string pcm = capture(first);
    // Rules out a capture of the right format that holds only silence or faint noise.
    EXPECT_GT(test::pcmPeak(pcm), 3000);

    Outcome again = run("--audio wav:" + second + ",instant --voice Ania " + quoted(kPolish));
    ASSERT_EQ(again.status, 0) << again.err;
    // Compared inside EXPECT_TRUE so that a failure does not print the whole PCM.
    EXPECT_TRUE(capture(second) == pcm);  // byte for byte

    std::string reference = m_root.host("reference.wav");
    // The comparison needs the separate espeak-ng program. Where it is missing only the length
    // check is skipped, as the checks above have already run.
    if (std::system(
            ("espeak-ng -v pl -w " + reference + " " + quoted(kPolish) + " 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "no espeak-ng program to compare with";
    // Takes off the 44 header bytes so that PCM is compared with PCM.
    double expected = static_cast<double>(test::readHostFile(reference).size() - 44);
    // Only the length is compared, within 15 percent: for a reference of 200,000 bytes, 170,000 to
    // 230,000 pass.
    EXPECT_NEAR(static_cast<double>(pcm.size()), expected, 0.15 * expected);
}

TEST_F(NscSay, TestVoiceEventsAndEveryByte) {
    addTestVoice();
    std::string folder = m_root.host("captures");
    Outcome spoken = run("--audio wav:" + folder + ",instant --voice Test --events 'Ala ma kota'");
    ASSERT_EQ(spoken.status, 0) << spoken.err;
    // The second number is a position in the text: 0, 4 and 7 are where the three words start, and
    // 11 is its length. The byte count is 11 characters of 441 samples at 2 bytes each, 9702.
    EXPECT_EQ(spoken.out, "event 0 0\nevent 2 0\nevent 2 4\nevent 2 7\nevent 1 11\nbytes 9702\n");
    EXPECT_EQ(capture(folder).size(), 9702u);  // 4,851 samples
}

TEST_F(NscSay, ExitCodesAndDiagnostics) {
    addTestVoice();
    // A plain file, which two rows below name where a folder is needed.
    m_root.writeFile("file", "");
    struct Row {
        const char* label;
        std::string arguments;
        std::string environment;
        int status;
        const char* err;  // a part of stderr
    };
    // Status 2 is for a command line, text or setting that is refused, and 1 for an accepted
    // command that cannot be carried out. NSC_INJECT names a call and the code it gives: negative
    // codes end the run, the positive 9 lets it go on. The binary literal is split because the b
    // would otherwise be read as part of the hex escape. The cut text ends in \xc3, the first half
    // of a two-byte letter.
    const Row rows[] = {
        {"no text", "--voice Test", "", 2, "usage"},
        {"two texts", "--voice Test a b", "", 2, "usage"},
        {"unknown option", "--colour red x", "", 2, "usage"},
        {"unknown voice", "--voice Nobody x", "", 1, "no voice 'Nobody'"},
        {"engine error", "--list", "NSC_INJECT=nscGetServerInfo=-14", 1, "nscGetServerInfo: -14"},
        {"start error", "--voice Test x", "NSC_INJECT=nscStartChannel=-8", 1,
         "nscStartChannel: -8"},
        {"warning goes on", "--voice Test x", "NSC_INJECT=nscExitChannel=9", 0, ""},
        {"empty text", "--voice Test ''", "", 1, "no text to speak"},
        {"binary text",
         "--voice Test " + quoted("a\xff\x01\x80"
                                  "b"),
         "", 2, "nsc-say: the text is not UTF-8"},
        {"cut UTF-8", "--voice Test " + quoted("Za\xc5\xbc\xc3"), "", 2,
         "nsc-say: the text is not UTF-8"},
        {"huge text", "--voice Test --audio null " + std::string(50000, 'a'), "", 0, ""},
        {"help", "--help", "", 0, ""},
        {"no voices folder", "--voices '\\FlashDisk\\Nowhere' --list", "", 1,
         "nsc-say: no voices folder \\FlashDisk\\Nowhere"},
        {"voices folder is a file", "--voices '\\file' --voice Test x", "", 1,
         "nsc-say: no voices folder \\file"},
        {"capture folder is a file", "--audio wav:" + m_root.host("file") + " --voice Test x", "",
         2, "--audio: cannot write the audio folder"},
        {"bad time scale", "--voice Test x", "VONDREL_TIME_SCALE=fast", 2,
         "VONDREL_TIME_SCALE needs a positive number or step"},
        {"no espeak library", "--list", "NSC_ESPEAK_LIBRARY=/nonexistent.so", 0,
         "nscube: espeak voices skipped: cannot load /nonexistent.so"},
    };
    for (const Row& row : rows) {
        Outcome result = run(row.arguments, row.environment);
        EXPECT_EQ(result.status, row.status) << row.label << ": " << result.err;
        // An empty expected part is found in any output, so those rows check only the status.
        EXPECT_NE(result.err.find(row.err), std::string::npos) << row.label << ": " << result.err;
    }
    Outcome withoutEspeak = run("--list", "NSC_ESPEAK_LIBRARY=/nonexistent.so");
    // Ania and Will drop out without the library, and the test voice takes number 0. Its language
    // tag column stays empty, although its file gives the code 1045.
    EXPECT_EQ(withoutEspeak.out, "0\tTest\tTest\t1045\t\t22050\n");
}

}  // namespace
