// bench_app_keys: the applications' answers to their keys on a test root with the test voice, at
// time scale 1 (meaningful in the Release build), each from the key's release (the board log) to
// the first buffer the voice writes after it (the sink's event log), or to the device event the
// key ends in:
// - the notes editor on a 1 MB note: a typed letter's echo, the save key to its message, the
//   position key to its report (20 each), the typed name's Enter to the opened message (10),
//   and the silences between say-all's pieces: from the last buffer of one done (its last
//   sample played) to the first buffer of the next written, the longest over 12 s of reading;
// - the file manager beside a folder of 10,000 files: entering it and the next step (20 each);
// - the scheduler's key to its first spoken event, over a day of five events (20);
// - the phone key with no call to its prompt, the phone paired and in range (10);
// - a key during a note of the tone synthesiser to the tone device's reset (20 runs);
// - the WAV editor on a one-hour 16 kHz mono recording: the CPU share of playing over 10 s, the
//   play key stopping playback (to the player's reset), a cut and an undo to their messages.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/median.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using Stamps = std::vector<double>;
using test::press;

constexpr int kSamples = 20;
constexpr int kPhoneSamples = 10;
// Default key-map codes.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kEnter = 0x05;
constexpr uint16_t kParent = 0x9D;
constexpr uint16_t kSave = 0x13;
constexpr uint16_t kPosition = 0xF7;
constexpr uint16_t kDocumentStart = 0x0C;
constexpr uint16_t kSayAll = 0xED;
constexpr uint16_t kScheduler = 0x77;
constexpr uint16_t kPhoneKey = 0x802E;
constexpr int kNewNoteItem = 4;
constexpr int kNotesItem = 3;

// A key script whose measured keys are remembered by their place among its presses.
class KeyScript {
public:
    explicit KeyScript(const std::string& start) : m_text(start) {}
    void add(const std::string& keys) { m_text += keys; }
    // Adds keys whose first press is measured under `what`.
    void measure(const std::string& what, const std::string& keys) {
        m_marks.push_back({what, presses()});
        m_text += keys;
    }
    const std::string& text() const { return m_text; }
    // The presses of `what`, from 0.
    std::vector<std::size_t> marks(const std::string& what) const {
        std::vector<std::size_t> out;
        for (const auto& mark : m_marks)
            if (mark.first == what)
                out.push_back(mark.second);
        return out;
    }

private:
    std::size_t presses() const {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = m_text.find("press ", at)) != std::string::npos; ++at)
            if (at == 0 || m_text[at - 1] == '\n')
                ++count;
        return count;
    }

    std::string m_text;
    std::vector<std::pair<std::string, std::size_t>> m_marks;
};

// What one run at scale 1 left: the key releases and the logs' stamps.
struct ScaleOneRun {
    Stamps releases;  // one a press, in order
    std::string events;
    std::string transcript;
    int status = -1;
};

ScaleOneRun runAtScaleOne(const test::TestDevice& device, const std::string& program,
                          const std::string& script, const std::vector<std::string>& tail) {
    const std::string folder = device.path() + "/.run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string keys = folder + "/bench.keys", board = folder + "/board.log";
    const std::string audio = folder + "/audio", transcript = folder + "/transcript.txt";
    std::ofstream(keys) << script;
    std::vector<std::string> command = {
        program,  "--root",       device.path(), "--time-scale", "1",
        "--keys", keys,           "--audio",     "wav:" + audio, "--board-log",
        board,    "--transcript", transcript};
    command.insert(command.end(), tail.begin(), tail.end());
    const test::ProgramRun ran = test::runProgram(command, folder, 600000);
    ScaleOneRun run;
    run.status = ran.status;
    if (ran.status != 0 && ran.status != 3)
        std::fprintf(stderr, "%s ended with %d: %s\n", program.c_str(), ran.status,
                     ran.err.c_str());
    // The board log's first "keys up" is the board's start; press n is release n + 1.
    const Stamps all = test::stampsWith(test::readHostFile(board), " keys up");
    run.releases.assign(all.begin() + std::min<std::size_t>(1, all.size()), all.end());
    run.events = test::readHostFile(audio + "/audio-events.log");
    run.transcript = test::readHostFile(transcript);
    return run;
}

// The stamps of the buffers written to the voices' outputs.
Stamps voiceWrites(const ScaleOneRun& run) {
    Stamps out;
    for (const std::string& line : test::linesWith(run.events, " write buffer="))
        if (line.find(" waveout") != std::string::npos)
            out.push_back(std::atof(line.c_str()));
    return out;
}

