// The whole-device test root: a copy of the image with the doubles put in. The language
// generator (make-test-language) writes its folder over the copy when a test asks for it.

#include "tests/device/test_device.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "drivers/keyboard/keyboard_core.h"
#include "tests/support/child_process.h"
#include "tests/support/text_lines.h"

namespace test {

namespace fs = std::filesystem;

namespace {
// Builds a device root from the image, runs the harness on it and turns the files it leaves into
// results. The constructor copies the image first, then replaces libraries and generates the
// language folder over that copy. A harness run works inside the same root, so changes to
// libraries or the Braille table count only for runs started after them.
constexpr char kInstallFolder[] = "FlashDisk/Vondrel";
}  // namespace

std::string deviceImagePath() {
    return DEVICE_IMAGE;
}

std::string doublePath(const std::string& relative) {
    return std::string(DOUBLES_DIR) + "/" + relative;
}

TestDevice::TestDevice(const Setup& setup) {
    // This copy has to come first: run after the replacements, it would overwrite the doubles with
    // the image's libraries.
    fs::copy(deviceImagePath(), m_root.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!setup.imageBookLibrary)
        replaceLibrary("Faroven", doublePath("libFaroven.so"));
    if (!setup.imageMp3Engine)
        replaceLibrary("Tamblo", doublePath("libTamblo.so"));
    if (setup.languageFolder)
        makeLanguageFolder(setup.testVoice);
}

std::string TestDevice::library(const std::string& name) const {
    return m_root.host(std::string(kInstallFolder) + "/lib" + name + ".so");
}

void TestDevice::removeLibrary(const std::string& name) const {
    fs::remove(library(name));
}

void TestDevice::replaceLibrary(const std::string& name, const std::string& hostFile) const {
    if (!fs::exists(hostFile))
        throw std::runtime_error("no such double: " + hostFile);
    // The copied image may already hold this library, and without overwrite_existing copy_file
    // would then fail.
    fs::copy_file(hostFile, library(name), fs::copy_options::overwrite_existing);
}

// The language folder the shell's start-up reads (messages, menus, key map) comes from
// tools/make-test-language; it runs here, over the copy, once that tool is built.
void TestDevice::makeLanguageFolder(bool testVoice) const {
    std::vector<std::string> command = {MAKE_TEST_LANGUAGE, "--root", m_root.path()};
    if (testVoice)
        command.push_back("--test-voice");
    const ProgramRun run = runProgram(command, m_root.path());
    // Throwing out of the constructor keeps a test from starting on a device with a half-made
    // language folder.
    if (run.status != 0)
        throw std::runtime_error("make-test-language failed (" + std::to_string(run.status) +
                                 "): " + run.err);
}

std::string chordKeys(uint16_t code) {
    std::string keys;
    const struct {
        uint16_t bit;
        const char* name;
    } kExtra[] = {{0x1000, "x1000 "}, {0x4000, "x4000 "}, {0x8000, "x8000 "}};
    // Each name brings its own trailing space, so 0x5000 alone gives "x1000 x4000 ".
    for (const auto& extra : kExtra)
        if (code & extra.bit)
            keys += extra.name;
    for (int dot = 0; dot < 8; ++dot)
        if (code & gorsen::kDotBits[dot])
            keys += static_cast<char>('1' + dot);
    return keys;
}

std::string mapChord(const TestDevice& device, uint16_t code, const std::string& dots) {
    // Room for '#', four hex digits, up to eight dots, CR LF and the final zero: 1 + 4 + 8 + 2 + 1
    // = 16.
    char record[16];
    std::snprintf(record, sizeof record, "#%04X%s\r\n", code, dots.c_str());
    const std::string table = "FlashDisk/Vondrel/Languages/Polish/braille_table.vdl";
    device.root().writeFile(table, device.root().readFile(table) + record);
    return dots;
}

bool hostHasACoreToSpare() {
    double load = 0;
    // Both failures answer false: getloadavg returns -1, or the core count is unknown and reads as
    // 0, which no load is below.
    return ::getloadavg(&load, 1) == 1 && load < std::thread::hardware_concurrency();
}

std::vector<std::string> spokenTexts(const std::string& transcriptPath) {
    std::vector<std::string> spoken;
    std::ifstream in(transcriptPath);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("say\t", 0) != 0)
            continue;
        std::string text = line.substr(line.rfind('\t') + 1);
        // The transcript spells the CR as two characters, a backslash and an r, so both are cut.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
            text.resize(text.size() - 2);
        spoken.push_back(text);
    }
    return spoken;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    ::setenv(name, value.c_str(), 1);
}

// The variable is removed, not set back to an earlier value. The name was kept as a pointer, so
// its text must outlive this object.
ScopedEnv::~ScopedEnv() {
    ::unsetenv(m_name);
}

HarnessRun runHarness(const TestDevice& device, const std::string& harness,
                      const std::vector<std::string>& args, const std::string& keyScript,
                      int timeoutMs) {
    const std::string folder = device.path() + "/.run";
    fs::create_directories(folder);
    const std::string transcript = folder + "/transcript.txt";
    fs::remove(transcript);  // the transcript is appended to
    std::vector<std::string> command = {harness, "--root", device.path()};
    if (!keyScript.empty()) {
        const std::string keys = folder + "/keys.keys";
        // The temporary stream closes at the end of this statement, so the script is written
        // before the program starts.
        std::ofstream(keys) << keyScript;
        command.insert(command.end(), {"--keys", keys});
    }
    command.insert(command.end(),
                   {"--transcript", transcript, "--time-scale", "20", "--audio", "null:paced"});
    // The caller's arguments go last, so a repeated option such as --time-scale follows the
    // default it is meant to replace.
    command.insert(command.end(), args.begin(), args.end());
    HarnessRun run;
    run.program = runProgram(command, folder, timeoutMs);
    run.spoken = spokenTexts(transcript);
    run.transcript = lines(readHostFile(transcript));
    return run;
}

}  // namespace test
