// The DAISY player over books the tests write, against the fake engine: opening and its
// failures, clips played and played on across SMIL files, audio and text moves, times,
// positions and the data folder.
#include "player/engine/daisy_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TambloBinding.h"
#include "UlmetBinding.h"
#include "VStrings"
#include "platform/base/clock.h"
#include "player/documents/smil_navigation.h"
#include "player/engine/book_host.h"
#include "player/engine/bookmark_files.h"
#include "player/engine/engine_hooks.h"
#include "player/engine/open_player.h"
#include "player/engine/play_thread.h"
#include "player/engine/player_settings.h"
#include "tests/doubles/tamblo/fake_engine.h"
#include "tests/player/engine/fake_engine_players.h"
#include "tests/player/engine/daisy_book_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/common_library.h"
#include "tests/support/temp_device_root.h"

namespace faroven {
namespace {

using doubles::FakeEngine;
using test::DaisyBookSpec;

constexpr char16_t kBook[] = u"\\FlashDisk\\Books\\d1\\";
const std::string kMp3 = "\\FlashDisk\\Books\\d1\\s";

std::string play(int smil, int ms) {
    return "tmb_play " + kMp3 + std::to_string(smil) + ".mp3 " + std::to_string(ms);
}

class DaisyPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, test::loadCommonLibraryInto(m_root, ULMET_LIBRARY));
        test::connectPlayersToFakeEngine();
    }
    void TearDown() override {
        test::disconnectPlayersFromFakeEngine();
        g_ulmet.ul_closeReporting();
        releaseCommonLibrary();
    }

    // Writes the book and opens it as the library's open player (engine news reach it).
    DaisyPlayer& open(const DaisyBookSpec& spec = test::defaultDaisyBook(), int32_t expect = 0) {
        std::filesystem::remove_all(m_root.host("FlashDisk/Books/d1"));
        test::writeDaisyBook(m_root, "FlashDisk/Books/d1", spec);
        return openWritten(utf8ToUtf16(spec.nccName), expect);
    }
    DaisyPlayer& openWritten(const std::u16string& nccName, int32_t expect = 0) {
        auto player = std::make_unique<DaisyPlayer>(kBook, nccName.c_str(), u"default.bmk");
        EXPECT_EQ(player->openBook(u"Zakładki"), expect);
        DaisyPlayer& opened = *player;
        setCurrentPlayer(std::move(player));
        m_mark = FakeEngine::instance().calls().size();
        return opened;
    }
    // The engine's tmb_play calls since the last look.
    std::vector<std::string> plays() {
        const std::vector<std::string> all = FakeEngine::instance().calls();
        std::vector<std::string> out;
        for (std::size_t i = m_mark; i < all.size(); ++i)
            if (all[i].rfind("tmb_play ", 0) == 0)
                out.push_back(all[i]);
        m_mark = all.size();
        return out;
    }
    std::string reportLog() const { return m_root.readFile("FlashDisk/Vondrel/Reports.log"); }

    test::TempDeviceRoot m_root;
    std::size_t m_mark = 0;
};

TEST_F(DaisyPlayerTest, OpensTheNccAndCountsItsStructure) {
    DaisyPlayer& player = open();
    EXPECT_TRUE(plays().empty());  // opening plays nothing; the thread's restore does
    EXPECT_EQ(player.moveToBegin(true), kEventBeginReached);
    EXPECT_EQ(plays(), std::vector<std::string>{play(1, 0)});
    EXPECT_EQ(player.getCurrentHeadingNum(), 1);
    EXPECT_EQ(player.getHeadingsCount(), 3);
    EXPECT_EQ(player.getCurrentHeadingLevel(), 1);
    EXPECT_EQ(player.getHeadingDepth(), 2);
    EXPECT_EQ(player.getCurrentPageNum(), 0);
    EXPECT_EQ(player.getPagesCount(), 2);
    EXPECT_EQ(player.getPhrasesCount(), 3);
    EXPECT_EQ(player.getCurrentPhraseNum(), 1);
    EXPECT_EQ(player.getTotalTime(), 7900);
    EXPECT_TRUE(player.isNavigationModeAvailable(3));
    EXPECT_TRUE(player.isNavigationModeAvailable(8));
    EXPECT_FALSE(player.isNavigationModeAvailable(9));
    EXPECT_FALSE(player.isNavigationModeAvailable(1));
}

