// The notes editor driven as its user drives it: orlam on a generated test root, the editor
// reached from the main menu's "new note" item, keys by their built-in codes. Checked on the
// transcript (message N says "mN.", menu line i "<menu> i."), the notes written, the parameters
// saved at the switch-off, the error log and the tone device's writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/peer_listener.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::press;
using test::presses;
using test::typed;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kNotes[] = "FlashDisk/Notes/";
constexpr char kAccepted[] = "FlashDisk/Vondrel/Languages/Polish/accepted_characters.vdl";
constexpr char kWifiNetworks[] = "FlashDisk/Vondrel_parametry/wifi_net.vdl";
constexpr char kVisibleNetworks[] = ".platform/wifi_networks.txt";
constexpr char kBoardLog[] = ".board.log";
constexpr int kPowerLatchExit = 90;
constexpr int kRunLimitExit = 3;
constexpr int kNewNoteItem = 4;
constexpr int kTypeMs = 700;        // between typed characters
constexpr int kShortStepMs = 1500;  // after a key whose answer is short

// Built-in codes of the keys the scripts press.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kEnter = 0x05;
constexpr uint16_t kMenu = 0x8E;
constexpr uint16_t kSave = 0x13;
constexpr uint16_t kDocumentStart = 0x0C;
constexpr uint16_t kDocumentEnd = 0x1F;
constexpr uint16_t kPosition = 0xF7;
constexpr uint16_t kBlockStart = 0xDF;
constexpr uint16_t kBlockEnd = 0xF6;
constexpr uint16_t kNextWord = 0xE0;
constexpr uint16_t kCopy = 0x03;
constexpr uint16_t kPaste = 0x16;
constexpr uint16_t kUndo = 0xCF;
constexpr uint16_t kSayAll = 0xED;
constexpr uint16_t kReadBlock = 0x0D;
constexpr uint16_t kQuickSettings = 0x15;
constexpr uint16_t kNextParagraph = 0xC9;
constexpr uint16_t kGrade = 0x9A;
constexpr uint16_t kHelp = 0x1C;
constexpr uint16_t kSecondDocument = 0x07;
constexpr uint16_t kSearch = 0x06;
constexpr uint16_t kSearchAgain = 0xAA;
constexpr uint16_t kReplace = 0x08;
constexpr uint16_t kInsertDate = 0x17;
constexpr uint16_t kNetworkSend = 0x10;
constexpr uint16_t kCalculate = 0x80;
constexpr uint16_t kLineEnd = 0xD4;
constexpr uint16_t kNextLine = 0xAC;
constexpr uint16_t kVolumeUp = 0x1061;

const char kMainMenu[] = "m172. m238.";

// The editor opened on a note name typed at its prompt.
std::string openNote(const std::string& name) {
    return test::openMainMenuItem(kNewNoteItem) + typed(name, kTypeMs) + press(kEnter);
}
// The same from the main menu the editor gave back, which stays on the new-note item.
std::string reopenNote(const std::string& name) {
    return press(kSpace) + typed(name, kTypeMs) + press(kEnter);
}

// The spoken texts joined, for a failure's message.
std::string joined(const Texts& spoken) {
    std::string all;
    for (const std::string& line : spoken)
        all += line + "|";
    return all;
}

std::string utf16(const std::u16string& text) {
    return test::utf16File(text);
}

class OrlamEditor : public ::testing::Test {
protected:
    OrlamEditor() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys, std::vector<std::string> extra = {}) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(), {"--time-scale", "5"});
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runHarness(device, ORLAM, args, script, 180000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    std::string note(const std::string& name) const { return file(kNotes + name); }
    void writeNote(const std::string& name, const std::u16string& text) const {
        device.root().writeFile(kNotes + name, utf16(text));
    }
    long cues(const test::HarnessRun& r, const std::string& name) const {
        return std::count_if(r.transcript.begin(), r.transcript.end(), [&](const std::string& l) {
            return l.rfind("cue\t", 0) == 0 && l.find(name) != std::string::npos;
        });
    }
    Texts errors(const std::string& word) const {
        return exists(kErrorLog) ? test::linesWith(file(kErrorLog), word) : Texts{};
    }
    Texts savedParameters() const { return test::splitText(file(kParameterFile), ','); }

    const test::TestDevice device{{.testVoice = true}};
};

