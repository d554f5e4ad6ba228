// The colour recognizer's key loop over scripted keys, a fake sensor and recording speech: the
// menu mode, the help, the diagnostic flag and the full table of 600 colours.

#include "shell/tools/colour_tester.h"

#include <gtest/gtest.h>

#include <VStrings>

#include <string>
#include <vector>

#include "shell/core/key_names.h"
#include "shell/core/shell_state.h"
#include "shell/tools/colour_files.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace shell;
using Texts = std::vector<std::string>;

constexpr char kTable[] = "FlashDisk/Lang/colors.ini";
constexpr char kNames[] = "FlashDisk/Lang/colors_names.vdl";
constexpr int kMeasure = 'a';
// The sensor's channels: shares 75, 5 and 20, brightness 1333; the table's record 3.
constexpr int kRed = 3000, kGreen = 200, kBlue = 800;
const std::string kGrey = "OLM0000\t33.00\t33.00\t34.00\t 500\r\n";
const std::string kViolet = "OLM0000\t75.00\t5.00\t20.00\t1333\r\n";

int slot(KeySlot s) {
    return test::entryKey(static_cast<int>(s));
}

void fakeSensor(int, int* red, int* green, int* blue) {
    *red = kRed;
    *green = kGreen;
    *blue = kBlue;
}

// Says which text a message line came from: the colour menu, the names or the comments.
int sayLine(SpeechStreamInfo*, const char16_t* text, unsigned short n) {
    const ShellState& s = shellState();
    const char* from = text == s.menuTexts.colorMenu.get() ? "menu "
                       : text == colourState().names.get() ? "name "
                                                           : "message ";
    test::g_app.spoken.push_back(from + std::to_string(n));
    return 1;
}

// A table of `count` lines, record 3 the sensor's colour, and as many names.
std::string tableOf(int count) {
    std::string table;
    for (int i = 0; i < count; ++i)
        table += i == 3 ? kViolet : kGrey;
    return table;
}
std::string namesOf(int count) {
    std::u16string names = u"\xFEFF";
    for (int i = 0; i < count; ++i)
        names += u"#0000\tszary.\r\n";
    return utf16ToUtf16le(names);
}

class ColourTester : public testing::Test {
protected:
    ColourTester() {
        root.makeFolder("FlashDisk/Lang/Pomoc");
        ShellState& s = shellState();
        s.speech.languageFolder = u"\\FlashDisk\\Lang\\";
        s.boundFunctions.keyboard.RGB_get = fakeSensor;
        s.boundFunctions.speech.przeczytaj_komentarz = sayLine;
        s.menuTexts.colorMenu =
            test::makeMessageText(u"teach\r\ntolerance\r\ncompare\r\nlist\r\nhelp\r\n");
        s.neighbours.applications.runHelpViewer = [] {
            const Parameters& p = shellState().parameters;
            test::g_app.spoken.push_back("help " + utf16ToUtf8(p.currentFolder.data()) + "|" +
                                         utf16ToUtf8(p.currentFileName.data()));
        };
        colourState() = ColourState{};
    }
    ~ColourTester() override {
        shellState().menuTexts.colorMenu.reset();
        colourState() = ColourState{};
    }
    void put(int records) const {
        root.writeFile(kTable, tableOf(records));
        root.writeFile(kNames, namesOf(records));
    }
    Texts run(std::initializer_list<int> keys) const {
        test::g_app.keys.assign(keys);
        runColourTester();
        return test::g_app.spoken;
    }

    test::TempDeviceRoot root;
    test::AppFakesScope fakes;
};

TEST_F(ColourTester, TheMenuMovesWithWrapRunsItsItemsAndBackMeasures) {
    put(kFactoryColours);
    const int next = slot(KeySlot::kmNext), previous = slot(KeySlot::kmPrevious);
    const int menu = slot(KeySlot::kmMenu);
    const Texts spoken = run({menu, previous, ' ', next, next, next, next, slot(KeySlot::kmConfirm),
                              slot(KeySlot::kmBack), menu, menu, kMeasure, slot(KeySlot::kmBack)});
    const std::string help = "help \\FlashDisk\\Lang\\Pomoc\\|color_test_help.txt";
    // Item 4 (the help), then item 3 (the list: no taught colours), then back measures once;
    // the menu toggled on and off by its key says the item it kept and measures nothing.
    EXPECT_EQ(spoken, (Texts{"message 508", "menu 0", "menu 4", help, "message 508", "menu 0",
                             "menu 1", "menu 2", "menu 3", "message 504", "message 508", "name 3",
                             "menu 3", "name 3"}))
        << testing::PrintToString(spoken);
}

TEST_F(ColourTester, TheHelpKeyShowsTheRecognizersHelp) {
    put(kFactoryColours);
    const Texts spoken = run({slot(KeySlot::kmHelp), slot(KeySlot::kmBack)});
    EXPECT_EQ(spoken, (Texts{"message 508", "help \\FlashDisk\\Lang\\Pomoc\\|color_test_help.txt",
                             "message 508"}))
        << testing::PrintToString(spoken);
}

TEST_F(ColourTester, TheDiagnosticFlagSpeaksTheMeasuredNumbersUntilToggledOff) {
    put(kFactoryColours);
    // A colour nowhere in the table: every tolerance is tried and says its result.
    root.writeFile(kTable,
                   tableOf(kFactoryColours).replace(3 * kGrey.size(), kViolet.size(), kGrey));
    const Texts spoken = run({'d', kMeasure, 'd', kMeasure, slot(KeySlot::kmBack)});
    Texts expected = {"message 508", "text 75.", "text 5.", "text 20.", "text 1333."};
    for (int t = 1; t <= 9; ++t) {
        expected.push_back("text " + std::to_string(t) + ".");
        expected.push_back("text 600.");
    }
    expected.push_back("message 499");
    expected.push_back("message 499");
    EXPECT_EQ(spoken, expected) << testing::PrintToString(spoken);

    // Found at tolerance 1: the numbers, then the tolerance and the record.
    test::g_app.spoken.clear();
    put(kFactoryColours);
    EXPECT_EQ(run({'d', kMeasure, slot(KeySlot::kmBack)}),
              (Texts{"message 508", "text 75.", "text 5.", "text 20.", "text 1333.", "text 1.",
                     "text 3.", "name 3"}));
}

// 620 lines load as 600 records; then teaching asks for the surface but adds nothing, and the
// list shows nothing: no name prompt, no file written.
TEST_F(ColourTester, AFullTableTeachesNothingAndListsNothing) {
    root.writeFile(kTable, tableOf(620));
    root.writeFile(kNames, namesOf(620));
    const Texts spoken = run({'"', kMeasure, 'l', slot(KeySlot::kmBack)});
    EXPECT_EQ(colourState().table.count, kMaxColours);
    EXPECT_EQ(spoken, (Texts{"message 508", "message 502", "message 508", "message 508"}))
        << testing::PrintToString(spoken);
    EXPECT_EQ(root.readFile(kTable), tableOf(620));
    EXPECT_EQ(root.readFile(kNames), namesOf(620));
}

}  // namespace