// Playing on: the next clip of a file plays on when it begins where the last ended, another
// file or a gap starts the engine anew, and the last clip ends the book.
TEST_F(DaisyPlayerTest, PlaysOnClipByClipAcrossSmilFiles) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.moveToBegin(true), kEventBeginReached);
    plays();
    std::vector<std::string> heard;
    std::vector<int> phrases;
    for (int step = 0; step < 200 && !player.isAtEndOfBook(); ++step) {
        FakeEngine::instance().advance(100, 100);
        const int32_t result = player.playFromCurrentPosition();
        for (const std::string& call : plays())
            heard.push_back(call);
        if (phrases.empty() || phrases.back() != player.getCurrentPhraseNum())
            phrases.push_back(player.getCurrentPhraseNum());
        if (result != 0) {
            EXPECT_EQ(result, kEventEndReached);
            break;
        }
    }
    EXPECT_TRUE(player.isAtEndOfBook());
    EXPECT_FALSE(FakeEngine::instance().progressing());  // s3.mp3 is not heard past the clip
    EXPECT_EQ(heard, (std::vector<std::string>{play(2, 0), play(2, 2600), play(3, 0)}));
    EXPECT_EQ(phrases, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 0}));
}

// Between two looks the engine may pass several clips (a fast tempo, short clips).
TEST_F(DaisyPlayerTest, PlayingOnCatchesUpWithClipsAlreadyPassed) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.moveToBegin(true), kEventBeginReached);
    plays();
    FakeEngine::instance().advance(2500, 2500);
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(player.getCurrentPhraseNum(), 3);
    EXPECT_TRUE(plays().empty());
    FakeEngine::instance().advance(600, 600);  // past s1's end: s2 starts anew
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(2, 0)});
}

TEST_F(DaisyPlayerTest, AudioMovesPlayTheClipTheyReach) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.moveToBegin(true), kEventBeginReached);
    struct Case {
        const char* label;
        int32_t (*move)(DaisyPlayer&);
        int32_t result;
        std::vector<std::string> plays;
    };
    const std::vector<Case> cases = {
        {"next heading", [](DaisyPlayer& p) { return p.nextHeading(0); }, 0, {play(2, 0)}},
        {"heading 3", [](DaisyPlayer& p) { return p.headingByNum(3); }, 0, {play(3, 0)}},
        {"next heading on the last", [](DaisyPlayer& p) { return p.nextHeading(0); }, 2, {}},
        {"previous heading from the end",
         [](DaisyPlayer& p) { return p.prevHeading(0); },
         0,
         {play(3, 0)}},
        {"first heading", [](DaisyPlayer& p) { return p.firstHeading(); }, 1, {play(1, 0)}},
        {"previous heading on the first",
         [](DaisyPlayer& p) { return p.prevHeading(0); },
         1,
         {play(1, 0)}},
        {"heading level 1 skips the h2",
         [](DaisyPlayer& p) { return p.nextHeading(1); },
         0,
         {play(3, 0)}},
        {"page 2: its span's par",
         [](DaisyPlayer& p) { return p.pageByNum(2); },
         0,
         {play(2, 1500)}},
        {"previous page", [](DaisyPlayer& p) { return p.prevPage(); }, 0, {play(1, 2000)}},
        {"next clip", [](DaisyPlayer& p) { return p.nextParagraph(); }, 0, {play(2, 0)}},
        {"previous clip across files",
         [](DaisyPlayer& p) { return p.prevParagraph(); },
         0,
         {play(1, 2000)}},
        {"five clips on",
         [](DaisyPlayer& p) { return p.nextFifthParagraph(); },
         0,
         {play(3, 1000)}},
        {"time 2500: s1's third clip",
         [](DaisyPlayer& p) { return p.moveToTimePosition(2500); },
         0,
         {play(1, 2500)}},
        {"time 5700: the clip after the gap",
         [](DaisyPlayer& p) { return p.moveToTimePosition(5700); },
         0,
         {play(2, 2800)}},
        {"time past the end", [](DaisyPlayer& p) { return p.moveToTimePosition(90000); }, 2, {}},
        {"last heading", [](DaisyPlayer& p) { return p.lastHeading(); }, 0, {play(3, 0)}},
        {"end", [](DaisyPlayer& p) { return p.moveToEnd(); }, 2, {}},
        {"previous clip at the end: the last",
         [](DaisyPlayer& p) { return p.prevParagraph(); },
         0,
         {play(3, 1000)}},
    };
    plays();
    for (const Case& c : cases) {
        EXPECT_EQ(c.move(player), c.result) << c.label;
        EXPECT_EQ(plays(), c.plays) << c.label;
    }
}