// On a fresh image: the notes folder is made by the first save.
TEST_F(OrlamEditor, ANewNoteIsNamedTypedEchoedAndSaved) {
    const test::HarnessRun r =
        run(test::openMainMenuItem(kNewNoteItem) + typed("test", kTypeMs) + press(kEnter) +
            typed("ala ma kota", kTypeMs) + press(kEnter, kTypeMs) + typed("psa", kTypeMs) +
            press(kSave) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {test::mainMenuLine(kNewNoteItem), "m0.", "m11.", "m39.", kMainMenu}))
        << testing::PrintToString(r.transcript) << r.program.err;
    EXPECT_EQ(note("test.txt"), utf16(u"ala ma kota\r\npsa"));
    // Each character named on the reading voice as it was typed, in order.
    EXPECT_TRUE(
        inOrder(r.spoken, {"m11.", "a", "el", "a", "odst\u0119p", "em", "a", "odst\u0119p", "ka",
                           "o", "te", "a", "powr\u00F3t karetki", "pe", "es", "a", "m39."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "a"), 5);
}

TEST_F(OrlamEditor, AReopenedNoteReportsCopiesPastesSavesAndUndoes) {
    writeNote("test.txt", u"ala ma kota\r\npsa");
    const test::HarnessRun r =
        run(openNote("test") + press(kDocumentEnd) + press(kPosition) + press(kDocumentStart) +
            press(kBlockStart) + press(kNextWord) + press(kBlockEnd) + press(kCopy) +
            press(kDocumentEnd) + press(kPaste) + press(kSave, 5000) + press(kYes) + press(kUndo) +
            press(kUndo));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m0.", "m11.", "m13.", "psa", "m224. 1 m660. 2 m661. 4", "m12.", "m18.",
                           "m19.", "m20.", "m13.", "m21.", "m2.", "m39.", "m629.", "m631."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(note("test.txt"), utf16(u"ala ma kota\r\npsaala m"));
}

TEST_F(OrlamEditor, LeavingWithChangesAsksAndSavesOnlyWhenTold) {
    writeNote("test.txt", u"ala");
    // 'n' answers no: back to editing, the text intact (the answer types nothing); then yes to
    // both questions.
    const test::HarnessRun saved =
        run(openNote("test") + typed("x", kTypeMs) + press(kBack) + typed("n", kTypeMs) +
            press(kBack) + press(kYes, 5000) + press(kYes));
    ASSERT_EQ(saved.program.status, kRunLimitExit) << saved.program.err;
    EXPECT_TRUE(inOrder(saved.spoken, {"m11.", "iks", "m5.", "m5.", "m2.", kMainMenu}))
        << testing::PrintToString(saved.spoken);
    EXPECT_EQ(note("test.txt"), utf16(u"xala"));

    // Any other key at the overwrite question: nothing written, the unsaved-note flag kept over
    // the switch-off and said at the next start.
    const test::HarnessRun refused = run(openNote("test") + typed("y", kTypeMs) + press(kBack) +
                                         press(kYes, 5000) + press(kNext) + test::switchOff());
    ASSERT_EQ(refused.program.status, kPowerLatchExit) << refused.program.err;
    EXPECT_TRUE(inOrder(refused.spoken, {"m5.", "m2.", kMainMenu}))
        << testing::PrintToString(refused.spoken);
    EXPECT_EQ(note("test.txt"), utf16(u"xala"));
    EXPECT_EQ(savedParameters().at(24), "1");
    const test::HarnessRun next = run("wait 3000\n");
    EXPECT_NE(std::find(next.spoken.begin(), next.spoken.end(), "m487."), next.spoken.end())
        << testing::PrintToString(next.spoken);
}

TEST_F(OrlamEditor, APowerOffWritesAFreshCopyAndLeavesTheNoteAlone) {
    // Idle limit 5: with no key the device goes to sleep a few seconds after the typing.
    device.root().writeFile(kParameterFile, test::testParametersWith(13, "5"));
    writeNote("test.txt", u"ala");
    const test::HarnessRun first = run(openNote("test") + typed("x", kTypeMs) + "wait 12000\n");
    ASSERT_EQ(first.program.status, kRunLimitExit) << first.program.err;
    EXPECT_EQ(note("test.txt"), utf16(u"ala"));
    EXPECT_EQ(note("kopia-test.txt"), utf16(u"xala"));

    const test::HarnessRun second = run(openNote("test") + typed("y", kTypeMs) + "wait 12000\n");
    ASSERT_EQ(second.program.status, kRunLimitExit) << second.program.err;
    EXPECT_EQ(note("kopia-test.txt"), utf16(u"xala"));  // the earlier copy kept
    EXPECT_EQ(note("kopia2-test.txt"), utf16(u"yala"));
    EXPECT_EQ(note("test.txt"), utf16(u"ala"));
}

