// orlam on a generated test root, the book reader as its user reaches it: a document opened
// from the main menu's last-document key and read, moved in, searched and left on the image's
// book library; the key table, number entries, lock and menu over the book library's double
// (its calls in the doubles log). Messages by number ("mN."), files and the saved parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::press;
using test::presses;
using test::typed;
using Texts = std::vector<std::string>;

constexpr char kStart[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery ma 150\nbattery percent 87\n";
constexpr char kParameterFile[] = "FlashDisk/Vondrel_parametry/parametry.vdl";
constexpr char kBookPaths[] = "FlashDisk/Vondrel_parametry/ksiazki.vdl";
constexpr int kPowerLatchExit = 90;
constexpr int kAfterScriptMs = 30000;  // a switch-off ends the run sooner
constexpr std::size_t kBookPathUnits = 130;

// Default key-map codes the scripts type.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kLastDocument = 0x74;  // entry 26 in the main menu
constexpr uint16_t kDaisyBook = 0x0021;   // entry 96 in the main menu
constexpr uint16_t kNextSentence = 0xE1;
constexpr uint16_t kFind = 0x06;
constexpr uint16_t kFindAgain = 0xAA;
constexpr uint16_t kTimeInfo = 0x33;

const char kMainMenu[] = "m172. m238.";  // said each time an application gives the menu back

// ksiazki.vdl: the current folder and file, the last book, the last document's name and folder.
std::string bookPaths(const std::u16string& documentFolder, const std::u16string& documentName) {
    const std::u16string fields[] = {u"\\Flashdisk\\Notes\\", u"*.*", u"", documentName,
                                     documentFolder};
    std::string bytes;
    for (const std::u16string& field : fields)
        for (std::size_t i = 0; i < kBookPathUnits; ++i) {
            const char16_t unit = i < field.size() ? field[i] : u'\0';
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    return bytes;
}

class OrlamBookReader : public ::testing::Test {
protected:
    explicit OrlamBookReader(bool imageLibrary = true)
        : device({.imageBookLibrary = imageLibrary, .testVoice = true}) {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
    }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        return test::runHarness(
            device, ORLAM,
            {"--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
             "20", "--board-log", device.path() + "/.board.log"},
            script, 120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    std::string savedField(std::size_t index) const {
        return test::splitText(file(kParameterFile), ',').at(index);
    }

    const test::TestDevice device;
};

// "A person opens a book": the main menu's last-document key opens a UTF-8 note as a book; it
// is read, moved in by a sentence, searched, its time said, and left for the main menu.
TEST_F(OrlamBookReader, TheLastDocumentIsReadMovedSearchedAndLeft) {
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 40; ++i)
        text += "Zdanie numer " + std::to_string(i) + " stoi tu. ";
    text += "Tu mieszka kot Filemon. Koniec.";
    device.root().writeFile("FlashDisk/Docs/notes.txt", text);
    device.root().writeFile(kBookPaths, bookPaths(u"\\FlashDisk\\Docs\\", u"notes.txt"));
    const test::HarnessRun r =
        run(press(kLastDocument, 4000) + press(kNextSentence) + press(kFindAgain) + press(kFind) +
            typed("kot") + press(kConfirm, 5000) + press(kConfirm) + press(kFind) + typed("pies") +
            press(kConfirm, 5000) + press(kBack) + press(kTimeInfo, 10000) + press(kBack, 6000) +
            test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"Zdanie numer 0 stoi tu.", "m398.", "m397.", "m399.",
                                   "kot Filemon.", "m210.", "m396.", "m220.", "m210."}))
        << testing::PrintToString(r.spoken);
    // The time information: a percentage, then the position, length and what remains, each
    // with its duration; then the main menu, with nothing said on leaving the reader.
    const auto said = std::find(r.spoken.rbegin(), r.spoken.rend(), kMainMenu);
    ASSERT_NE(said, r.spoken.rend()) << testing::PrintToString(r.spoken);
    const Texts tail(said.base() - 5, said.base());
    ASSERT_EQ(tail.size(), 5u);
    const char* const starts[] = {"", "m228. ", "m229. ", "m230. ", kMainMenu};
    for (std::size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(tail[i].rfind(starts[i], 0), 0u) << tail[i];
    EXPECT_NE(tail[0].find(" m124."), std::string::npos) << tail[0];
    EXPECT_FALSE(exists("FlashDisk/Docs/note%.txt")) << "the converted text is deleted";
    EXPECT_TRUE(exists("FlashDisk/Docs/notes.txt"));
    EXPECT_EQ(savedField(0), "3") << "the last book kind: a text";
}

}  // namespace