TEST_F(DaisyPlayerTest, RewindsCrossClipsAndStopAtTheBookStart) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.headingByNum(2), 0);  // s2 from 0
    FakeEngine::instance().advance(500);
    plays();
    // 500 ms into s2's first clip, 2000 back: 1500 more from s1's last clips.
    EXPECT_EQ(player.rewindBackward(2000, 50), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(1, 1500)});
    EXPECT_EQ(player.rewindForward(3000, 50), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(2, 1500)});
    // More than has been played: the first clip's file from its start, and the book's start.
    EXPECT_EQ(player.rewindBackward(60000, 50), kEventBeginReached);
    EXPECT_EQ(plays(), std::vector<std::string>{play(1, 0)});
    EXPECT_EQ(player.rewindForward(60000, 50), kEventEndReached);
    // A sentence back inside a clip is a rewind of 7 s; a word forward 3 s.
    ASSERT_EQ(player.moveToTimePosition(1000), 0);
    plays();
    EXPECT_EQ(player.nextWord(), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(2, 1000)});
}

// Searching in audio mode walks the texts on and keeps the first whose target holds the text.
TEST_F(DaisyPlayerTest, AudioSearchFindsTheTextOfALaterClip) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.moveToBegin(true), kEventBeginReached);
    EXPECT_EQ(player.findTextForward(u"trzeci", false), 0);
    EXPECT_EQ(player.getCurrentHeadingNum(), 3);
    EXPECT_EQ(player.findTextForward(u"nic takiego", false), kEventEndReached);
    EXPECT_EQ(player.getCurrentHeadingNum(), 3);  // the cursor is where the search began
    EXPECT_FALSE(player.isAtEndOfBook());
    EXPECT_EQ(player.findTextBackward(u"Rozdział", false), kEventTextNotFound);
}

TEST_F(DaisyPlayerTest, TimeAndPositionsFollowTheEngine) {
    DaisyPlayer& player = open();
    ASSERT_EQ(player.headingByNum(2), 0);
    FakeEngine::instance().advance(1200);
    EXPECT_NEAR(player.getCurrentTime(), 3000 + 1200, 100);
    BookmarkPosition position;
    ASSERT_EQ(player.getCurrentPosition(&position), 1);
    EXPECT_EQ(utf16ToUtf8(*position.src), "s2.smil");
    const int at = player.getCurrentItemIndex();
    EXPECT_EQ(utf16ToUtf8(*position.fragment), "s2.mp3#" + std::to_string(at));
    EXPECT_EQ(position.fileIndex, 1);
    EXPECT_EQ(position.itemIndex, at);
    EXPECT_EQ(position.charIndex, -1);
    int32_t ms = 0;
    EXPECT_EQ(player.getTimeOfPosition(&position, &ms), 0);
    EXPECT_EQ(ms, 3000 + at);

    // Elsewhere, then back: the clip that holds the place, from within it.
    ASSERT_EQ(player.moveToBegin(true), kEventBeginReached);
    plays();
    EXPECT_EQ(player.moveToPosition(&position), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(2, at)});

    // A place in a SMIL file the book no longer names.
    BookmarkPosition gone;
    gone.src = u"s9.smil";
    gone.itemIndex = 10;
    EXPECT_EQ(player.moveToPosition(&gone), kEventBadPosition);
    EXPECT_EQ(player.getTimeOfPosition(&gone, &ms), kEventBadPosition);
}

