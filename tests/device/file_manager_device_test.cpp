// The file manager driven through orlam as its user drives it: main-menu item 3 opens it in the
// notes folder, keys walk, mark, copy, move, delete and rename; checked on the transcript
// (message N says "mN."), the files on the root and the error log. The chooser runs through
// shell-harness choose.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/files.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::press;
using test::presses;
using Texts = std::vector<std::string>;

constexpr char kStart[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery ma 150\nbattery percent 87\n";
constexpr char kParameterFile[] = "FlashDisk/Vondrel_parametry/parametry.vdl";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr int kAfterScriptMs = 10000;

// Default key-map codes the scripts type.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kAccept = 0x05;
constexpr uint16_t kFirst = 0x0C;
constexpr uint16_t kParent = 0x9D;  // the line editor's backspace too
constexpr uint16_t kMenu = 0x8E;
constexpr uint16_t kCopy = 0x03;
constexpr uint16_t kPaste = 0x16;
constexpr uint16_t kCut = 0x18;
constexpr uint16_t kDelete = 0x04;
constexpr uint16_t kMark = 0xDF;
constexpr uint16_t kRename = 0xB5;
constexpr uint16_t kNewFolder = 0x09;
constexpr uint16_t kSort = 0x3B;
constexpr uint16_t kEntryInfo = 0x39;
constexpr uint16_t kFreeSpace = 0x49;
constexpr uint16_t kHelp = 0x1C;
constexpr int kNotesItem = 3;

std::string openNotes() {
    return presses(kNext, kNotesItem) + press(kSpace);
}

// From the notes folder to the root of the SD card: up to the flash disk's root, up to the
// roots, the next present drive, in.
std::string toSdCard() {
    return presses(kParent, 2) + press(kNext) + press(kSpace);
}

int scriptMs(const std::string& script) {
    int total = 0;
    for (const std::string& line : test::lines(script)) {
        const Texts words = test::splitText(line, ' ');
        if (words.size() == 2 && words[0] == "wait")
            total += std::stoi(words[1]);
        else if (!words.empty() && words[0] == "press")
            total += 120;
    }
    return total;
}

ino_t inodeOf(const std::string& host) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileManagerDevice : public ::testing::Test {
protected:
    FileManagerDevice() {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
        device.root().makeFolder("FlashDisk/Notes/Archiwum");
        device.root().writeFile("FlashDisk/Notes/a.txt", "alfa\r\n");
        device.root().writeFile("FlashDisk/Notes/b.txt", "beta\r\n");
        device.root().writeFile("FlashDisk/Notes/c.wav", std::string(100, 'w'));
        device.root().writeFile("FlashDisk/Notes/h.txt", "hidden");
        device.root().writeFile("SD Card/keep.txt", "k");
        // The device root is this process's platform root too: attributes are set through it.
        EXPECT_TRUE(platform::setFileAttributes(u"\\Flashdisk\\Notes\\h.txt",
                                                platform::kAttributeHidden));
    }

    test::HarnessRun run(const std::string& keys, const std::vector<std::string>& extra = {}) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        std::vector<std::string> args = {"--run-for", std::to_string(scriptMs(script) + kAfterScriptMs),
                                         "--time-scale", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runHarness(device, ORLAM, args, script, 180000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    Texts errors() const { return exists(kErrorLog) ? test::lines(file(kErrorLog)) : Texts{}; }

    const test::TestDevice device{{.testVoice = true}};
};

// Notes holds a folder, three files and a hidden one: the hidden one is never counted.
TEST_F(FileManagerDevice, EntriesAreSaidWithTheirPlaceAndTheFilterAndSortKeepThem) {
    const test::HarnessRun r =
        run(openNotes() + presses(kNext, 4) + press(kFirst) + press(kSpace) + press(kParent) +
            press('b') + press('b') + press(kSort) + presses(kNext, 3) + press(kSpace));
    EXPECT_TRUE(inOrder(r.spoken, {"main_menu 3.", "Archiwum m31   1 m232 4.", "a  txt 2 m232 4.",
                                   "b  txt 3 m232 4.", "c  wav 4 m232 4.", "c  wav 4 m232 4.",
                                   "Archiwum m31   1 m232 4.", "m32.", "Archiwum m31   1 m232 4.",
                                   "b  txt 1 m232 1.", "b  txt 1 m232 1.", "m305.", "m306.",
                                   "m307.", "m308.", "b  txt 1 m232 1."}))
        << testing::PrintToString(r.spoken) << r.program.err;
    for (const std::string& said : r.spoken)
        EXPECT_EQ(said.find("h  txt"), std::string::npos);
}

}  // namespace
