// One whole-device scenario on the stepped clock, run twice on two fresh copies of the same root:
// once alone and once beside sixteen busy loops that keep every core of the host busy. Device
// time moves only when every device thread waits, so the host's load must change nothing: the
// transcript and every file under the root (the board and serial logs with their device-ms
// stamps among them) come out byte for byte the same. The scenario boots, reads a book from the
// main menu's last-document key and moves through it, types and saves a note, plays Battleship
// with a fixed seed and waits in the main menu for the scheduler's alarm, then switches off.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/random.h"
#include "shell/core/key_map.h"
#include "shell/games/battleship_app.h"
#include "shell/games/battleship_sea.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using shell::KeySlot;
using test::inOrder;
using test::press;
using test::pressSlot;
using test::typed;
using Texts = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // relative path to content ("/" for a folder)

constexpr int kBusyLoops = 16;
constexpr uint32_t kSeed = 12345;
constexpr int kPowerLatchExit = 90;
constexpr int kTypeMs = 700;
constexpr char kBookPaths[] = "FlashDisk/Vondrel_parametry/ksiazki.vdl";
constexpr char kEvents[] = "FlashDisk/Vondrel_parametry/wydarzenia/202403205.vdl";
constexpr char kMainMenu[] = "m172. m238.";

constexpr uint16_t kLastDocument = 0x74;
constexpr uint16_t kNextSentence = 0xE1;
constexpr uint16_t kFind = 0x06;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kEnter = 0x05;
constexpr uint16_t kSave = 0x13;
constexpr uint16_t kBattleshipKey = 0x0042;
constexpr int kNewNoteItem = 4;

// The device clock is set to 09:04 at the start; the event at 09:07 with a two-minute lead is
// announced once, at 09:06, while the device waits in the main menu after the game.
constexpr int kAlarmAfterMs = 2 * 60 * 1000;

// Busy loops as child shells, each spinning until the destructor kills and reaps it (or, should
// the test itself be killed, until the kernel kills it with its parent).
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == parent)
                    execl("/bin/sh", "sh", "-c", "while :; do :; done",
                          static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~BusyLoops() {
        for (pid_t pid : m_pids)
            kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    std::size_t running() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

std::string cellName(int first, int second) {
    return std::string(1, static_cast<char>('a' + second - 1)) + " " + std::to_string(first);
}

// The transcript as heard: say lines by their text (without the message's own final \r), cue
// lines as "cue <file name>".
Texts heard(const Texts& transcript) {
    Texts out;
    for (const std::string& line : transcript) {
        if (line.rfind("cue\t", 0) == 0) {
            const std::size_t end = line.find('\t', 4);
            const std::size_t slash = line.find_last_of("\\/", end);
            out.push_back("cue " + line.substr(slash + 1, end - slash - 1));
        } else if (line.rfind("say\t", 0) == 0) {
            std::string text = line.substr(line.rfind('\t') + 1);
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
                text.resize(text.size() - 2);
            out.push_back(text);
        }
    }
    return out;
}

// Every folder and file under `root`, by relative path.
Files filesUnder(const std::string& root) {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            files[relative + "/"] = "";
        else
            files[relative] = test::readHostFile(entry.path().string());
    }
    return files;
}

// Where two texts first differ: the line's number and both lines; empty when they are the same.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b)
        return "";
    const Texts linesA = test::lines(a), linesB = test::lines(b);
    for (std::size_t i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
        const std::string lineA = i < linesA.size() ? linesA[i] : "<none>";
        const std::string lineB = i < linesB.size() ? linesB[i] : "<none>";
        if (lineA == lineB)
            continue;
        // The line and the few after it, from each run.
        std::string out = "line " + std::to_string(i + 1) + ":";
        for (const auto& [name, lines] :
             {std::pair{"alone", &linesA}, std::pair{"busy", &linesB}}) {
            out += std::string("\n  ") + name + ":";
            for (std::size_t j = i; j < std::min(i + 4, lines->size()); ++j)
                out += " [" + (*lines)[j] + "]";
        }
        return out;
    }
    return "same lines, different bytes (" + std::to_string(a.size()) + " and " +
           std::to_string(b.size()) + " bytes)";
}