// A bookmark reached through the playing thread in audio mode, by the previous-bookmark command
// and by the bookmark command: the engine starts at the bookmark's place and plays on from
// there, neither stopped nor paused, and no later clip is started in its stead.
TEST_F(DaisyPlayerTest, ABookmarkReachedThroughThePlayingThreadPlaysFromItsPlace) {
    test::writeDaisyBook(m_root, "FlashDisk/Books/d1", test::defaultDaisyBook());
    PlayThread& thread = playThread();
    ASSERT_EQ(thread.handOver(std::make_unique<DaisyPlayer>(kBook, u"ncc.html", u"default.bmk")),
              1);
    ASSERT_EQ(thread.waitBookSettled(10000), 1);
    FakeEngine& engine = FakeEngine::instance();
    // The thread takes the engine's position in its playing steps: a few of them after the
    // engine moved.
    const auto stepsTaken = [&thread] {
        const uint64_t woken = thread.wakeUps();
        for (int n = 0; n < 400 && thread.wakeUps() < woken + 3; ++n)
            platform::sleep(5);
    };
    const auto run = [&thread](int32_t code, intptr_t a = 0, intptr_t b = 0) {
        thread.post(code, a, b);
        ASSERT_TRUE(thread.waitCommandsTaken(10000)) << code;
    };
    // Heading 2 is s2's first clip (0-1500 ms): a bookmark 600 ms into it.
    run(kCmdHeadingByNum, 2);
    engine.advance(600);
    stepsTaken();
    run(kCmdNewBookmark);
    Bookmark* const bookmark =
        thread.withPlayer<Bookmark*>(nullptr, [](BookPlayer& p) { return p.bookmarkByNum(1); });
    ASSERT_NE(bookmark, nullptr);
    for (const int32_t code : {kCmdPrevBookmark, kCmdBookmark}) {
        // From within heading 3, well past the bookmark's own start.
        run(kCmdHeadingByNum, 3);
        engine.advance(1500);
        stepsTaken();
        const std::size_t mark = engine.calls().size();
        if (code == kCmdPrevBookmark)
            run(code, kFitValidBegin);
        else
            run(code, reinterpret_cast<intptr_t>(bookmark));
        stepsTaken();
        std::vector<std::string> driven;  // what started, stopped or paused the engine
        const std::vector<std::string> calls = engine.calls();
        for (std::size_t i = mark; i < calls.size(); ++i)
            for (const char* verb : {"tmb_play ", "tmb_stop", "tmb_pause"})
                if (calls[i].rfind(verb, 0) == 0)
                    driven.push_back(calls[i]);
        EXPECT_EQ(driven, std::vector<std::string>{play(2, 600)}) << code;
        EXPECT_TRUE(engine.progressing()) << code;
    }
    thread.close(true);
}

TEST_F(DaisyPlayerTest, ClosingSavesThePlaceAndReopeningPlaysFromIt) {
    {
        DaisyPlayer& player = open();
        ASSERT_EQ(player.pageByNum(2), 0);
        FakeEngine::instance().advance(700);
        releaseCurrentBook();
    }
    BookmarkSet saved(u"default.bmk");
    ASSERT_NE(readBookmarkSet(&saved, u"\\FlashDisk\\Books\\d1\\Zakładki\\", u"default.bmk"), 0);
    EXPECT_EQ(utf16ToUtf8(textPointer(saved.lastPosition.src)), "s2.smil");
    EXPECT_EQ(utf16ToUtf8(textPointer(saved.lastPosition.fragment)), "s2.mp3#2200");

    DaisyPlayer& reopened = openWritten(u"ncc.html");
    EXPECT_EQ(reopened.restoreLastPosition(), 0);
    EXPECT_EQ(plays(), std::vector<std::string>{play(2, 2200)});
    releaseCurrentBook();

    // The SMIL file renamed (and the NCC with it): the place is gone, reading starts over.
    std::string ncc = m_root.readFile("FlashDisk/Books/d1/ncc.html");
    for (std::size_t at = ncc.find("s2.smil"); at != std::string::npos; at = ncc.find("s2.smil"))
        ncc.replace(at, 7, "s7.smil");
    m_root.writeFile("FlashDisk/Books/d1/ncc.html", ncc);
    std::filesystem::rename(m_root.host("FlashDisk/Books/d1/s2.smil"),
                            m_root.host("FlashDisk/Books/d1/s7.smil"));
    DaisyPlayer& moved = openWritten(u"ncc.html");
    EXPECT_EQ(moved.restoreLastPosition(), kEventBadPosition);
    EXPECT_EQ(plays(), std::vector<std::string>{play(1, 0)});
}