// For each marked press, the time from its release to the first of `events` after it.
Stamps delays(const ScaleOneRun& run, const std::vector<std::size_t>& presses,
              const Stamps& events) {
    Stamps out;
    for (const std::size_t press : presses) {
        if (press >= run.releases.size())
            continue;
        const double key = run.releases[press];
        const auto next = std::upper_bound(events.begin(), events.end(), key);
        if (next != events.end())
            out.push_back(*next - key);
    }
    return out;
}

// The silences on each voice output between `from` and `to`: from the moment its last queued
// buffer is done to its next write.
Stamps silences(const std::string& events, double from, double to) {
    std::map<std::string, int> queued;
    std::map<std::string, double> idleSince;
    Stamps out;
    for (const std::string& line : test::lines(events)) {
        const std::size_t at = line.find(" waveout");
        if (at == std::string::npos)
            continue;
        const std::size_t end = line.find(' ', at + 1);
        const std::string device = line.substr(at + 1, end - at - 1);
        const double ms = std::atof(line.c_str());
        if (line.find(" write buffer=", end) == end) {
            if (queued[device] == 0 && idleSince.count(device) && idleSince[device] >= from &&
                ms <= to)
                out.push_back(ms - idleSince[device]);
            ++queued[device];
        } else if (line.find(" done buffer=", end) == end && queued[device] > 0) {
            if (--queued[device] == 0)
                idleSince[device] = ms;
        }
    }
    return out;
}

bool g_whole = true;

void report(const char* what, const Stamps& delays, std::size_t wanted) {
    std::printf("%s: median %.1f ms, longest %.1f ms, %zu samples\n", what, test::median(delays),
                delays.empty() ? -1.0 : *std::max_element(delays.begin(), delays.end()),
                delays.size());
    g_whole = g_whole && delays.size() == wanted;
}

std::vector<std::string> orlamEnd(const std::string& script) {
    return test::endWhenScriptDone(script, 30000);
}

void notesEditor() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    // 1 MB of UTF-16: sentences in lines of about 80 characters.
    std::u16string text;
    while (text.size() * 2 < 1000000)
        text += u"Ala ma kota, a kot ma Al\u0119 i psa. Pies jest du\u017Cy i lubi spacery.\r\n";
    device.root().writeFile("FlashDisk/Notes/big.txt", test::utf16File(text));
    const std::string name = test::typed("big", 600);
    KeyScript script(std::string(test::kEverydayStart) + "wait 3000\n");
    script.add(test::openMainMenuItem(kNewNoteItem) + name);
    script.measure("open", press(kEnter, 3000));
    for (int i = 0; i < kSamples; ++i) {
        script.measure("echo", test::typed("a", 1000));
        script.measure("save", press(kSave, 1200));
        script.measure("position", press(kPosition, 1200));
    }
    script.add(press(kDocumentStart, 1500));
    script.measure("say all", press(kSayAll, 12000));
    script.measure("say all end", press(kNext, 2000));
    for (int i = 1; i < kSamples / 2; ++i) {
        script.add(press(kBack, 1500) + press(kSpace, 1200) + name);
        script.measure("open", press(kEnter, 3000));
    }
    script.add(press(kBack, 2000));
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, script.text(), orlamEnd(script.text()));
    const Stamps writes = voiceWrites(run);
    report("notes editor, a typed letter to its echo", delays(run, script.marks("echo"), writes),
           kSamples);
    report("notes editor, 1 MB note saved to message 39", delays(run, script.marks("save"), writes),
           kSamples);
    report("notes editor, the position key to its report",
           delays(run, script.marks("position"), writes), kSamples);
    report("notes editor, 1 MB note opened, Enter to message 11",
           delays(run, script.marks("open"), writes), kSamples / 2);
    // Say-all keeps its output fed: a silence is a time the output stood with every buffer
    // played and none queued. The figure is the longest (0 when it never stood).
    const std::size_t from = script.marks("say all").front(),
                      to = script.marks("say all end").front();
    Stamps gaps;
    std::size_t spoken = 0;
    if (to < run.releases.size()) {
        gaps = silences(run.events, run.releases[from], run.releases[to]);
        for (const double write : writes)
            spoken += write > run.releases[from] && write < run.releases[to] ? 1 : 0;
    }
    std::printf(
        "notes editor, say-all's output idle between pieces: longest %.1f ms, %zu silences "
        "in %zu buffers\n",
        gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()), gaps.size(), spoken);
    g_whole = g_whole && spoken > 0;
}