// Each path found in one set only, or with other content, and where its content first differs.
Texts differences(const Files& alone, const Files& busy) {
    Texts out;
    for (const auto& [path, content] : alone) {
        const auto other = busy.find(path);
        if (other == busy.end())
            out.push_back(path + ": only after the run alone");
        else if (other->second != content)
            out.push_back(path + ": " + firstDifference(content, other->second));
    }
    for (const auto& [path, content] : busy)
        if (alone.count(path) == 0)
            out.push_back(path + ": only after the run beside the busy loops");
    return out;
}

struct Outcome {
    test::HarnessRun run;
    Files files;
};

class Determinism : public ::testing::Test {
protected:
    // A fresh root with the scenario's files: the test voice, a note to read as the last
    // document, an event for the alarm.
    static void prepare(const test::TestDevice& device) {
        device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
        std::string text = "\xEF\xBB\xBF";
        for (int i = 0; i < 20; ++i)
            text += "Zdanie numer " + std::to_string(i) + " stoi tu. ";
        text += "Tu mieszka kot Filemon. Koniec.";
        device.root().writeFile("FlashDisk/Docs/ksiazka.txt", text);
        device.root().writeFile(kBookPaths,
                                test::bookPaths(u"\\FlashDisk\\Docs\\", u"ksiazka.txt"));
        device.root().writeFile(kEvents, test::eventRecord(9, 7, 2, 0, "Dentysta"));
    }

    static Outcome run(const test::TestDevice& device, const std::string& script) {
        const std::string logs = device.path() + "/.run/";
        Texts args = {"--run-for",    std::to_string(test::scriptMs(script) + 60000),
                      "--time-scale", "step",
                      "--seed",       std::to_string(kSeed),
                      "--board-log",  logs + "board.log",
                      "--serial-log", logs + "serial.log"};
        Outcome outcome{test::runHarness(device, ORLAM, args, script, 600000), {}};
        outcome.files = filesUnder(device.path());
        return outcome;
    }
};

