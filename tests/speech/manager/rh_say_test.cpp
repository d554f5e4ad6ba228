// rh-say run as the user runs it over a device root with the deterministic test voice: what
// reaches the voice (the transcript), how much audio it made, and the result.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <VStrings>

#include "platform/audio/wav_file.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/speech/manager/rhodal_root.h"

namespace test {
namespace {

struct SayRun {
    std::string out;
    std::vector<std::string> says;  // the transcript's say lines, text field only
    std::string voice;              // of the first say line
    std::string stream;             // of the first say line
    std::size_t samples = 0;        // over every captured WAV
    uint32_t rate = 0;
};

class RhSay : public RhodalRoot {
protected:
    void SetUp() override {
        RhodalRoot::SetUp();
        writeVoice("Tia.voice", testVoiceFile("Tia", 1045, "Polish"));
    }
    // Runs rh-say with `arguments` (already quoted); `environment` goes first. Safe to call from
    // several threads at once: each run has a capture folder of its own.
    SayRun say(const std::string& arguments, const std::string& environment = "") {
        const std::string capture = m_root.host("capture" + std::to_string(++m_runs));
        std::filesystem::create_directories(capture);
        const std::string transcript = capture + "/transcript.txt";
        const std::string command = std::string("LSAN_OPTIONS=suppressions=") + ESPEAK_LEAKS +
                                    " ASAN_OPTIONS=fast_unwind_on_malloc=0 " + environment + " " +
                                    RH_SAY + " --root " + m_root.path() +
                                    " --audio wav:" + capture + ",instant --transcript " +
                                    transcript + " " + arguments + " 2>/dev/null";
        SayRun run;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                run.out += buffer;
            EXPECT_EQ(pclose(pipe), 0) << arguments;
        }
        std::istringstream lines(test::readHostFile(transcript));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("say\t", 0) != 0)
                continue;
            const std::size_t voiceAt = line.find('\t', 4) + 1;
            const std::size_t textAt = line.find('\t', voiceAt) + 1;
            if (run.voice.empty()) {
                run.voice = line.substr(voiceAt, textAt - voiceAt - 1);
                run.stream = line.substr(4, voiceAt - 5);
            }
            run.says.push_back(line.substr(textAt));
        }
        for (const auto& entry : std::filesystem::directory_iterator(capture)) {
            if (entry.path().extension() != ".wav")
                continue;
            platform::WavContents wav;
            if (platform::parseWav(test::readHostFile(entry.path()), wav)) {
                run.samples += wav.dataBytes / 2;
                run.rate = wav.format.samplesPerSecond;
            }
        }
        return run;
    }
    std::atomic<int> m_runs{0};
};

TEST_F(RhSay, TextsAreCutIntoRequests) {
    SayRun mark = say("--voice-name Tia '@12 Ala'");
    EXPECT_EQ(mark.out, "result 1\n");
    EXPECT_EQ(mark.says, std::vector<std::string>{" Ala"});
    EXPECT_EQ(mark.samples, 1764u);
    EXPECT_EQ(mark.rate, 22050u);
    EXPECT_EQ(mark.voice, "Tia");

    SayRun letters = say("--voice-name Tia " + std::string(400, 'a'));
    ASSERT_EQ(letters.says.size(), 3u);
    EXPECT_EQ(letters.says[0].size(), 179u);
    EXPECT_EQ(letters.says[1].size(), 179u);
    EXPECT_EQ(letters.says[2].size(), 42u);
    EXPECT_EQ(letters.samples, 176400u);
}