void fileManager() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().makeFolder("FlashDisk/Notes/Duzy");
    const std::string folder = device.root().host("FlashDisk/Notes/Duzy");
    char fileName[32];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(fileName, sizeof fileName, "/plik%05d.txt", i);
        std::ofstream(folder + fileName) << "tekst " << i << "\r\n";
    }
    KeyScript script(std::string(test::kEverydayStart) + "wait 3000\n");
    script.add(test::presses(kNext, kNotesItem, 1500) + press(kSpace, 2000));
    for (int i = 0; i < kSamples; ++i) {
        script.measure("enter", press(kSpace, 2000));
        script.measure("step", press(kNext, 1500));
        script.add(press(kParent, 2000));
    }
    script.add(press(kBack, 2000));
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, script.text(), orlamEnd(script.text()));
    const Stamps writes = voiceWrites(run);
    report("file manager, entering a folder of 10,000 files",
           delays(run, script.marks("enter"), writes), kSamples);
    report("file manager, a step in that folder", delays(run, script.marks("step"), writes),
           kSamples);
}

// One scheduler record: hour, minute, lead, kind, the text and zeros to 560 bytes.
std::string eventRecord(int hour, int minute, int lead, const std::string& text) {
    std::string bytes;
    auto unit = [&bytes](int value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    for (int field : {hour, minute, lead, 0})
        unit(field);
    for (char c : text)
        unit(static_cast<unsigned char>(c));
    bytes.resize(560, '\0');
    return bytes;
}

void scheduler() {
    const test::TestDevice device{{.testVoice = true}};
    // The idle limit off: the device never sleeps through the run.
    device.root().writeFile(test::kParameterFile, test::testParametersWith(13, "900"));
    std::string day;
    for (int i = 0; i < 5; ++i)
        day += eventRecord(12 + i, 15, 10, "Spotkanie " + std::to_string(i + 1));
    device.root().writeFile("FlashDisk/Vondrel_parametry/wydarzenia/202403205.vdl", day);
    KeyScript script(std::string(test::kEverydayStart) + "wait 3000\n");
    for (int i = 0; i < kSamples; ++i) {
        script.measure("scheduler", press(kScheduler, 2000));
        script.add(press(kBack, 1500));
    }
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, script.text(), orlamEnd(script.text()));
    report("scheduler, its key to the first spoken event",
           delays(run, script.marks("scheduler"), voiceWrites(run)), kSamples);
    if (run.transcript.find("Spotkanie 1") == std::string::npos)
        std::printf("scheduler: the day's first event was never said\n");
}

constexpr char kPhone[] = "00:1a:7d:00:00:01";

void phoneKey() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().writeFile("FlashDisk/Vondrel_parametry/bluetooth_dev.vdl",
                            test::phoneSlotTable(kPhone));
    // The boot, the module's set-up and the phone reconnected, then the key with no call: its
    // prompt, left with nothing typed.
    KeyScript script(std::string(test::kEverydayStart) + "bt device " + kPhone +
                     " hfp Telefon\nwait 15000\n");
    // The prompt may wait on the module's answer: each key has 6 s to be answered and left.
    for (int i = 0; i < kPhoneSamples; ++i) {
        script.measure("phone", press(kPhoneKey, 6000));
        script.add(test::pressSlot(shell::KeySlot::kmConfirm, 1500));
    }
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, script.text(), orlamEnd(script.text()));
    report("phone key to its prompt", delays(run, script.marks("phone"), voiceWrites(run)),
           kPhoneSamples);
    if (run.transcript.find("m547.") == std::string::npos)
        std::printf("phone: the dial prompt (m547) was never said\n");
}

void toneKey() {
    const test::TestDevice device;
    Stamps all;
    for (int i = 0; i < kSamples; ++i) {
        const std::string script = "wait 300\npress " + test::chordKeys('x') + "\n";
        const ScaleOneRun run = runAtScaleOne(device, SHELL_HARNESS, script, {"tone", "0", "2000"});
        const Stamps resets = test::stampsWith(run.events, " reset returned=");
        const Stamps one = delays(run, {0}, resets);
        all.insert(all.end(), one.begin(), one.end());
    }
    report("tone, a key during a note to the device's reset", all, kSamples);
}

