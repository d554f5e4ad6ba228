// orlam on a generated test root, the book reader as its user reaches it: a document opened
// from the main menu's last-document key and read, moved in, searched and left on the image's
// book library; the key table, number entries, lock and menu over the book library's double
// (its calls in the doubles log). Messages by number ("mN."), files and the saved parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/shell/reading/zip_writer.h"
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
constexpr char kBookPaths[] = "FlashDisk/Vondrel_parametry/ksiazki.vdl";
constexpr int kPowerLatchExit = 90;
constexpr int kRunLimitExit = 3;
constexpr int kAfterScriptMs = 60000;        // a switch-off ends the run sooner
constexpr int kAfterDoubleScriptMs = 80000;  // keys lag the script on a busy machine

// Default key-map codes the scripts type.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kLastDocument = 0x74;  // entry 26 in the main menu
constexpr uint16_t kDaisyBook = 0x0064;   // entry 96 in the main menu
constexpr uint16_t kNextSentence = 0xE1;
constexpr uint16_t kFind = 0x06;
constexpr uint16_t kFindAgain = 0xAA;
constexpr uint16_t kTimeInfo = 0x33;

const char kMainMenu[] = "m172. m238.";  // said each time an application gives the menu back

// A DOCX at a host path whose body holds `body` (its paragraphs).
bool writeDocx(const std::string& host, const std::string& body) {
    return test::writeZip(
        host,
        {{"[Content_Types].xml", "<Types/>"},
         {"_rels/.rels",
          "<Relationships><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "officeDocument\" Target=\"/word/document.xml\"/></Relationships>"},
         {"word/document.xml",
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:body>" +
              body + "</w:body></w:document>"}});
}

class OrlamBookReader : public ::testing::Test {
protected:
    explicit OrlamBookReader(bool imageLibrary = true, bool imageEngine = false)
        : device({.imageBookLibrary = imageLibrary,
                  .imageMp3Engine = imageEngine,
                  .testVoice = true}) {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
    }