// A note in UTF-16 big-endian reads as its text, and is saved as the device writes its notes.
TEST_F(OrlamEditor, ABigEndianNoteReadsAsItsTextAndIsSavedAsTheDevicesOwn) {
    std::string bigEndian = "\xFE\xFF";
    for (char16_t c : std::u16string(u"za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105\r\npsa")) {
        bigEndian.push_back(static_cast<char>(c >> 8));
        bigEndian.push_back(static_cast<char>(c & 0xFF));
    }
    device.root().writeFile(std::string(kNotes) + "test.txt", bigEndian);
    const test::HarnessRun r = run(openNote("test") + press(kSayAll, 8000) + press(kDocumentEnd) +
                                   typed("x", kTypeMs) + press(kSave, 5000) + press(kYes));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const std::string said = joined(r.spoken);
    EXPECT_NE(said.find("za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"), std::string::npos)
        << said;
    EXPECT_NE(said.find("psa"), std::string::npos) << said;
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m2.", "m39."})) << said;
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m1."), 0) << said;
    EXPECT_EQ(note("test.txt"), utf16(u"za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105\r\npsax"));
}

// A note whose last byte was no text (an odd UTF-16 file): saving over it says first that the
// file could not be read (message 1) and takes only a yes; a power-off leaves it as it was and
// keeps the typing in a copy.
TEST_F(OrlamEditor, ANoteReadInPartIsNeverSavedOverWithoutAYes) {
    device.root().writeFile(kParameterFile, test::testParametersWith(13, "5"));
    const std::string odd = utf16(u"ala") + "x";
    device.root().writeFile(std::string(kNotes) + "test.txt", odd);
    const test::HarnessRun refused = run(openNote("test") + typed("y", kTypeMs) +
                                         press(kSave, 3000) + typed("n", kTypeMs) + "wait 12000\n");
    ASSERT_EQ(refused.program.status, kRunLimitExit) << refused.program.err;
    EXPECT_TRUE(inOrder(refused.spoken, {"m11.", "m1.", "m2."}))
        << testing::PrintToString(refused.spoken);
    EXPECT_EQ(note("test.txt"), odd);
    EXPECT_EQ(note("kopia-test.txt"), utf16(u"yala"));

    device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
    const test::HarnessRun agreed =
        run(openNote("test") + typed("z", kTypeMs) + press(kSave, 5000) + press(kYes));
    ASSERT_EQ(agreed.program.status, kRunLimitExit) << agreed.program.err;
    EXPECT_TRUE(inOrder(agreed.spoken, {"m11.", "m1.", "m2.", "m39."}))
        << testing::PrintToString(agreed.spoken);
    EXPECT_EQ(note("test.txt"), utf16(u"zala"));
}

TEST_F(OrlamEditor, SayAllReadsTheWordsAndABlankBlockOnlySounds) {
    writeNote("test.txt", u"ala ma kota\r\npsa");
    writeNote("blank.txt", u"   \r\n  ");
    const test::HarnessRun all = run(openNote("test") + press(kSayAll, 8000));
    ASSERT_EQ(all.program.status, kRunLimitExit) << all.program.err;
    std::string said;
    for (const std::string& s : all.spoken)
        said += s + " ";
    EXPECT_NE(said.find("ala ma kota psa"), std::string::npos) << said;

    // A long text: a key stops the reading and moves on from where it got to.
    std::u16string longText;
    for (int i = 0; i < 100; ++i)
        longText += u"ala ma kota ";
    writeNote("long.txt", longText);
    const test::HarnessRun stopped =
        run(openNote("long") + press(kSayAll, 2000) + press(kNext, 6000));
    ASSERT_EQ(stopped.program.status, kRunLimitExit) << stopped.program.err;
    std::string heard;
    for (const std::string& s : stopped.spoken)
        heard += s + " ";
    std::size_t kota = 0;
    for (std::size_t at = heard.find("kota"); at != std::string::npos;
         at = heard.find("kota", at + 1))
        ++kota;
    EXPECT_GT(kota, 0u) << heard;
    EXPECT_LT(kota, 100u) << heard;

    const test::HarnessRun r = run(openNote("blank") + press(kBlockStart) + press(kDocumentEnd) +
                                   press(kBlockEnd) + press(kReadBlock));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_EQ(cues(r, "puste_pole.wav"), 1);
    // After the empty-field sound nothing more is said.
    const auto sound = std::find_if(
        r.transcript.begin(), r.transcript.end(),
        [](const std::string& l) { return l.find("puste_pole.wav") != std::string::npos; });
    ASSERT_NE(sound, r.transcript.end());
    EXPECT_EQ(std::count_if(sound, r.transcript.end(),
                            [](const std::string& l) { return l.rfind("say\t", 0) == 0; }),
              0);
}