// A 16-bit mono WAV of `seconds` at 16 kHz: a quiet saw, so no frame is silence.
std::string hourRecording(int seconds) {
    constexpr uint32_t kRate = 16000;
    const uint32_t dataBytes = seconds * kRate * 2;
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    const auto u32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto u16 = [&bytes](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes / 2; ++i)
        u16(static_cast<uint16_t>((i % 200) * 40));
    return bytes;
}

void wavEditor() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().makeFolder("FlashDisk/Rec");
    device.root().writeFile("FlashDisk/Rec/x.wav", hourRecording(3600));
    constexpr uint16_t kSelectionStart = 0xDF, kSelectionEnd = 0xF6, kCut = 0x18, kUndo = 0xCF;
    // The first 14 s play from the start (the CPU window), then the play key stops and starts.
    KeyScript script("wait 14000\n");
    script.measure("stop", press(kSpace, 800));
    for (int i = 1; i < kSamples; ++i) {
        script.add(press(kSpace, 800));
        script.measure("stop", press(kSpace, 800));
    }
    for (int i = 0; i < kSamples / 2; ++i) {
        script.add(press(kSelectionStart, 800) + press(kNext, 800) + press(kSelectionEnd, 800));
        script.measure("edit", press(kCut, 800));
        script.measure("edit", press(kUndo, 800));
    }
    script.add(press(kBack, 1500) + press(kBack, 1500));

    const std::string folder = device.path() + "/.run";
    fs::create_directories(folder);
    const std::string keys = folder + "/bench.keys", board = folder + "/board.log";
    const std::string audio = folder + "/audio";
    std::ofstream(keys) << script.text();
    test::RunningProgram program(
        {SHELL_HARNESS, "--root", device.path(), "--time-scale", "1", "--keys", keys, "--audio",
         "wav:" + audio, "--board-log", board, "app", "wavplayer", "\\FlashDisk\\Rec\\", "x.wav"},
        folder);
    // Once the recording plays, 10 s of the process's CPU.
    double share = -1;
    for (int waited = 0; waited < 30000; waited += 10) {
        if (test::readHostFile(audio + "/audio-events.log").find(" open rate=16000 ") !=
            std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double before = test::processCpuMs(program.pid());
            std::this_thread::sleep_for(std::chrono::seconds(10));
            share = (test::processCpuMs(program.pid()) - before) / 100.0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const test::ProgramRun ran = program.finish(600000);
    if (ran.status != 0)
        std::fprintf(stderr, "app wavplayer ended with %d: %s\n", ran.status, ran.err.c_str());
    ScaleOneRun run;
    const Stamps all = test::stampsWith(test::readHostFile(board), " keys up");
    run.releases.assign(all.begin() + std::min<std::size_t>(1, all.size()), all.end());
    run.events = test::readHostFile(audio + "/audio-events.log");
    // The player's devices open at the recording's rate; the voice's at its own.
    std::vector<std::string> player;
    for (const std::string& line : test::linesWith(run.events, " open rate=16000 "))
        player.push_back(
            line.substr(line.find(" waveout") + 1, line.find(" open") - line.find(" waveout") - 1) +
            " ");
    const auto onPlayer = [&player](const std::string& line) {
        return std::any_of(player.begin(), player.end(), [&line](const std::string& name) {
            return line.find(" " + name) != std::string::npos;
        });
    };
    Stamps voice, resets;
    for (const std::string& line : test::lines(run.events)) {
        if (line.find(" waveout") == std::string::npos)
            continue;
        if (onPlayer(line) && line.find(" reset") != std::string::npos)
            resets.push_back(std::atof(line.c_str()));
        else if (!onPlayer(line) && line.find(" write buffer=") != std::string::npos)
            voice.push_back(std::atof(line.c_str()));
    }
    std::printf("WAV player, playing at scale 1: %.2f %% of a core over 10 s\n", share);
    g_whole = g_whole && share >= 0;
    report("WAV player, the play key to the playback's stop",
           delays(run, script.marks("stop"), resets), kSamples);
    report("WAV editor, a cut or an undo to its message", delays(run, script.marks("edit"), voice),
           kSamples);
}

}  // namespace

// With a name (notes, files, scheduler, phone, tone, wav) only that part runs.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const struct {
        const char* name;
        void (*run)();
    } parts[] = {{"notes", notesEditor}, {"files", fileManager}, {"scheduler", scheduler},
                 {"phone", phoneKey},    {"tone", toneKey},      {"wav", wavEditor}};
    for (const auto& part : parts)
        if (only.empty() || only == part.name)
            part.run();
    return g_whole ? 0 : 1;
}
