// TestDevice: a throw-away device root holding a copy of the built image (build/device), with
// the test doubles of the book library and the MP3 engine in place of the image's own unless a
// test asks for those. Tests then run programs on it with --root. A device test names the
// programs by SHELL_HARNESS and ORLAM, build-tree paths (tests/support/build_paths.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace test {

// The numbered parameter file of a device root, relative to it.
inline constexpr char kParameterFile[] = "FlashDisk/Vondrel_parametry/parametry.vdl";
// A key script's first lines for a device on a working day with a charged battery.
inline constexpr char kEverydayStart[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery ma 150\nbattery percent 87\n";

class TestDevice {
public:
    struct Setup {
        bool imageBookLibrary = false;  // keep the image's libFaroven.so
        bool imageMp3Engine = false;    // keep the image's libTamblo.so
        bool languageFolder = true;     // run the language generator over the copy
        bool testVoice = false;         // ... with the test voice as the only outside voice
    };

    TestDevice() : TestDevice(Setup{}) {}
    explicit TestDevice(const Setup& setup);

    const TempDeviceRoot& root() const { return m_root; }
    const std::string& path() const { return m_root.path(); }
    // A host path of the install folder, e.g. library("Zeffan") for libZeffan.so.
    std::string library(const std::string& name) const;

    void removeLibrary(const std::string& name) const;
    // Puts a host file (a double or one of its variants) in place of lib<name>.so.
    void replaceLibrary(const std::string& name, const std::string& hostFile) const;

private:
    void makeLanguageFolder(bool testVoice) const;

    TempDeviceRoot m_root;
};

// The key-script keys that type code C on the test language: the dots of chord mask C's low
// byte, after the extra keys of its high bits ("x1000 x4000 x8000").
std::string chordKeys(uint16_t code);

// Maps the chord of `dots` to code C in the device's Polish Braille table (the last record of a
// chord wins, so it overrides the table's own); returns the key-script keys that type it.
std::string mapChord(const TestDevice& device, uint16_t code, const std::string& dots);

// True while the host's load average is below its core count. Beyond it, a process at a high
// time scale can be starved longer than its buffers last; checks that the host kept up with the
// device clock (no overrun, nothing stretched) hold only here.
bool hostHasACoreToSpare();

// One run of the harness program (SHELL_HARNESS of a device test) on the device, time-scaled 20
// with paced null audio: `args` are its command and options; a non-empty key script is given as
// .run/keys.keys. The transcript starts empty; its lines and its say texts come back.
struct HarnessRun {
    ProgramRun program;
    std::vector<std::string> spoken;  // spokenTexts of the transcript
    std::vector<std::string> transcript;
};
HarnessRun runHarness(const TestDevice& device, const std::string& harness,
                      const std::vector<std::string>& args, const std::string& keyScript,
                      int timeoutMs = 60000);

// The texts of a transcript's say lines, in order, each without a final CR.
std::vector<std::string> spokenTexts(const std::string& transcriptPath);

// Sets an environment variable while it lives; the programs a test runs inherit it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
};

// Host paths of the built image and of the doubles (build/tests/doubles/<relative>).
std::string deviceImagePath();
std::string doublePath(const std::string& relative);

}  // namespace test