TEST_F(OrlamEditor, TheMenuGoesRoundClosesAndSaves) {
    const test::HarnessRun r =
        run(openNote("nowa") + typed("a", kTypeMs) + press(kMenu) + press(kNext) +
            presses(kPrevious, 2) + press(kBack) + press(kMenu) + press(kSpace, 5000));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "editor_menu 0.", "editor_menu 1.", "editor_menu 0.",
                                   "editor_menu 21.", "m237.", "editor_menu 0.", "m39."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(note("nowa.txt"), utf16(u"a"));
}

TEST_F(OrlamEditor, QuickSettingsSetTheLineLengthAndTheAnglesOption) {
    const std::string length = press(kSpace) + typed("40", kTypeMs) + press(kEnter);
    const test::HarnessRun r =
        run(openNote("q") + press(kQuickSettings) + press(kVolumeUp) + presses(kNext, 4) + length +
            press(kSpace) + typed("0", kTypeMs) + press(kEnter) + press(kSpace) +
            typed("500", kTypeMs) + press(kEnter) + presses(kNext, 3) + press(kSpace) +
            press(kBack) + press(kBack) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(
        r.spoken, {"m246. m23.", "m246. m23.", "m652. 32 .", "m653.", "m652. 40 .", "m653.",
                   "m652. 40 .", "m653.", "m652. 40 .", "m253. m177.", "m253. m176.", "m133."}))
        << testing::PrintToString(r.spoken);
    const Texts saved = savedParameters();
    EXPECT_EQ(saved.at(11), "40");
    EXPECT_EQ(saved.at(10), "1");
}

TEST_F(OrlamEditor, AMusicNotePlaysItsLineAndNamesItsSigns) {
    device.root().writeFile(std::string(kNotes) + "muz.txt", utf16(u"#d/\r\n\u0144\u0119w\r\n"));
    const std::string audio = device.path() + "/.audio";
    const test::HarnessRun r = run(
        openNote("muz") + press(kNextParagraph, 5000) + press(kDocumentStart) + presses(kNext, 2),
        {"--audio", "wav:" + audio});
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m12.", "m467."})) << testing::PrintToString(r.spoken);
    // The tone device: opened for 16-bit mono at 44,100 Hz, one write per quarter note.
    const Texts events = test::lines(file(".audio/audio-events.log"));
    std::string tone;
    for (const std::string& e : events)
        if (e.find(" open rate=44100 bits=16 channels=1") != std::string::npos)
            tone = test::splitText(e, ' ').at(test::splitText(e, ' ').size() - 5);
    ASSERT_FALSE(tone.empty()) << file(".audio/audio-events.log");
    long quarterNotes = 0;
    for (const std::string& e : events)
        if (e.find(tone + " write ") != std::string::npos &&
            e.find("bytes=44100") != std::string::npos)
            ++quarterNotes;
    EXPECT_EQ(quarterNotes, 3) << file(".audio/audio-events.log");
}

TEST_F(OrlamEditor, GradeOneTypesCapitalsAndDigitsAndU) {
    const test::HarnessRun r =
        run(openNote("g") + press(kGrade) + typed("$ala #ab u", kTypeMs) + press(kSave));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m24.", "m39."})) << testing::PrintToString(r.spoken);
    EXPECT_EQ(note("g.txt"), utf16(u"Ala 12 u"));
}