TEST_F(DaisyPlayerTest, TextModeReadsTheNccOrTheContent) {
    DaisyPlayer& player = open();
    ASSERT_EQ(playerSettings().toggleAudioPlayingMode(), 0);
    std::u16string text;
    for (char16_t c = 0; player.getCharAt(c, uint32_t(text.size())) == 0;)
        text += c;
    EXPECT_NE(utf16ToUtf8(text).find("Rozdział pierwszy"), std::string::npos);
    EXPECT_EQ(player.getHeadingsCount(), 3);  // the NCC's, as in audio mode
    EXPECT_EQ(player.getPagesCount(), 2);
    EXPECT_EQ(player.getCurrentPhraseNum(), 0);
    EXPECT_TRUE(player.isNavigationModeAvailable(9));
    // A match at the very start is found going back; forward from there finds the next.
    player.setCurrentCharIndex(5);
    EXPECT_EQ(player.findTextBackward(u"rozdział", true), kEventTextFound);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Rozdział")));
    EXPECT_EQ(player.findTextForward(u"Rozdział", false), kEventTextFound);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Rozdział trzeci")));
    EXPECT_EQ(player.findTextForward(u"nic takiego", false), kEventTextNotFound);
    // A text's time is its par's: the third SMIL file's start for its heading, and back.
    const int32_t third = int32_t(text.find(u"Rozdział trzeci"));
    player.setCurrentCharIndex(third + 3);
    EXPECT_EQ(player.getCurrentTime(), test::smilElapsedMs(test::defaultDaisyBook(), 3));
    EXPECT_EQ(player.getCurrentHeadingNum(), 3);
    EXPECT_EQ(player.moveToTimePosition(test::smilElapsedMs(test::defaultDaisyBook(), 3) + 500), 0);
    EXPECT_EQ(player.getCurrentCharIndex(), third);
    EXPECT_EQ(player.moveToTimePosition(0), 0);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Rozdział")));
    EXPECT_EQ(player.nextSentence(), 2);  // no sentence mark in headings alone
    EXPECT_TRUE(plays().empty());
    releaseCurrentBook();

    DaisyBookSpec spec = test::defaultDaisyBook();
    spec.contentHtml = "<p><span id=\"c1\">Pierwsze zdanie. Drugie zdanie.</span></p>";
    for (test::DaisySmil& smil : spec.smils)
        for (test::DaisyPar& par : smil.pars)
            par.textTarget = "content.html#c1";
    DaisyPlayer& content = open(spec);
    text.clear();
    for (char16_t c = 0; content.getCharAt(c, uint32_t(text.size())) == 0;)
        text += c;
    EXPECT_EQ(utf16ToUtf8(text), "Pierwsze zdanie. Drugie zdanie.");
    EXPECT_EQ(content.nextSentence(), 0);
    EXPECT_EQ(content.getCurrentCharIndex(), int32_t(text.find(u"Drugie")));
}