TEST_F(RhSay, FilteringSpellsPunctuationAndCapitalsAndKeepsLettersOfOtherLanguages) {
    const struct {
        const char* arguments;
        std::vector<std::string> says;
    } table[] = {
        {"--level 0 'Tak, nie.'", {"Tak,", "nie."}},
        {"--level 3 'Tak, nie.'", {"Tak przecinek,", "nie kropka."}},
        {"--level 7 'Tak, nie.'", {"Tak,", "nie."}},
        {"--level 0 --caps 'ONZ ma'", {"wielkie litery ONZ ma"}},
        {"--level 0 --caps 'to ONZ'", {"to wielkie litery ONZ"}},
        {"--caps --char Ć", {"duża Cie"}},
        // Letters of other languages are letters at every level: passed on to the voice in their
        // word (a capital announced as any capital), never dropped or named inside it; one
        // character alone is still named.
        {"--level 0 'Valentin Haüy.'", {"Valentin Haüy."}},
        {"--level 3 'Haüy, Müller.'", {"Haüy przecinek,", "Müller kropka."}},
        {"--level 0 'ßé ñç åø Zażółć'", {"ßé ñç åø Zażółć"}},
        {"--level 0 --caps 'Émile'", {"duża Émile"}},
        {"--level 0 --caps 'MÜLLER ma'", {"wielkie litery MÜLLER ma"}},
        {"--char ü", {"u z umlautem"}},
    };
    for (const auto& row : table) {
        const SayRun run = say(std::string("--voice-name Tia ") + row.arguments);
        EXPECT_EQ(run.says, row.says) << row.arguments;
        EXPECT_EQ(run.out, "result 1\n") << row.arguments;
    }
    EXPECT_EQ(say("--voice-name Tia --level 3 'Tak, nie.'").samples, 11025u);
}

TEST_F(RhSay, MessageLinesAreBoundToTheirLine) {
    m_root.writeFile("messages.txt",
                     "1\tPierwsza\n2 bez tabulatora\n7\tDzie\xC5\x84 dobry\r\n4\tCztery");
    const struct {
        int line;
        std::vector<std::string> says;
        const char* result;
    } table[] = {
        {2, {"Dzie\xC5\x84 dobry\\r"}, "result 1\n"},
        {1, {}, "result 0\n"},
        {3, {"Cztery"}, "result 1\n"},
        {4, {}, "result 0\n"},
    };
    for (const auto& row : table) {
        const SayRun run = say("--voice-name Tia --message " + m_root.host("messages.txt") +
                               " --line " + std::to_string(row.line));
        EXPECT_EQ(run.says, row.says) << row.line;
        EXPECT_EQ(run.out, row.result) << row.line;
    }
}

// The shipped Polish messages: a numbered prompt's line reaches the voice as it stands in the
// file, from after its TAB to its line end (the CR before the LF stays, as for any message file).
TEST_F(RhSay, ShippedPolishMessagesAreSpokenAsWritten) {
    const std::string file =
        std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages/Polish/system_comments.vdl";
    std::istringstream text(utf16ToUtf8(utf16leToUtf16(test::readHostFile(file).substr(2))));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 172u);  // the lines read below; how many there are is langcheck's
    for (int n : {134, 121, 172}) {
        const std::string& line = lines[static_cast<std::size_t>(n)];
        ASSERT_EQ(std::to_string(n) + "\t", line.substr(0, line.find('\t') + 1));
        ASSERT_EQ('\r', line.back());
        const std::string expected =
            line.substr(line.find('\t') + 1, line.size() - line.find('\t') - 2) + "\\r";
        const SayRun run =
            say("--voice-name Tia --message " + file + " --line " + std::to_string(n));
        EXPECT_EQ(run.says, std::vector<std::string>{expected}) << n;
        EXPECT_EQ(run.out, "result 1\n") << n;
    }
}

TEST_F(RhSay, TheBuiltInVoiceSpeaksAt14000Hz) {
    const SayRun run = say("--voice 0 'Dzień dobry'");
    EXPECT_EQ(run.voice, "NVL");
    EXPECT_EQ(run.stream, "1");  // the first stream created, counted from 1
    EXPECT_EQ(run.says, std::vector<std::string>{"Dzień dobry"});
    EXPECT_EQ(run.rate, 14000u);
    EXPECT_GT(run.samples, 7000u);
    EXPECT_EQ(run.out, "result 1\n");
}

// A loaded machine's late thread: each stream takes its text 300 ms (device time) after it was
// queued, long after rh-say's first 100 ms pause. Every run still speaks its whole text before
// it destroys the stream; run four at a time, at four times the device's speed.
TEST_F(RhSay, ALateThreadStillSpeaksEveryText) {
    constexpr int kRuns = 50, kParallel = 4;
    const std::string arguments = "--time-scale 4 --voice-name Tia 'Dzień dobry, jak się masz?'";
    const SayRun reference = say(arguments);
    ASSERT_EQ(reference.says, std::vector<std::string>{"Dzień dobry, jak się masz?"});
    ASSERT_GT(reference.samples, 0u);
    std::vector<SayRun> runs(kRuns);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int k = 0; k < kParallel; ++k)
        workers.emplace_back([&] {
            for (int i; (i = next++) < kRuns;)
                runs[i] = say(arguments, "RH_TEST_TAKE_DELAY_MS=300");
        });
    for (std::thread& worker : workers)
        worker.join();
    for (int i = 0; i < kRuns; ++i) {
        EXPECT_EQ(runs[i].out, "result 1\n") << "run " << i;
        EXPECT_EQ(runs[i].says, reference.says) << "run " << i;
        EXPECT_EQ(runs[i].samples, reference.samples) << "run " << i;
    }
}