TEST_F(OrlamEditor, HelpThenASecondDocumentChosenInTheFileManager) {
    writeNote("test.txt", u"ala");
    writeNote("b.txt", u"bajka");
    // The chooser lists the notes' folder's .txt files by name without extension, b first.
    const test::HarnessRun r =
        run(openNote("test") + press(kHelp, 8000) + press(kBack, 3000) +
            press(kSecondDocument, 4000) + press(kSpace) + press(kSecondDocument));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m133.", "b.", "m12.", "test  txt."}))
        << testing::PrintToString(r.spoken);
    std::string said;
    for (const std::string& s : r.spoken)
        said += s + "|";
    EXPECT_NE(said.find("Pomoc edytora notatek."), std::string::npos) << said;
    EXPECT_TRUE(errors("chooseFile").empty()) << file(kErrorLog);
    EXPECT_TRUE(errors("not built").empty()) << file(kErrorLog);
}

TEST_F(OrlamEditor, WithoutTheAcceptedCharactersTheEditorDoesNotStart) {
    fs::remove(device.root().host(kAccepted));
    const test::HarnessRun r = run(test::openMainMenuItem(kNewNoteItem));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m0."), 0);
    EXPECT_TRUE(inOrder(r.spoken, {test::mainMenuLine(kNewNoteItem), kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(cues(r, "exclam.wav"), 1);
    EXPECT_EQ(errors("accepted_characters").size(), 1u) << file(kErrorLog);
}

// Search, search again, a replace session of one replacement and one refusal, the date from the
// clock chip, then the note saved on leaving. One run, with short pauses between the keys.
TEST_F(OrlamEditor, SearchReplaceAndTheDateEndInTheSavedNote) {
    writeNote("test.txt", u"Ala ma kota. Kot ma psa.");
    constexpr int kStepMs = 2000;
    const std::string keys =
        openNote("test") + press(kSearch, kStepMs) + typed("kot", kTypeMs) +
        press(kEnter, kStepMs) + press(kSearchAgain, kStepMs) + press(kDocumentStart, kStepMs) +
        press(kReplace, kStepMs) + typed("kot", kTypeMs) + press(kEnter, kStepMs) +
        typed("pies", kTypeMs) + press(kEnter, kStepMs) + press(kYes, kStepMs) +
        press(kBack, kStepMs) + press(kDocumentEnd, kStepMs) + press(kInsertDate, kStepMs) +
        press(kBack) + press(kYes, 5000) + press(kYes);
    const test::HarnessRun r = run(keys, {"--clock", "2024-03-05 09:05:00"});
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    std::string said;
    for (const std::string& line : r.spoken)
        said += line + "|";
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m14.", "m12.", "m14.", "m620.", "m621.", "m622.",
                                   "m621.", "m13.", "m562.", "m5.", "m2.", kMainMenu}))
        << said;
    // The sentences read from each match: search, search again, then the replace session's two.
    const std::size_t first = said.find("kota", said.find("m14."));
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("Kot ma psa", first), std::string::npos) << said;
    EXPECT_NE(said.find("kota", said.find("m620.")), std::string::npos) << said;
    EXPECT_NE(said.find("Kot ma psa", said.find("m622.")), std::string::npos) << said;
    EXPECT_EQ(note("test.txt"), utf16(u"Ala ma piesa. Kot ma psa.5. 3. 2024. "));
    EXPECT_TRUE(errors("not built").empty()) << file(kErrorLog);
}

// The board log's lines that hold `text`, each as its device-ms stamp.
std::vector<long> stampsOf(const std::string& log, const std::string& text) {
    std::vector<long> stamps;
    for (const std::string& line : test::linesWith(log, text))
        stamps.push_back(std::stol(line));
    return stamps;
}