// A text-only book: every heading and page move lands on the first character of the element
// its SMIL text names, through nested markup and blanks, in NCC order; counts are the NCC's.
TEST_F(DaisyPlayerTest, TextOnlyMovesLandOnTheirItemsOwnElements) {
    DaisyBookSpec spec = test::defaultDaisyBook();
    spec.contentHtml =
        "\n  <h1 id=\"c1\">Rozdział <em>pierwszy</em></h1>\n  <p>Wstęp. <span id=\"c2\">Strona "
        "jeden.</span> Dalej.</p>\n  <div><h2><a><span id=\"c3\">Podrozdział</span></a></h2>"
        "<p><span id=\"c4\">Strona dwa.</span></p></div>\n  <h1 id=\"c5\">Rozdział trzeci</h1>";
    const char* targets[3][2] = {{"c1", "c2"}, {"c3", "c4"}, {"c5", "c5"}};
    for (int s = 0; s < 3; ++s) {
        for (int p = 0; p < 2; ++p) {
            spec.smils[size_t(s)].pars[size_t(p)].clips.clear();
            spec.smils[size_t(s)].pars[size_t(p)].textTarget =
                std::string("content.html#") + targets[s][p];
        }
    }
    DaisyPlayer& player = open(spec);
    EXPECT_FALSE(player.hasAudio());
    EXPECT_EQ(player.isAudioPlayingMode(), 0);
    std::u16string text;
    for (char16_t c = 0; player.getCharAt(c, uint32_t(text.size())) == 0;)
        text += c;
    EXPECT_EQ(player.getHeadingsCount(), 3);
    EXPECT_EQ(player.getPagesCount(), 2);
    EXPECT_EQ(player.getHeadingDepth(), 2);
    EXPECT_EQ(player.getCurrentHeadingNum(), 1);  // the blanks before it count as the first
    struct Step {
        bool heading;
        const char16_t* lands;
        int headingNum, pageNum;
    } steps[] = {{true, u"Podrozdział", 2, 1}, {true, u"Rozdział trzeci", 3, 2}};
    for (const Step& step : steps) {
        EXPECT_EQ(player.nextHeading(0), kEventDone);
        EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(step.lands)));
        EXPECT_EQ(player.getCurrentHeadingNum(), step.headingNum);
        EXPECT_EQ(player.getCurrentPageNum(), step.pageNum);
    }
    EXPECT_EQ(player.nextHeading(0), kEventEndReached);
    EXPECT_TRUE(player.isAtEndOfBook());
    EXPECT_EQ(player.prevHeading(0), kEventDone);  // at the end: the last heading itself
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Rozdział trzeci")));
    EXPECT_EQ(player.pageByNum(1), kEventDone);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Strona jeden.")));
    EXPECT_EQ(player.nextPage(), kEventDone);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Strona dwa.")));
    EXPECT_EQ(player.getCurrentHeadingNum(), 2);
    EXPECT_EQ(player.prevPage(), kEventDone);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Strona jeden.")));
    EXPECT_EQ(player.headingByNum(9), kEventEndReached);
    EXPECT_EQ(player.lastHeading(), kEventDone);
    EXPECT_EQ(player.getCurrentCharIndex(), int32_t(text.find(u"Rozdział trzeci")));
    // Read on from a page into the text after it: the page is still the one read.
    player.setCurrentCharIndex(int32_t(text.find(u"Dalej.")));
    EXPECT_EQ(player.getCurrentPageNum(), 1);
    EXPECT_EQ(player.getCurrentHeadingNum(), 1);
}

// The NCC gives no total time: the clips still time the text, so a mode switch keeps the par.
TEST_F(DaisyPlayerTest, WithoutTotalTimeTextTimesAreTheirParsAndKeepThePlace) {
    DaisyBookSpec spec = test::defaultDaisyBook();
    spec.totalTime = false;
    DaisyPlayer& player = open(spec);
    ASSERT_EQ(playerSettings().toggleAudioPlayingMode(), 0);
    std::u16string text;
    for (char16_t c = 0; player.getCharAt(c, uint32_t(text.size())) == 0;)
        text += c;
    const int32_t second = int32_t(text.find(u"Podrozdział"));
    player.setCurrentCharIndex(second + 4);
    EXPECT_EQ(player.getCurrentTime(), test::smilElapsedMs(spec, 2));
    EXPECT_EQ(player.moveToTimePosition(player.getCurrentTime()), 0);
    EXPECT_EQ(player.getCurrentCharIndex(), second);
    EXPECT_EQ(player.unitLength(), kReadOn);  // a mode switch reads on from there
}

// Books as they come: each opens and plays its first clip.
TEST_F(DaisyPlayerTest, RealWorldQuirksOpenAndPlay) {
    struct Case {
        const char* label;
        void (*edit)(DaisyBookSpec&);
        int firstStart;
    };
    const std::vector<Case> cases = {
        {"ncc.htm", [](DaisyBookSpec& s) { s.nccName = "ncc.htm"; }, 0},
        {"NCC.HTML", [](DaisyBookSpec& s) { s.nccName = "NCC.HTML"; }, 0},
        {"clock values", [](DaisyBookSpec& s) { s.clockStyle = "clock"; }, 0},
        {"ms values", [](DaisyBookSpec& s) { s.clockStyle = "ms"; }, 0},
        {"bare seconds", [](DaisyBookSpec& s) { s.clockStyle = "s"; }, 0},
        {"links to pars",
         [](DaisyBookSpec& s) {
             for (test::DaisyItem& item : s.items)
                 item.linkToPar = true;
         },
         0},
        {"hrefs in capitals", [](DaisyBookSpec& s) { s.upperHrefs = true; }, 0},
        {"&nbsp; under the XHTML DOCTYPE",
         [](DaisyBookSpec& s) { s.items[0].text = "Rozdział&nbsp;pierwszy"; }, 0},
        {"first clip not at 0",
         [](DaisyBookSpec& s) {
             s.smils[0].pars[0].clips = {{1500, 2000}};
         },
         1500},
    };
    for (const Case& c : cases) {
        DaisyBookSpec spec = test::defaultDaisyBook();
        c.edit(spec);
        std::filesystem::remove_all(m_root.host("FlashDisk/Books/d1"));
        DaisyPlayer& player = open(spec);
        EXPECT_EQ(player.moveToBegin(true), kEventBeginReached) << c.label;
        EXPECT_EQ(plays(), std::vector<std::string>{play(1, c.firstStart)}) << c.label;
        EXPECT_EQ(player.nextHeading(0), 0) << c.label;
        EXPECT_EQ(plays(), std::vector<std::string>{play(2, 0)}) << c.label;
        releaseCurrentBook();
    }
}