// A number past int is a usage error, not an exception out of main.
TEST_F(RhSay, AnOversizedNumberIsAUsageError) {
    for (const char* option : {"--voice", "--line", "--verbosity"}) {
        const std::string command = std::string(RH_SAY) + " --root " + m_root.path() + " " +
                                    option + " 99999999999 x >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 2) << option;
    }
}

// Input rh-say cannot use is refused before the speech manager starts, with the reason on
// stderr: 1 for a file or text that fails, 2 for bad usage. Input it can use, however large
// or cut short, is spoken. Every run has a time limit, so a hang fails its row.
TEST_F(RhSay, BadInputExitsWithItsReason) {
    m_root.makeFolder("folder");
    m_root.writeFile("cut.txt", "\xFF\xFE" +
                                    std::string("1\0\t\0J\0e\0d\0n\0a\0\n\0"
                                                "2\0",
                                                18) +
                                    "\x09");  // UTF-16LE, cut inside its last character
    const std::string folder = m_root.host("folder");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // stdout, whole
        std::string err;  // a part of stderr ("" for none at all)
    } rows[] = {
        {{"--message", folder, "--line", "1"}, 1, "", "rh-say: not a file: " + folder + "\n"},
        {{"--message", m_root.host("gone.txt"), "--line", "1"}, 1, "", "rh-say: no such file: "},
        {{"--message", m_root.host("cut.txt"), "--line", "65536"},
         2,
         "",
         "rh-say: --line takes a number from 0 to 65535, not '65536'"},
        {{"--message", m_root.host("cut.txt"), "--line", "0"}, 0, "result 1\n", ""},
        {{"--message", m_root.host("cut.txt"), "--line", "1"}, 0, "result 0\n", ""},
        {{"--message", m_root.host("cut.txt"), "--line", "65535"}, 0, "result 0\n", ""},
        {{""}, 1, "", "rh-say: no text to speak\n"},
        {{}, 2, "", "rh-say: no TEXT, --char or --message given"},
        {{"a\xFF\x01"
          "b"},
         2,
         "",
         "rh-say: the text is not UTF-8\n"},
        {{"Za\xC5\xBC\xC3"}, 2, "", "rh-say: the text is not UTF-8\n"},
        {{"--char", ""}, 2, "", "rh-say: --char takes one character, not ''"},
        {{"--char", "ab"}, 2, "", "rh-say: --char takes one character, not 'ab'"},
        {{"--transcript", folder, "x"}, 2, "", "rh-say: --transcript: cannot write " + folder},
        {{"--colour", "red", "x"}, 2, "", "rh-say: unknown option --colour"},
        {{"--help"}, 0, "", ""},
        {{std::string(20000, 'a')}, 0, "result 1\n", ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{"/usr/bin/env",
                                      std::string("LSAN_OPTIONS=suppressions=") + ESPEAK_LEAKS,
                                      "ASAN_OPTIONS=fast_unwind_on_malloc=0",
                                      RH_SAY,
                                      "--root",
                                      m_root.path(),
                                      "--audio",
                                      "null",
                                      "--voice-name",
                                      "Tia"};
        args.insert(args.end(), row.arguments.begin(), row.arguments.end());
        const std::string label = row.arguments.empty() ? "" : row.arguments[0].substr(0, 20);
        const ProgramRun run = runProgram(args, m_root.path(), 120000);
        EXPECT_EQ(run.status, row.status) << label << ": " << run.err;
        if (row.arguments != std::vector<std::string>{"--help"})
            EXPECT_EQ(run.out, row.out) << label;
        else
            EXPECT_EQ(run.out.rfind("usage: rh-say", 0), 0u) << run.out;
        if (row.err.empty())
            EXPECT_EQ(run.err.find("rh-say"), std::string::npos) << label << ": " << run.err;
        else
            EXPECT_NE(run.err.find(row.err), std::string::npos) << label << ": " << run.err;
    }
}

}  // namespace
}  // namespace test