    // A run that switches off ends there; one that does not, afterMs after its script.
    test::HarnessRun run(const std::string& keys, int afterMs = kAfterScriptMs,
                         const Texts& options = {}) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        Texts args = {"--run-for",    std::to_string(test::scriptMs(script) + afterMs),
                      "--time-scale", "20",
                      "--board-log",  device.path() + "/.board.log"};
        args.insert(args.end(), options.begin(), options.end());
        return test::runHarness(device, ORLAM, args, script, 120000);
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
// is read, its reading moved to the next of three voices, moved in by a sentence, searched, its
// time said, and left for the main menu.
TEST_F(OrlamBookReader, TheLastDocumentIsReadMovedSearchedAndLeft) {
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 40; ++i)
        text += "Zdanie numer " + std::to_string(i) + " stoi tu. ";
    text += "Tu mieszka kot Filemon. Koniec.";
    device.root().writeFile("FlashDisk/Docs/notes.txt", text);
    device.root().writeFile(kBookPaths, test::bookPaths(u"\\FlashDisk\\Docs\\", u"notes.txt"));
    // A third voice, a copy of the test voice named after it: the next-voice key moves the
    // reading to it.
    const char kVoices[] = "FlashDisk/TTS-DATA/Acapela_voices/";
    std::string voice = file(std::string(kVoices) + "Test.voice");
    voice.replace(voice.find("name=Test"), 9, "name=Test2");
    device.root().writeFile(std::string(kVoices) + "Test2.voice", voice);
    const uint16_t kNextVoice = 0x90;
    const test::HarnessRun r =
        run(press(kLastDocument, 4000) + press(kNextVoice) + press(kNextSentence) +
            press(kFindAgain) + press(kFind) + typed("kot") + press(kConfirm, 5000) +
            press(kConfirm) + press(kFind) + typed("pies") + press(kConfirm, 5000) + press(kBack) +
            press(kTimeInfo, 10000) + press(kBack, 6000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    // The next-voice key moved the reading to the third voice, saying nothing itself: the say
    // line before the first in that voice is the book's own in the first voice, and all the book
    // says from there is in the third voice.
    Texts book;  // "stream voice" of each say line, in order
    for (const std::string& line : r.transcript) {
        const Texts fields = test::splitText(line, '\t');
        if (fields.size() >= 4 && fields[0] == "say")
            book.push_back(fields[1] + " " + fields[2]);
    }
    const auto moved = std::find_if(book.begin(), book.end(), [](const std::string& said) {
        return said.size() > 6 && said.compare(said.size() - 6, 6, " Test2") == 0;
    });
    ASSERT_NE(moved, book.end()) << testing::PrintToString(r.transcript);
    ASSERT_NE(moved, book.begin());
    const std::string stream = moved->substr(0, moved->find(' '));
    EXPECT_EQ(*(moved - 1), stream + " Test") << testing::PrintToString(r.transcript);
    EXPECT_TRUE(std::all_of(moved, book.end(), [&](const std::string& said) {
        return said.rfind(stream + " ", 0) != 0 || said == stream + " Test2";
    })) << testing::PrintToString(r.transcript);
    // The text is read in the reading voice from its start (the greeting may cut its first
    // sentence short).
    EXPECT_TRUE(std::any_of(r.spoken.begin(), r.spoken.end(), [](const std::string& t) {
        return t.rfind("Zdanie numer ", 0) == 0;
    })) << testing::PrintToString(r.spoken);
    EXPECT_TRUE(inOrder(
        r.spoken, {"m398.", "m397.", "m399.", "kot Filemon.", "m210.", "m396.", "m220.", "m210."}))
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

// A report in DOCX from the last-document key: its text is read, the converted text goes when
// the reader ends, and with no book open the pause key in the main menu reopens it; the close
// key closes it (265) for the main menu.
TEST_F(OrlamBookReader, ADocxIsReadThroughItsConvertedTextAndReopenedByThePauseKey) {
    device.root().makeFolder("FlashDisk/Docs");
    ASSERT_TRUE(writeDocx(device.root().host("FlashDisk/Docs/raport.docx"),
                          "<w:p><w:r><w:t>Raport kwartalny.</w:t></w:r></w:p><w:p><w:r><w:t>"
                          "Sprzedaz rosnie.</w:t></w:r></w:p>"));
    device.root().writeFile(kBookPaths, test::bookPaths(u"\\FlashDisk\\Docs\\", u"raport.docx"));
    const uint16_t kCloseBook = 0x11;
    const test::HarnessRun r =
        run(press(kLastDocument, 4000) + press(kBack, 3000) + press(0x8000, 4000) +
            press(kCloseBook, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken,
                        {"Raport kwartalny.", kMainMenu, "Raport kwartalny.", "m265.", kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_FALSE(exists("FlashDisk/Docs/rapor%.txt")) << "the converted text is deleted";
    EXPECT_EQ(savedField(0), "3") << "the last book kind: a text";
}

// A saved place on an upper-case HTML page opened as a book (main-menu places, then the open
// key): its converted text is read, the next-heading key goes to the next section mark, and
// the converted text goes when the reader ends.
TEST_F(OrlamBookReader, APlaceOnAnHtmlPageIsReadByItsSections) {
    std::string page = "<html><body><p><a href=\"#s2\">Do drugiej</a></p><p>Wstep strony.</p>";
    for (int i = 0; i < 30; ++i)
        page += "<p>Akapit pierwszy " + std::to_string(i) + ".</p>";
    page += "<h2 id=\"s2\">Rozdzial drugi.</h2><p>Koniec strony.</p></body></html>";
    device.root().makeFolder("FlashDisk/Docs");
    device.root().writeFile("FlashDisk/Docs/PAGE.HTML", page);
    device.root().writeFile("FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl",
                            test::placeRecord(u"\\FlashDisk\\Docs\\PAGE.HTML", u"Strona"));
    const uint16_t kOpenBook = 0x0F;            // entry 29
    const uint16_t kNextHeadingAtLevel = 0x5F;  // entry 101
    const test::HarnessRun r =
        run(test::openMainMenuItem(1) + press(kOpenBook, 4000) + press(kNextHeadingAtLevel, 4000) +
            press(kBack, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"Do drugiej Wstep strony.", "Rozdzial drugi.", kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "Akapit pierwszy 29."), 0)
        << "the section key skipped the paragraphs before the mark";
    EXPECT_FALSE(exists("FlashDisk/Docs/PAG%.txt")) << "the converted text is deleted";
    EXPECT_TRUE(exists("FlashDisk/Docs/PAGE.HTML"));
    EXPECT_EQ(savedField(0), "3") << "the last book kind: a text";
}

// "deep.html" and "deep.docx" in one folder, each opened as a book from the file manager and
// read a while: each is read from its own start in its own text (the second is not read from the
// place the first was left at), and neither leaves its converted text behind.
TEST_F(OrlamBookReader, TwoDocumentsOfOneNameEachReadTheirOwnText) {
    std::string page = "<html><body>";
    std::string paragraphs;
    for (int i = 0; i < 40; ++i) {
        page += "<p>Strona zdanie " + std::to_string(i) + ".</p>";
        paragraphs += "<w:p><w:r><w:t>Raport zdanie " + std::to_string(i) + ".</w:t></w:r></w:p>";
    }
    page += "</body></html>";
    device.root().writeFile("FlashDisk/Notes/deep.html", page);
    ASSERT_TRUE(writeDocx(device.root().host("FlashDisk/Notes/deep.docx"), paragraphs));
    const uint16_t kOpenBook = 0x0F;
    const int kFileManagerItem = 3;
    const uint16_t kSpace = 0x20;
    // The file manager in the notes folder: 'd' reaches deep.docx, a second 'd' deep.html; the
    // main menu stays on the file manager's item.
    const test::HarnessRun r =
        run(test::openMainMenuItem(kFileManagerItem) + press('d') + press('d') +
            press(kOpenBook, 8000) + press(kBack, 3000) + press(kSpace) + press('d') +
            press(kOpenBook, 8000) + press(kBack, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    const auto firstWith = [&](const std::string& start) {
        return std::find_if(r.spoken.begin(), r.spoken.end(),
                            [&](const std::string& said) { return said.rfind(start, 0) == 0; });
    };
    const auto page0 = firstWith("Strona zdanie");
    const auto report0 = firstWith("Raport zdanie");
    ASSERT_NE(page0, r.spoken.end()) << testing::PrintToString(r.spoken);
    ASSERT_NE(report0, r.spoken.end()) << testing::PrintToString(r.spoken);
    EXPECT_EQ(page0->rfind("Strona zdanie 0.", 0), 0u) << *page0;
    EXPECT_EQ(report0->rfind("Raport zdanie 0.", 0), 0u) << *report0;
    EXPECT_LT(page0, report0) << "deep.html was opened first";
    EXPECT_EQ(std::count_if(
                  report0, r.spoken.end(),
                  [](const std::string& said) { return said.find("Strona") != std::string::npos; }),
              0)
        << testing::PrintToString(r.spoken);
    for (const char* name : {"dee%.txt", "deep%html.txt", "deep%docx.txt"})
        EXPECT_FALSE(exists(std::string("FlashDisk/Notes/") + name)) << name;
    EXPECT_TRUE(exists("FlashDisk/Notes/deep.html"));
    EXPECT_TRUE(exists("FlashDisk/Notes/deep.docx"));
}

// The player's last books in Faroven.vdl: the DAISY book and the MP3 folder, then text playing
// (not applied: each start plays audio) and the other settings at their defaults.
std::string playerSettings(const std::string& daisyBook, const std::string& audioBook) {
    return daisyBook + "\n" + audioBook + "\n~\n1\n0\n100\n0\n0\n100\n0\n0\n0\n0\n0\n0\n";
}

// The image's book library and MP3 engine, whose lines in the audio event log say what played.
class OrlamBookReaderAudio : public OrlamBookReader {
protected:
    OrlamBookReaderAudio() : OrlamBookReader(true, true) {}
    test::HarnessRun runWithAudio(const std::string& keys) {
        fs::remove_all(audio());
        return run(keys, kAfterScriptMs, {"--audio", "wav:" + audio()});
    }
    // The engine's lines of the audio event log, each from its verb on.
    Texts engineEvents() const {
        Texts out;
        for (const std::string& line :
             test::lines(test::readHostFile(audio() + "/audio-events.log")))
            for (const char* verb : {"play start=", "pause", "resume"})
                if (const std::size_t at = line.find(std::string("tamblo ") + verb);
                    at != std::string::npos)
                    out.push_back(line.substr(at + 7));
        return out;
    }
    std::string audio() const { return device.path() + "/.audio"; }
    static bool playsFromStart(const std::string& event, const std::string& file) {
        const std::string tail = " file=" + file;
        return event.rfind("play start=0 ", 0) == 0 && event.size() > tail.size() &&
               event.compare(event.size() - tail.size(), tail.size(), tail) == 0;
    }
};

// The last DAISY book (entry 96) and the last MP3 folder (entry 21) reopened from the main menu:
// the reader plays the book; back leaves it open and paused for the main menu, whose pause key
// resumes it; the last book kind saved is the DAISY book's, then the MP3 folder's.
TEST_F(OrlamBookReaderAudio, TheLastDaisyBookAndMp3FolderReopenFromTheMainMenu) {
    const test::ProgramRun made =
        test::runProgram({MAKE_DAISY_BOOK, "--smil", "2", "--pars", "3", "--clip-ms", "10000",
                          device.root().host("FlashDisk/Books/daisy")},
                         device.path());
    ASSERT_EQ(made.status, 0) << made.err;
    device.root().makeFolder("FlashDisk/Music/album");
    device.root().writeFile("FlashDisk/Music/album/01.mp3",
                            file("FlashDisk/Books/daisy/s0001.mp3"));
    device.root().writeFile(
        "FlashDisk/Vondrel_parametry/Faroven.vdl",
        playerSettings("\\FlashDisk\\Books\\daisy\\ncc.html", "\\FlashDisk\\Music\\album"));
    const uint16_t kAudioBook = 0x0061;  // entry 21
    const uint16_t kPause = 0x8000;
    // The book starts playing some seconds after the key on a busy machine: back comes later.
    test::HarnessRun r = runWithAudio(press(kDaisyBook, 8000) + press(kBack, 3000) +
                                      press(kPause, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_EQ(savedField(0), "2") << "the last book kind: a DAISY book";
    // Played from its start, paused by back, resumed by the pause key in the main menu (and
    // paused again by the switch-off).
    Texts events = engineEvents();
    ASSERT_GE(events.size(), 3u) << testing::PrintToString(events);
    EXPECT_TRUE(playsFromStart(events[0], "\\FlashDisk\\Books\\daisy\\s0001.mp3")) << events[0];
    EXPECT_EQ(Texts(events.begin() + 1, events.begin() + 3), (Texts{"pause", "resume"}));
    EXPECT_TRUE(inOrder(r.spoken, {kMainMenu, "m121."})) << testing::PrintToString(r.spoken);

    r = runWithAudio(press(kAudioBook, 6000) + press(kBack, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_EQ(savedField(0), "1") << "the last book kind: an audio book";
    events = engineEvents();
    ASSERT_GE(events.size(), 2u) << testing::PrintToString(events);
    EXPECT_TRUE(playsFromStart(events[0], "\\FlashDisk\\Music\\album\\01.mp3")) << events[0];
    EXPECT_EQ(events[1], "pause");
}

// A bookmark set inside the first phrase of heading 2 of a DAISY book with headings and no pages;
// from heading 5 the previous-bookmark key, and from heading 5 again the bookmark browser and
// its confirm key, each play the bookmarked phrase from the bookmark's own place on: the engine
// is started there once and not again (the phrase plays on into the next one, which begins
// where it ends) until the next key.
TEST_F(OrlamBookReaderAudio, ABookmarkPlaysFromItsOwnPlace) {
    const test::ProgramRun made =
        test::runProgram({MAKE_DAISY_BOOK, "--smil", "6", "--pars", "3", "--clip-ms", "10000",
                          device.root().host("FlashDisk/Books/daisy")},
                         device.path());
    ASSERT_EQ(made.status, 0) << made.err;
    device.root().writeFile("FlashDisk/Vondrel_parametry/Faroven.vdl",
                            playerSettings("\\FlashDisk\\Books\\daisy\\ncc.html", "~"));
    const uint16_t kNextItem = 0x1000;  // the next heading: a DAISY book's navigation mode
    const uint16_t kNewBookmark = 0x0077;
    const uint16_t kPrevBookmark = 0x006C;
    const uint16_t kBrowseBookmarks = 0x007A;
    const test::HarnessRun r =
        runWithAudio(press(kDaisyBook, 8000) + press(kNextItem, 3000) + press(kNewBookmark, 2000) +
                     presses(kNextItem, 3, 1500) + press(kPrevBookmark, 4000) +
                     presses(kNextItem, 3, 1500) + press(kBrowseBookmarks, 3000) +
                     press(kConfirm, 4000) + press(kBack, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    // Each start of the engine: where in which file.
    std::vector<std::pair<int, std::string>> plays;
    for (const std::string& event : engineEvents()) {
        const std::size_t file = event.find(" file=");
        if (event.rfind("play start=", 0) == 0 && file != std::string::npos)
            plays.emplace_back(std::stoi(event.substr(11)), event.substr(file + 6));
    }
    const std::string heading2 = "\\FlashDisk\\Books\\daisy\\s0002.mp3";
    const std::string heading5 = "\\FlashDisk\\Books\\daisy\\s0005.mp3";
    // The book's start, headings 2, 3, 4, 5, the bookmark, headings 3, 4, 5, the bookmark.
    ASSERT_EQ(plays.size(), 10u) << testing::PrintToString(engineEvents());
    EXPECT_EQ(plays[1], std::make_pair(0, heading2));
    EXPECT_EQ(plays[4], std::make_pair(0, heading5));
    EXPECT_EQ(plays[8], std::make_pair(0, heading5));
    EXPECT_EQ(plays[9], plays[5]) << "both moves reach one place";
    EXPECT_EQ(plays[5].second, heading2);
    EXPECT_GT(plays[5].first, 0) << "the bookmark is inside the phrase, not at its start";
    EXPECT_LT(plays[5].first, 10000) << "the bookmark is in the first phrase";
}

// The reader over the book library's double, entered by the main menu's DAISY book entry: the
// double's log holds the calls each key made.
class OrlamBookReaderDouble : public OrlamBookReader {
protected:
    OrlamBookReaderDouble() : OrlamBookReader(false) {}
    std::string doublesLog() const { return file(".doubles.log"); }
    // The test language's Braille table gives every chord its own mask as its code; the Polish
    // letter codes of the device's table come from chords of their own.
    std::string mapChord(uint16_t code, const std::string& dots) const {
        return test::mapChord(device, code, dots);
    }

    const test::ScopedEnv m_log{"VONDREL_DOUBLES_LOG", device.path() + "/.doubles.log"};
    const test::ScopedEnv m_book{"VONDREL_FAROVEN_DOUBLE",
                                 "open,progressing,fv_openLastDAISYBook=1,fv_getTotalTime=7200000,"
                                 "fv_getPagesCount=12"};
};

// A held key: the chord of C held for `ms`.
std::string held(uint16_t code, int ms) {
    return "press " + test::chordKeys(code) + " for " + std::to_string(ms) + "\nwait 3000\n";
}

// True when each line of `calls` begins a line of the log after the one before it.
bool callsInOrder(const std::string& log, const Texts& calls, std::string& missing) {
    std::size_t at = 0;
    for (const std::string& call : calls) {
        const std::size_t found = log.find("Faroven " + call, at);
        if (found == std::string::npos) {
            missing = call;
            return false;
        }
        at = found + 1;
    }
    return true;
}

// Each row of the key table whose key is its own with the default key map, its call in the
// log; the number entries; the lock; leaving with 0x8082 and the pause key in the main menu.
TEST_F(OrlamBookReaderDouble, EveryKeyMakesItsRowsCall) {
    struct Row {
        uint16_t key;
        const char* call;
    };
    const Row rows[] = {
        {0x0001, "fv_moveToPrevWord"},
        {0x00E0, "fv_moveToNextWord"},
        {0x0082, "fv_moveToPrevCharacter"},
        {0x009E, "fv_moveToNextCharacter"},
        {0x00DD, "fv_moveToPrevSentence"},
        {0x00E1, "fv_moveToNextSentence"},
        {0x002C, "fv_moveToPrevFivthSentence"},
        {0x0022, "fv_moveToNextFivthSentence"},
        {0x0085, "fv_moveToPrevParagraph"},
        {0x00C9, "fv_moveToNextParagraph"},
        {0x0062, "fv_moveToPrevFivthParagraph"},
        {0x003E, "fv_moveToNextFivthParagraph"},
        {0x00DE, "fv_moveToPrevPage"},
        {0x00E7, "fv_moveToNextPage"},
        {0x000C, "fv_moveToBeginOfBook"},
        {0x001F, "fv_moveToEndOfBook"},
        {0x003B, "fv_decreaseUserHLevelValue"},
        {0x003C, "fv_increaseUserHLevelValue"},
        {0x002E, "fv_moveToPrevHeadingLevel"},
        {0x005F, "fv_moveToNextHeadingLevel"},
        {0x002D, "fv_moveToCurrentHeading"},
        {0x005C, "fv_moveToPrevHeading"},
        {0x00EC, "fv_getCurrentHeadingNum"},
        {0x0041, "fv_decreaseRewindStep"},
        {0x00A7, "fv_increaseRewindStep"},
        {0x0061, "fv_rewindBackward"},
        {0x0027, "fv_rewindForward"},
        {0x5000, "fv_setNextNavigationElement"},
        {0x809E, "fv_setNextNavigationMode"},
        {0x4000, "fv_moveToPrevNavigationItem"},
        {0x1000, "fv_moveToNextNavigationItem"},
        {0x0033, "fv_getCurrentTime"},
        {0x0039, "fv_getHeadingDepth"},
        {0x0070, "fv_saveCurrentPosition"},
        {0x00A2, "fv_moveToPrevPosition"},
        {0x006C, "fv_moveToPrevBookmark 17"},
        {0x007C, "fv_moveToNextBookmark 17"},
        {0x00A6, "fv_moveToPrevBookmark 16"},
        {0x00D4, "fv_moveToNextBookmark 16"},
        {0x005A, "fv_getPNearestBookmark"},
        {0x0077, "fv_setNewBookmark"},
        {0x004B, "fv_setHiliteEndOfPNearestBookmark"},
        {0x0057, "fv_getPNearestBookmark"},
        {0x00D6, "fv_getPNearestBookmark"},
        {0x0065, "fv_getPNearestBookmark"},
        {0x0004, "fv_getPNearestBookmark"},
        {0x009D, "fv_getPNearestBookmark"},
        {0x007A, "fv_getBookmarksCount"},
        {0x0032, "fv_getTextTitle"},
        {0x0074, "fv_changePlayingMode"},
        {0x00CF, "fv_changeBookmarksAnnouncement"},
        {0x00D7, "fv_changeCapitalsAnnouncement"},
        {0x0020, "fv_pauseResume"},
        {0x0005, "fv_pauseResume"},
    };
    std::string keys = press(kDaisyBook, 2000);
    Texts calls = {"fv_openLastDAISYBook"};
    for (const Row& row : rows) {
        keys += press(row.key, 600);
        calls.push_back(row.call);
    }
    // The next heading is a Polish letter's code (0x0105), typed by its chord, dots 1 and 6.
    keys += "press " + mapChord(0x0105, "16") + "\nwait 600\n";
    calls.push_back("fv_moveToNextHeading");
    // Go to time 1 h 30 min, 5 min, 0, 2 h 1 min (within a minute of the end), 8 h (refused);
    // percent 100 and 101; page 3, 13 and an empty line.
    const uint16_t kGoToTime = 0x0043;
    const uint16_t kGoToPercent = 0x0050;
    const uint16_t kGoToPage = 0x0053;
    for (const char* time : {"130", "5", "0", "201", "800"})
        keys += press(kGoToTime, 1500) + typed(time, 600) + press(kConfirm, 3000);
    keys += press(kGoToPercent, 1500) + typed("100", 600) + press(kConfirm, 3000);
    keys += press(kGoToPercent, 1500) + typed("101", 600) + press(kConfirm, 3000);
    keys += press(kGoToPage, 1500) + typed("3", 600) + press(kConfirm, 3000);
    keys += press(kGoToPage, 1500) + typed("13", 600) + press(kConfirm, 3000);
    keys += press(kGoToPage, 1500) + press(kConfirm, 3000);
    calls.insert(
        calls.end(),
        {"fv_saveCurrentPosition", "fv_moveToNewTimePosition 5400000", "fv_saveCurrentPosition",
         "fv_moveToNewTimePosition 300000", "fv_saveCurrentPosition", "fv_moveToNewTimePosition 0",
         "fv_moveToEndOfBook", "fv_getTotalTime", "fv_moveToEndOfBook", "fv_getPagesCount",
         "fv_moveToPageWithNum 3", "fv_getPagesCount", "fv_getPagesCount"});
    // The punctuation level round its four values; the menu: item 0, back to item 19 (the
    // help, then 227), closed, opened again on item 19, on to item 8 (a new bookmark).
    keys += test::presses(0x00AB, 4, 1000);
    const uint16_t kMenu = 0x8E;
    const uint16_t kPrevious = 0x82;
    const uint16_t kNext = 0x9E;
    keys += press(kMenu, 1000) + press(kPrevious, 1000) + press(kConfirm, 2000) +
            press(kBack, 2000) + press(kMenu, 1000) + press(kMenu, 1000) +
            test::presses(kNext, 9, 600) + press(kConfirm, 1500) + press(kMenu, 1000);
    calls.push_back("fv_setNewBookmark");
    // The tone keys, each word written to the codec: the upper field up (F wraps to 1), the
    // lower field down twice (to E, then D) and up again to E, the top, with its cue.
    keys += press(0x1062, 600) + press(0x403B, 600) + press(0x403B, 600) + press(0x103B, 600);
    // Held 900 ms the lock key is the rewind key still.
    keys += held(0x0061, 900);
    calls.push_back("fv_rewindBackward");
    // The lock: back does nothing, the next item still moves, 0x8082 leaves.
    keys += held(0x0061, 1500) + press(kBack, 1000) + press(0x1000, 1000) + press(0x8082, 3000);
    calls.push_back("fv_moveToNextNavigationItem");
    // In the main menu the pause key reaches the open book.
    keys += press(0x8000, 2000);
    calls.push_back("fv_pauseResume");
    // The double's book plays on forever: the run ends by its limit, not by a switch-off.
    const std::string audio = device.path() + "/.audio";
    const test::HarnessRun r = run(keys, kAfterDoubleScriptMs, {"--audio", "wav:" + audio});
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    std::string missing;
    EXPECT_TRUE(callsInOrder(doublesLog(), calls, missing)) << missing << "\n" << doublesLog();
    const Texts codec =
        test::linesWith(test::readHostFile(audio + "/audio-events.log"), "codec reg=8 ");
    ASSERT_EQ(codec.size(), 4u) << testing::PrintToString(codec);
    const char* const values[] = {"271", "270", "269", "270"};
    for (std::size_t i = 0; i < codec.size(); ++i)
        EXPECT_NE(codec[i].find(std::string("codec reg=8 value=") + values[i]), std::string::npos)
            << codec[i];
    // Only the up key that reached the top played the cue, not the down key to E.
    const auto maxCues =
        std::count_if(r.transcript.begin(), r.transcript.end(), [](const std::string& line) {
            return line.rfind("cue\t", 0) == 0 &&
                   line.find("parameter_max.wav") != std::string::npos;
        });
    EXPECT_EQ(maxCues, 1) << testing::PrintToString(r.transcript);
    EXPECT_TRUE(inOrder(r.spoken, {"m268.",
                                   "m228. m197. 30 m202.",
                                   "m268.",
                                   "m228. 5 m202.",
                                   "m268.",
                                   "m270. 8 m199.",
                                   "m229. m567 m198.",
                                   "m271.",
                                   "m271.",
                                   "m191.",
                                   "m277. 12",
                                   "m277. 12",
                                   "m191.",
                                   "m277. 12",
                                   "m269.",
                                   "m8.",
                                   "m9.",
                                   "m10.",
                                   "m7.",
                                   "Odtwarzaj lub wstrzymaj.",
                                   "Pomoc.",
                                   "Pomoc czytnika książek.",
                                   "m227.",
                                   "m237.",
                                   "Pomoc.",
                                   "Nowa zakładka.",
                                   "m170.",
                                   "m237.",
                                   "m174.",
                                   kMainMenu}))
        << testing::PrintToString(r.spoken);
}

// A DAISY book made by make-daisy-book in the device's books folder, the player's last DAISY
// book; false (and the tool's complaint as a test failure) when it was not made.
bool makeLastDaisyBook(const test::TestDevice& device, const Texts& options) {
    Texts command = {MAKE_DAISY_BOOK};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(device.root().host("FlashDisk/Books/daisy"));
    const test::ProgramRun made = test::runProgram(command, device.path());
    EXPECT_EQ(made.status, 0) << made.err;
    device.root().writeFile("FlashDisk/Vondrel_parametry/Faroven.vdl",
                            playerSettings("\\FlashDisk\\Books\\daisy\\ncc.html", "~"));
    return made.status == 0;
}

// The element cycle (next mode to the characters, then next element round the kinds) offers
// pages in a book with page marks and passes them in one without: there, as the go-to-page key
// says, the book has no pages.
TEST_F(OrlamBookReader, TheElementCycleOffersPagesOnlyInABookWithPages) {
    const uint16_t kNextMode = 0x809E;
    const uint16_t kNextElement = 0x5000;
    const char kCharacter[] = "m194.", kWord[] = "m195.", kSentence[] = "m263.",
               kPhrase[] = "m225.", kPage[] = "m224.";
    const struct {
        bool pages;
        Texts cycle;  // said by next mode, then by each next element
    } cases[] = {
        {true, {kCharacter, kWord, kSentence, kPhrase, kPage, kCharacter}},
        {false, {kCharacter, kWord, kSentence, kPhrase, kCharacter, kWord}},
    };
    for (const auto& c : cases) {
        Texts options = {"--smil", "3", "--pars", "3", "--clip-ms", "10000"};
        if (c.pages)
            options.push_back("--pages");
        ASSERT_TRUE(makeLastDaisyBook(device, options));
        const test::HarnessRun r =
            run(press(kDaisyBook, 6000) + press(kNextMode, 2000) + presses(kNextElement, 5, 2000) +
                press(kBack, 2000) + test::switchOff());
        ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        Texts modes;  // the navigation kinds said, in order
        for (const std::string& said : r.spoken)
            for (const char* kind : {kCharacter, kWord, kSentence, kPhrase, kPage, "m262."})
                if (said == kind)
                    modes.push_back(said);
        EXPECT_EQ(modes, c.cycle) << "pages " << c.pages << testing::PrintToString(r.spoken);
        fs::remove_all(device.root().host("FlashDisk/Books/daisy"));
    }
}

// An HTML page opened as a book from the file manager and searched: a word it holds is found
// and read from there ("kot"), a word it lacks says 220 and the reading goes on where it was, not
// elsewhere.
TEST_F(OrlamBookReader, ABookSearchThatFindsNothingSaysSoAndStays) {
    std::string page = "<html><body>";
    for (int i = 0; i < 60; ++i)
        page += i == 30 ? std::string("<p>Tu mieszka kot Filemon.</p>")
                        : "<p>Strona zdanie " + std::to_string(i) + ".</p>";
    page += "</body></html>";
    device.root().writeFile("FlashDisk/Notes/deep.html", page);
    const uint16_t kOpenBook = 0x0F;
    const int kFileManagerItem = 3;
    const test::HarnessRun r =
        run(test::openMainMenuItem(kFileManagerItem) + press('d') + press(kOpenBook, 4000) +
            press(kFind) + typed("kot") + press(kConfirm, 4000) + press(kConfirm, 4000) +
            press(kFind) + typed("pies") + press(kConfirm, 5000) + press(kBack, 3000) +
            press(kBack, 3000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    const Texts& said = r.spoken;
    // "Searching" (399) may be cut, even before it is heard, by the outcome that follows it.
    EXPECT_TRUE(
        inOrder(said, {"m397.", "kot Filemon.", "m210.", "m396.", "m220.", "m210.", kMainMenu}))
        << testing::PrintToString(said);
    // Where the reader stood when the second search began: the page's text said last before it.
    const auto ask = std::find(said.begin(), said.end(), "m396.");
    const auto notFound = std::find(ask, said.end(), "m220.");
    ASSERT_NE(notFound, said.end()) << testing::PrintToString(said);
    const auto isPage = [](const std::string& text) {
        return text.rfind("Strona zdanie ", 0) == 0 ||
               text.find("kot Filemon.") != std::string::npos;
    };
    const auto before = std::find_if(std::make_reverse_iterator(ask), said.rend(), isPage);
    const auto after = std::find_if(notFound, said.end(), isPage);
    ASSERT_NE(before, said.rend()) << testing::PrintToString(said);
    ASSERT_NE(after, said.end()) << testing::PrintToString(said);
    // The reading goes on from the sentence it was in, or the one it had just handed on.
    const auto number = [](const std::string& text) {
        return text.find("Filemon") != std::string::npos ? 30 : std::stoi(text.substr(14));
    };
    EXPECT_LE(std::abs(number(*after) - number(*before)), 1)
        << *before << " / " << *after << testing::PrintToString(said);
}

// The menu key in each way a book is read. A note or a DOCX opened with space in the file
// manager is read aloud by the file manager itself: any key that is not the shell's own ends
// that reading, and the file manager leaves; so the menu key gives the main menu back, its name
// said first, and the next key walks on in it. The same note opened as a book, and a DAISY book,
// run the reader, where the menu key opens the reader's menu on its first item.
TEST_F(OrlamBookReader, TheMenuKeyInEachWayABookIsRead) {
    std::string text = "\xEF\xBB\xBF";
    std::string paragraphs;
    for (int i = 0; i < 40; ++i) {
        text += "Zdanie numer " + std::to_string(i) + " stoi tu. ";
        paragraphs += "<w:p><w:r><w:t>Raport zdanie " + std::to_string(i) + ".</w:t></w:r></w:p>";
    }
    device.root().writeFile("FlashDisk/Notes/dlugi.txt", text);
    ASSERT_TRUE(writeDocx(device.root().host("FlashDisk/Notes/raport.docx"), paragraphs));
    ASSERT_TRUE(makeLastDaisyBook(device, {"--smil", "2", "--pars", "3", "--clip-ms", "10000"}));
    const uint16_t kMenu = 0x8E;
    const uint16_t kNext = 0x9E;
    const uint16_t kSpace = 0x20;
    const uint16_t kOpenBook = 0x0F;
    const int kFileManagerItem = 3;
    const std::string kReaderMenu = "Odtwarzaj lub wstrzymaj.";
    const struct {
        const char* label;
        std::string open;       // from the main menu to the book being read
        std::string readStart;  // how the book's own text begins
        Texts after;            // said after the menu key and then the next key
    } cases[] = {
        {"note, space",
         test::openMainMenuItem(kFileManagerItem) + press('d') + press(kSpace),
         "Zdanie numer",
         {kMainMenu, test::mainMenuLine(kFileManagerItem + 1)}},
        {"DOCX, space",
         test::openMainMenuItem(kFileManagerItem) + press('r') + press(kSpace),
         "Raport zdanie",
         {kMainMenu, test::mainMenuLine(kFileManagerItem + 1)}},
        {"note, open-book key",
         test::openMainMenuItem(kFileManagerItem) + press('d') + press(kOpenBook),
         "Zdanie numer",
         {kReaderMenu, "Poprzedni element."}},
        {"DAISY book", press(kDaisyBook, 6000), "", {kReaderMenu, "Poprzedni element."}},
    };
    for (const auto& c : cases) {
        const test::HarnessRun r = run(c.open + press(kMenu, 3000) + press(kNext, 2000) +
                                       press(kBack, 2000) + press(kBack, 2000) + test::switchOff());
        ASSERT_EQ(r.program.status, kPowerLatchExit) << c.label << r.program.err;
        const Texts& said = r.spoken;
        const auto first = std::find(said.begin(), said.end(), c.after.front());
        ASSERT_NE(first, said.end()) << c.label << testing::PrintToString(said);
        const auto isBook = [&](const std::string& text) {
            return !c.readStart.empty() && text.rfind(c.readStart, 0) == 0;
        };
        // The book was being read when the key came; the next key's answer is said next, but
        // for the book's own reading, which goes on only in the reader.
        if (!c.readStart.empty())
            EXPECT_TRUE(std::any_of(said.begin(), first, isBook))
                << c.label << testing::PrintToString(said);
        const auto answer = std::find_if_not(first + 1, said.end(), isBook);
        ASSERT_NE(answer, said.end()) << c.label << testing::PrintToString(said);
        EXPECT_EQ(*answer, c.after.back()) << c.label << testing::PrintToString(said);
        if (c.after.front() == kMainMenu)
            EXPECT_TRUE(std::none_of(first, said.end(), isBook))
                << c.label << ": the reading ended" << testing::PrintToString(said);
    }
}

// A DAISY book with its text in a content document and none of its MP3 files: each missing file
// is said once (218), and each par is read from its text in its clip's place, on through the
// book; the begin key brings the first section back, read again without a second message.
TEST_F(OrlamBookReaderAudio, ADaisyBookWhoseAudioIsMissingIsReadFromItsText) {
    ASSERT_TRUE(makeLastDaisyBook(
        device, {"--smil", "2", "--pars", "3", "--text", "content", "--mp3", "none"}));
    const uint16_t kBegin = 0x0C;
    const test::HarnessRun r = runWithAudio(press(kDaisyBook, 8000) + press(kBegin, 4000) +
                                            press(kBack, 2000) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    const Texts& said = r.spoken;
    // Each wanted text begins a spoken one, after the one before it.
    auto next = said.begin();
    for (const char* wanted :
         {"m218.", "Rozdział 1", "Zdanie 2 rozdziału 1.", "Zdanie 3 rozdziału 1.", "m218.",
          "Rozdział 2", "Zdanie 2 rozdziału 2.", "Zdanie 3 rozdziału 2.", "Rozdział 1",
          "Zdanie 2 rozdziału 1."}) {
        next = std::find_if(next, said.end(),
                            [&](const std::string& text) { return text.rfind(wanted, 0) == 0; });
        ASSERT_NE(next, said.end()) << wanted << testing::PrintToString(said);
        ++next;
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), "m218."), 2) << testing::PrintToString(said);
    EXPECT_TRUE(engineEvents().empty()) << "nothing played: " << testing::PrintToString(said);
}

}  // namespace