TEST_F(DaisyPlayerTest, AWindows1250NccReadsRightInTextMode) {
    DaisyBookSpec spec = test::defaultDaisyBook();
    spec.encoding = "windows-1250";
    spec.items[0].text = "Zażółć gęślą jaźń";
    DaisyPlayer& player = open(spec);
    ASSERT_EQ(playerSettings().toggleAudioPlayingMode(), 0);
    std::u16string text;
    for (char16_t c = 0; player.getCharAt(c, uint32_t(text.size())) == 0;)
        text += c;
    EXPECT_NE(utf16ToUtf8(text).find("Zażółć gęślą jaźń"), std::string::npos);
}

TEST_F(DaisyPlayerTest, ATextOnlyBookOpensInTextModeAndReads) {
    DaisyBookSpec spec = test::defaultDaisyBook();
    for (test::DaisySmil& smil : spec.smils)
        for (test::DaisyPar& par : smil.pars)
            par.clips.clear();
    DaisyPlayer& player = open(spec);
    EXPECT_FALSE(player.hasAudio());
    EXPECT_EQ(player.isAudioPlayingMode(), 0);
    EXPECT_EQ(player.toggleAudioPlayingMode(), 0);  // there is no audio to switch to
    EXPECT_EQ(player.moveToBegin(true), kEventBeginReached);
    EXPECT_EQ(player.unitLength(), kReadOn);
    EXPECT_TRUE(plays().empty());
}

// Broken books: the opening's code, a line in the report log, nothing left open.
TEST_F(DaisyPlayerTest, BrokenBooksReportTheirCode) {
    struct Case {
        const char* label;
        void (*edit)(DaisyBookSpec&);
        void (*damage)(const test::TempDeviceRoot&);
        int32_t code;
    };
    const auto none = [](const test::TempDeviceRoot&) {};
    const std::vector<Case> cases = {
        {"not well-formed NCC", [](DaisyBookSpec&) {},
         [](const test::TempDeviceRoot& r) {
             r.writeFile("FlashDisk/Books/d1/ncc.html", "<html><body><h1>x</body>");
         },
         kEventNccNotOpened},
        {"no SMIL links", [](DaisyBookSpec&) {},
         [](const test::TempDeviceRoot& r) {
             r.writeFile("FlashDisk/Books/d1/ncc.html",
                         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                         "<head><title>t</title></head><body><h1 id=\"a\">x</h1></body></html>");
         },
         kEventNoSmilFile},
        {"missing SMIL", [](DaisyBookSpec&) {},
         [](const test::TempDeviceRoot& r) {
             std::filesystem::remove(r.host("FlashDisk/Books/d1/s1.smil"));
         },
         kEventSmilNotOpened},
        {"fragment not in its SMIL", [](DaisyBookSpec& s) { s.items[0].par = 9; }, none,
         kEventNoSmilElement},
        {"missing content",
         [](DaisyBookSpec& s) { s.smils[0].pars[0].textTarget = "gone.html#c1"; }, none,
         kEventTextNotOpened},
        {"fragment not in the content",
         [](DaisyBookSpec& s) {
             s.contentHtml = "<p id=\"c1\">x</p>";
             s.smils[0].pars[0].textTarget = "content.html#c9";
         },
         none, kEventTextFragment},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_root.host("FlashDisk/Books/d1"));
        DaisyBookSpec spec = test::defaultDaisyBook();
        c.edit(spec);
        test::writeDaisyBook(m_root, "FlashDisk/Books/d1", spec);
        c.damage(m_root);
        DaisyPlayer player(kBook, u"ncc.html", u"default.bmk");
        EXPECT_EQ(player.openBook(u"Zakładki"), c.code) << c.label;
    }
    EXPECT_NE(reportLog().find("DAISY book"), std::string::npos);
    EXPECT_TRUE(plays().empty());
}