// The note sent to a TCP peer as Windows-1250 lines: a first send that rejoins the network, a
// second after the editor's end closed it, a third once the peer has gone (ten tries a second
// apart), and a fourth once the network is out of sight too. One run.
TEST_F(OrlamEditor, ANoteGoesToTheNetworkPeerLineByLine) {
    test::PeerListener peer(2, [this] {
        // The peer gone, its network leaves sight with it.
        device.root().writeFile(kVisibleNetworks, "Biuro\thaslo\tPSK\n");
    });
    ASSERT_NE(peer.port(), 0);
    device.root().writeFile(kVisibleNetworks, "Biuro\thaslo\tPSK\nDom\ttajne123\tWPA2PSK\n");
    device.root().writeFile(kWifiNetworks, test::wifiNetworkRecord("Dom", "tajne123", "WPA2PSK",
                                                                   "127.0.0.1", peer.port()) +
                                               std::string(9 * 166, '\0'));
    writeNote("a.txt", u"ab\r\ncd");
    const std::u16string digits = u"0123456789012345678901234567890123456789";
    writeNote("b.txt", u"\u201Ecytat\u201D \u2013 5 \u20AC\r\n" + digits);
    const std::string send = press(kNetworkSend, kShortStepMs) + press(kYes, 4000);
    const test::HarnessRun r = run(openNote("a") + send + press(kBack) + reopenNote("b") + send +
                                       press(kNetworkSend, kShortStepMs) + press(kYes, 13000) +
                                       press(kBack, kShortStepMs) + reopenNote("b") + send,
                                   {"--board-log", device.path() + "/" + kBoardLog});
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken,
                        {"m11.",    "m656.", "m649.",     "m640. Dom", "m650.", kMainMenu, "m11.",
                         "m656.",   "m649.", "m640. Dom", "m650.",     "m656.", "m651.",   "m647.",
                         kMainMenu, "m11.",  "m656.",     "m649.",     "m648.", "m647."}))
        << joined(r.spoken);

    const std::vector<test::PeerListener::Peer> got = peer.peers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, std::string("ab\r\ncd\r\n\x1A"));
    EXPECT_EQ(got[1].bytes,
              "\x84"
              "cytat\x94 \x96 5 \x80\r\n01234567890123456789012345678901\r\n"
              "23456789\r\n\x1A");
    EXPECT_TRUE(got[0].closedByPeer);
    EXPECT_TRUE(got[1].closedByPeer);

    // The editor's end closed the network each time; the peer was tried ten times a second apart
    // of device time once it had gone.
    const std::string log = file(kBoardLog);
    Texts calls;
    for (const std::string& line : test::lines(log))
        if (line.find(" wifi ") != std::string::npos || line.find(" lan ") != std::string::npos)
            calls.push_back(line.substr(line.find(' ') + 1));
    const std::string peerAt = "lan connect 127.0.0.1:" + std::to_string(peer.port());
    EXPECT_TRUE(
        inOrder(calls, {"wifi connect Dom WPA2PSK 0", peerAt + " 1", "lan close", "wifi disconnect",
                        "wifi close", "wifi connect Dom WPA2PSK 0", peerAt + " 1", "lan close",
                        peerAt + " 0", "wifi disconnect", "wifi close"}))
        << log;
    const std::vector<long> tries = stampsOf(log, peerAt + " 0");
    ASSERT_EQ(tries.size(), 10u) << log;
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_GE(tries[i] - tries[i - 1], 1000) << log;
    EXPECT_EQ(note("a.txt"), utf16(u"ab\r\ncd"));
}

// Blocks calculated through the calculator: each result said and left in the clipboard for a
// paste; a block without a result leaves the clipboard as it was. Without the WiFi library in
// the image the send key does nothing.
TEST_F(OrlamEditor, ABlockIsCalculatedAndItsResultPasted) {
    device.removeLibrary("tolu-wifi-dll");
    writeNote("c.txt", u"2+3*4\r\n2+\r\n1/4\r\n");
    const std::string lineBlock = press(kBlockStart, kShortStepMs) + press(kLineEnd, kShortStepMs) +
                                  press(kBlockEnd, kShortStepMs);
    const std::string paste = press(kDocumentEnd, kShortStepMs) + press(kPaste, kShortStepMs);
    const test::HarnessRun r = run(
        openNote("c") + lineBlock + press(kCalculate) + press(kNextLine, kShortStepMs) + lineBlock +
        press(kCalculate, kShortStepMs) + paste + press(kDocumentStart, kShortStepMs) +
        presses(kNextLine, 2, kShortStepMs) + lineBlock + press(kCalculate) + paste +
        press(kNetworkSend, kShortStepMs) + press(kSave, kShortStepMs) + press(kYes, kShortStepMs));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    // Each result said by the calculator's own voice (0,25 with the Polish decimal comma).
    EXPECT_TRUE(inOrder(r.spoken, {"m11.", "m19.", "14", "m19.", "m182.", "m21.", "m19.", "0", ",",
                                   "25", "m21.", "m2.", "m39."}))
        << joined(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m656."), 0);
    EXPECT_EQ(note("c.txt"), utf16(u"2+3*4\r\n2+\r\n1/4\r\n140.25"));
}

}  // namespace