TEST_F(Determinism, AScenarioGivesTheSameTranscriptAndFilesBesideSixteenBusyLoops) {
    // The Battleship fleets the seed places: the first water cell of the device's fleet's top
    // row is shot and missed; the device answers at its first target on the player's fleet.
    platform::seedRandom(kSeed);
    shell::Sea player, device;
    ASSERT_TRUE(shell::placeBothFleets(player, device));
    int water = 1;
    while (water <= shell::kSeaSize && device.at(water, 1) != shell::kSeaWater)
        ++water;
    ASSERT_LE(water, shell::kSeaSize);
    shell::SeaCursor deviceCursor;
    shell::stepToDeviceTarget(deviceCursor, player);
    const shell::Shot answer =
        shell::fireAt(deviceCursor.first, deviceCursor.second, player, false);

    const std::string book = press(kLastDocument, 4000) + press(kNextSentence) + press(kFind) +
                             typed("kot") + press(kConfirm, 5000) + press(kBack) + press(kBack);
    const std::string note = test::openMainMenuItem(kNewNoteItem) + typed("test", kTypeMs) +
                             press(kEnter) + typed("ala ma kota", kTypeMs) + press(kSave) +
                             press(kBack);
    std::string game = press(kBattleshipKey, 4000) + pressSlot(KeySlot::kmYes, 600);
    for (int f = 2; f <= water; ++f)
        game += pressSlot(KeySlot::kmNext, 600);
    game += press(' ', 6000) + pressSlot(KeySlot::kmBack, 2000);
    const std::string start =
        "rtc 2024-03-05 09:04:00 2\nbattery mv 4012\nbattery ma 150\n"
        "battery percent 87\nwait 3000\n";
    const std::string keys = start + book + note + game;
    // In the main menu until just past the alarm's minute and its announcement, then off.
    const int waitMs = std::max(kAlarmAfterMs + 10000 - test::scriptMs(keys), 1000);
    const std::string script = keys + "wait " + std::to_string(waitMs) + "\n" + test::switchOff();

    const test::TestDevice aloneDevice{{.imageBookLibrary = true, .testVoice = true}};
    const test::TestDevice busyDevice{{.imageBookLibrary = true, .testVoice = true}};
    prepare(aloneDevice);
    prepare(busyDevice);
    // Two fresh copies start the same, or nothing below would mean anything.
    ASSERT_EQ(differences(filesUnder(aloneDevice.path()), filesUnder(busyDevice.path())), Texts{});

    const Outcome alone = run(aloneDevice, script);
    Outcome busy;
    {
        const BusyLoops loops(kBusyLoops);
        ASSERT_EQ(loops.running(), static_cast<std::size_t>(kBusyLoops));
        busy = run(busyDevice, script);
    }

    // The scenario did each of its steps.
    ASSERT_EQ(alone.run.program.status, kPowerLatchExit) << alone.run.program.err;
    const Texts said = heard(alone.run.transcript);
    std::string all;
    for (const std::string& text : said)
        all += text + " | ";
    // The book: read from its start, moved by a sentence, searched, left.
    EXPECT_TRUE(inOrder(said, {"m134.", "m397.", "m399.", "kot Filemon.", kMainMenu})) << all;
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& t) {
        return t.rfind("Zdanie numer ", 0) == 0;
    })) << all;
    // The note: named, typed, saved, left.
    EXPECT_TRUE(
        inOrder(said, {test::mainMenuLine(kNewNoteItem), "m0.", "m11.", "ka", "m39.", kMainMenu}))
        << all;
    EXPECT_EQ(aloneDevice.root().readFile("FlashDisk/Notes/test.txt"),
              test::utf16File(u"ala ma kota"));
    // The game: started, the shot missed, the device's answer.
    Texts shot = {"cue syrena.wav", "m691.", "m687.", "m689."};
    if (water > 1)
        shot.push_back(cellName(water, 1));  // the cursor moved there from a 1
    shot.insert(shot.end(),
                {"cue strzal.wav", "cue nietrafiony.wav", "m690.",
                 cellName(deviceCursor.first, deviceCursor.second), "cue strzal.wav",
                 answer == shell::Shot::Missed ? "cue nietrafiony.wav" : "cue trafiony.wav"});
    EXPECT_TRUE(inOrder(said, shot)) << all;
    // The alarm: the event said at start-up, then announced with its cue after the game.
    EXPECT_TRUE(inOrder(said, {"m50 7 Dentysta", "m134.", "cue syrena.wav", "m50 7 Dentysta",
                               "cue terminarz.wav", "m121."}))
        << all;
    EXPECT_EQ(std::count(said.begin(), said.end(), "m50 7 Dentysta"), 2) << all;
    EXPECT_EQ(std::count(said.begin(), said.end(), "cue terminarz.wav"), 1) << all;

    // The same device events beside the busy loops: the transcript, then every file.
    EXPECT_EQ(busy.run.program.status, alone.run.program.status) << busy.run.program.err;
    const std::string transcript = ".run/transcript.txt";
    ASSERT_GT(alone.files.count(transcript), 0u);
    ASSERT_GT(busy.files.count(transcript), 0u);
    EXPECT_EQ(firstDifference(alone.files.at(transcript), busy.files.at(transcript)), "");
    const Texts differ = differences(alone.files, busy.files);
    EXPECT_TRUE(differ.empty()) << testing::PrintToString(differ);
    EXPECT_GT(alone.files.count(".run/board.log"), 0u);
    EXPECT_GT(alone.files.count(".run/serial.log"), 0u);
}

}  // namespace
