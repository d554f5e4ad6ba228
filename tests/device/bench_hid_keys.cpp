// bench_hid_keys: the Bluetooth keyboard in real time on the test folder with the test voice
// (meaningful in the Release build): orlam starts with slot 0's keyboard link to reconnect, then
// the delay from each of 20 keys' release (the board log's "keys up") to its first report on
// the port (the simulated module's "hid" note), median and longest; and shell-harness bt typing
// a 2,000-character note: the device ms a character and the reports the module counted.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/median.h"
#include "tests/support/text_lines.h"

namespace {

constexpr int kKeys = 20;
constexpr int kNoteCharacters = 2000;
constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kRemote[] = "bt device 00:07:80:aa:bb:01 hid Laptop\n";

// Slot 0: the remote in mode 0 and host kind 0 with the HID link ids of a run that ended with
// them up.
std::string keyboardTable() {
    std::string slot = "00:07:80:aa:bb:01";
    slot.resize(52, '\0');
    slot += std::string(
        "\0\0"
        "01"
        "\0\0"
        "\0\0",
        8);
    slot.resize(64, '\0');
    return slot + std::string(8 * 64, '\0');
}

// The device ms of the serial log's module notes that begin with `note`.
std::vector<double> noteStamps(const std::string& log, const std::string& note) {
    std::vector<double> out;
    for (const std::string& line : test::lines(log)) {
        if (line.rfind("= ", 0) != 0)
            continue;
        const std::size_t space = line.find(' ', 2);
        if (space != std::string::npos && line.compare(space + 1, note.size(), note) == 0)
            out.push_back(std::atof(line.c_str() + 2));
    }
    return out;
}

std::vector<double> keyToReport(const test::TestDevice& device) {
    std::string script = std::string(kRemote) + "wait 30000\n";
    for (int i = 0; i < kKeys; ++i)
        script += "press " + test::chordKeys('a') + "\nwait 1000\n";
    script += "press power for 4000\n";
    const std::string board = device.path() + "/.run/board.log";
    const std::string serial = device.path() + "/.run/serial.log";
    const std::string keys = device.path() + "/.run/hid.keys";
    std::ofstream(keys) << script;
    const test::ProgramRun run =
        test::runProgram({ORLAM, "--root", device.path(), "--time-scale", "1", "--keys", keys,
                          "--board-log", board, "--serial-log", serial, "--run-for", "80000"},
                         device.path() + "/.run", 240000);
    if (run.status != 90 && run.status != 3)
        std::fprintf(stderr, "orlam ended with %d: %s\n", run.status, run.err.c_str());
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    const std::vector<double> reports = noteStamps(test::readHostFile(serial), "hid 0 00 04 00");
    if (reports.size() < kKeys)
        std::fprintf(stderr, "%zu releases, %zu reports (orlam ended with %d)\n", releases.size(),
                     reports.size(), run.status);
    std::vector<double> delays;
    for (std::size_t i = 1; i < releases.size() && delays.size() < kKeys; ++i) {
        const auto next = std::lower_bound(reports.begin(), reports.end(), releases[i]);
        if (next != reports.end())
            delays.push_back(*next - releases[i]);
    }
    return delays;
}

// Device ms a character over a typed note, and the key-down reports the module noted.
void typing(const test::TestDevice& device) {
    std::string note;
    for (int i = 0; i < kNoteCharacters; ++i)
        note += static_cast<char>('a' + i % 26);
    device.root().writeFile("FlashDisk/Notes/long.txt", note);
    const std::string serial = device.path() + "/.run/type.log";
    const std::string keys = device.path() + "/.run/type.keys";
    std::ofstream(keys) << kRemote;
    const test::ProgramRun run =
        test::runProgram({SHELL_HARNESS, "--root", device.path(), "--time-scale", "20", "--keys",
                          keys, "--serial-log", serial, "bt", "load", "connect", "0", "type",
                          R"(\\Flashdisk\\Notes\\)", "long.txt"},
                         device.path() + "/.run", 240000);
    const std::string log = test::readHostFile(serial);
    const std::vector<double> typed = noteStamps(log, "typed ");
    if (run.status != 0 || typed.size() < 2) {
        std::fprintf(stderr, "bt type ended with %d (%zu typed): %s\n", run.status, typed.size(),
                     run.err.c_str());
        return;
    }
    std::printf("typing %d characters: %.1f device ms a character, %zu typed on the host\n",
                kNoteCharacters, (typed.back() - typed.front()) / (typed.size() - 1), typed.size());
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    std::filesystem::create_directories(device.path() + "/.run");
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().writeFile(kDevicesFile, keyboardTable());
    const std::vector<double> delays = keyToReport(device);
    std::printf(
        "key to first report: median %.1f ms, longest %.1f ms, %zu keys\n", test::median(delays),
        delays.empty() ? -1.0 : *std::max_element(delays.begin(), delays.end()), delays.size());
    device.root().writeFile(kDevicesFile, keyboardTable());
    typing(device);
    return delays.size() == kKeys ? 0 : 1;
}