TEST_F(DaisyPlayerTest, AClipThatCannotPlayIs109AndTheNextMoveWorks) {
    DaisyPlayer& player = open();
    FakeEngine::instance().setRefusePlay(true);
    EXPECT_EQ(player.moveToBegin(true), kEventPlayFailed);
    FakeEngine::instance().setRefusePlay(false);
    EXPECT_EQ(player.nextHeading(0), 0);
    EXPECT_EQ(plays().back(), play(2, 0));
}

// The host's reading voice as the chunk gate sees it: texts kept, each finished on request.
struct ReadingVoice {
    static std::vector<std::string> said;
    static FvSpeechDone done;
    static void* user;
    static int speak(const char16_t* text, FvSpeechDone d, void* u) {
        said.push_back(utf16ToUtf8(text));
        done = d;
        user = u;
        return 1;
    }
    static void finish() { done(1, 0, user); }
};
std::vector<std::string> ReadingVoice::said;
FvSpeechDone ReadingVoice::done = nullptr;
void* ReadingVoice::user = nullptr;

// s1.mp3 and s2.mp3 missing, s3.mp3 there but refused: each par of a missing file is read from
// its text (a par of two clips once), the first refusal of each file reported as 10 (109 to the
// host); a pause hears the par again from its chunk; a file that is there is 109, not read.
TEST_F(DaisyPlayerTest, AParWhoseFileIsMissingIsReadFromItsText) {
    DaisyPlayer& player = open();
    for (const char* gone : {"s1.mp3", "s2.mp3"})
        std::filesystem::remove(m_root.host(std::string("FlashDisk/Books/d1/") + gone));
    FakeEngine::instance().setRefusePlay(true);
    BookHostCallbacks host;
    host.speakTextForBook = &ReadingVoice::speak;
    setBookHostCallbacks(host);
    ReadingVoice::said.clear();

    EXPECT_EQ(player.moveToBegin(true), kEventClipReadAsText);
    EXPECT_EQ(hostEventOf(kEventClipReadAsText), kEventPlayFailed);
    EXPECT_TRUE(ReadingVoice::said.empty()) << "the text waits for the report";
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(player.playFromCurrentPosition(), 0);  // still speaking: nothing more
    EXPECT_EQ(ReadingVoice::said, std::vector<std::string>{"Rozdział pierwszy"});
    ReadingVoice::finish();
    EXPECT_EQ(player.playFromCurrentPosition(), 0);  // read: on to the page's par, same file
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(ReadingVoice::said.back(), "1");
    ReadingVoice::finish();
    EXPECT_EQ(player.playFromCurrentPosition(), kEventClipReadAsText);  // s2.mp3: a new file
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(ReadingVoice::said.back(), "Podrozdział");
    player.pause();
    player.resume();
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(ReadingVoice::said.back(), "Podrozdział");
    EXPECT_EQ(ReadingVoice::said.size(), 4u);
    ReadingVoice::finish();
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(player.playFromCurrentPosition(), 0);
    EXPECT_EQ(ReadingVoice::said.back(), "2");
    ReadingVoice::finish();
    EXPECT_EQ(player.playFromCurrentPosition(), kEventPlayFailed);  // s3.mp3 is there
    EXPECT_EQ(ReadingVoice::said.size(), 5u);

    FakeEngine::instance().setRefusePlay(false);
    chunkSpeechGate().cancel();
    setBookHostCallbacks({});
}

TEST_F(DaisyPlayerTest, ADiscKeepsItsBookmarksOnTheFlashDisk) {
    m_root.makeFolder("USB CD");
    test::writeDaisyBook(m_root, "USB CD", test::defaultDaisyBook());
    DaisyPlayer player(u"\\USB CD\\", u"ncc.html", u"default.bmk");
    ASSERT_EQ(player.openBook(u"Zakładki"), 0);
    const std::string folder = utf16ToUtf8(player.dataFolder());
    EXPECT_EQ(folder.rfind("\\FlashDisk\\", 0), 0u) << folder;
    EXPECT_NE(folder.find("\\Zakładki\\"), std::string::npos) << folder;
    EXPECT_EQ(player.saveBookState(), 1);
}

}  // namespace
}  // namespace faroven
