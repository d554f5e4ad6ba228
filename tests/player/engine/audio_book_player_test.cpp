// The MP3 book player over the fake engine: track order, the duration table and when it is
// measured again, tracks counted from 1, time jumps across track ends, time positions,
// positions and resume, with the exact plays the engine is asked for.
#include "player/engine/audio_book_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TambloBinding.h"
#include "player/engine/audio_tracks.h"
#include "player/engine/book_host.h"
#include "player/engine/engine_driving.h"
#include "player/engine/engine_hooks.h"
#include "player/engine/open_player.h"
#include "player/engine/player_settings.h"
#include "tests/doubles/tamblo/fake_engine.h"
#include "tests/player/engine/fake_engine_players.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace faroven {
namespace {

using doubles::FakeEngine;

constexpr char16_t kBook[] = u"\\FlashDisk\\Books\\mp3";
const std::string kPrefix = "\\FlashDisk\\Books\\mp3\\";

std::string le32(std::vector<uint32_t> values) {
    std::string bytes;
    for (uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char((v >> shift) & 0xFF));
    return bytes;
}

std::string play(const std::string& track, int32_t ms) {
    return "tmb_play " + kPrefix + track + " " + std::to_string(ms);
}

class AudioBook : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectPlayersToFakeEngine();
        m_root.makeFolder("FlashDisk/Books/mp3");
        for (const char* name : {"b.mp3", "A.mp3", "c.MP3", "notes.txt"})
            m_root.writeFile(std::string("FlashDisk/Books/mp3/") + name, "frames");
        setDuration(u"A.mp3", 3000);
        setDuration(u"b.mp3", 4000);
        setDuration(u"c.MP3", 5000);
    }
    void TearDown() override { test::disconnectPlayersFromFakeEngine(); }
    static void setDuration(const std::u16string& track, int32_t ms) {
        FakeEngine::instance().setRecordedDuration(std::u16string(kBook) + u"\\" + track, ms);
    }
    // Opens the folder book as the open player; the engine's calls are counted from here.
    AudioBookPlayer& open(int32_t expected = kEventDone) {
        std::unique_ptr<AudioBookPlayer> player = makeAudioBookPlayer(kBook);
        EXPECT_TRUE(player);
        m_openResult = player->openBook(u"Zakładki");
        EXPECT_EQ(m_openResult, expected);
        AudioBookPlayer& opened = *player;
        setCurrentPlayer(std::move(player));
        mark();
        return opened;
    }
    void mark() { m_mark = FakeEngine::instance().calls().size(); }
    std::vector<std::string> calls() const {
        const std::vector<std::string> all = FakeEngine::instance().calls();
        return std::vector<std::string>(all.begin() + std::min(m_mark, all.size()), all.end());
    }
    // Only the plays, stops and rewinds since mark(): the volume and tempo set before each
    // play are the engine driving's tests', the questions asked are no moves.
    std::vector<std::string> moves() const {
        std::vector<std::string> out;
        for (const std::string& c : calls())
            for (const char* move : {"tmb_play ", "tmb_stop", "tmb_rewind", "tmb_replay"})
                if (c.rfind(move, 0) == 0)
                    out.push_back(c);
        return out;
    }

    test::TempDeviceRoot m_root;
    std::size_t m_mark = 0;
    int32_t m_openResult = 0;
};

TEST_F(AudioBook, TracksPlayInNameOrderIgnoringCaseAndTheTableIsWritten) {
    AudioBookPlayer& p = open();
    EXPECT_EQ(p.tracks(), (std::vector<std::u16string>{u"A.mp3", u"b.mp3", u"c.MP3"}));
    EXPECT_EQ(p.measuredTracks(), 3u);
    EXPECT_EQ(m_root.readFile("FlashDisk/Books/mp3/durationtab.vdl"), le32({3000, 4000, 5000}));
    EXPECT_EQ(p.getTotalTime(), 12000);
    EXPECT_EQ(p.getHeadingsCount(), 3);
    EXPECT_EQ(p.getCurrentHeadingNum(), 1);
    EXPECT_EQ(p.getDefaultNavigationMode(), 8);
    // Tracks but no pages: the element cycle passes pages by.
    EXPECT_EQ(p.getPagesCount(), 0);
    EXPECT_FALSE(p.isNavigationModeAvailable(2));

    EXPECT_EQ(p.restoreLastPosition(), kEventDone);
    EXPECT_EQ(moves(), std::vector<std::string>{play("A.mp3", 0)});

    // Each ended track plays on into the next; after the last one the book is at its end.
    for (const char* next : {"b.mp3", "c.MP3"}) {
        FakeEngine::instance().setFileDuration(10);
        FakeEngine::instance().advance(100);
        mark();
        EXPECT_EQ(p.playFromCurrentPosition(), kEventDone);
        EXPECT_EQ(moves(), std::vector<std::string>{play(next, 0)});
    }
    FakeEngine::instance().advance(100);
    mark();
    EXPECT_EQ(p.playFromCurrentPosition(), kEventEndReached);
    EXPECT_TRUE(p.isAtEndOfBook());
    EXPECT_EQ(p.getCurrentTime(), p.getTotalTime());
    EXPECT_EQ(p.getCurrentHeadingNum(), 3);
}

TEST_F(AudioBook, TheTableIsUsedOnlyWhenItFitsTheTracks) {
    struct Case {
        const char* label;
        std::function<void(test::TempDeviceRoot&)> prepare;
        std::size_t measured;
        int32_t total;
    } cases[] = {
        {"a fitting table measures nothing",
         [](auto& r) {
             r.writeFile("FlashDisk/Books/mp3/durationtab.vdl", le32({10000, 20000, 30000}));
         },
         0, 60000},
        {"a table of two tracks (one added since)",
         [](auto& r) {
             r.writeFile("FlashDisk/Books/mp3/durationtab.vdl", le32({10000, 20000}));
         },
         3, 12000},
        {"a table with a zero",
         [](auto& r) {
             r.writeFile("FlashDisk/Books/mp3/durationtab.vdl", le32({10000, 0, 30000}));
         },
         3, 12000},
        {"a table one byte too long",
         [](auto& r) {
             r.writeFile("FlashDisk/Books/mp3/durationtab.vdl", le32({1, 2, 3}) + "x");
         },
         3, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.prepare(m_root);
        AudioBookPlayer& p = open();
        EXPECT_EQ(p.measuredTracks(), c.measured);
        EXPECT_EQ(p.getTotalTime(), c.total);
        const std::string table = m_root.readFile("FlashDisk/Books/mp3/durationtab.vdl");
        EXPECT_EQ(table.size(), 12u);
        if (c.measured > 0) {
            EXPECT_EQ(table, le32({3000, 4000, 5000}));
        }
        releasePlayerObject();
    }
    // The second opening reads what the first one wrote.
    EXPECT_EQ(open().measuredTracks(), 0u);
}

TEST_F(AudioBook, AFolderWhereTheTableCannotBeWrittenStillOpens) {
    m_root.makeFolder("FlashDisk/Books/mp3/durationtab.vdl");
    AudioBookPlayer& p = open();
    EXPECT_EQ(p.getTotalTime(), 12000);
    EXPECT_EQ(p.measuredTracks(), 3u);
}

TEST_F(AudioBook, ATrackThatCannotBeMeasuredFailsTheOpenAndWritesNoTable) {
    setDuration(u"b.mp3", 0);
    FakeEngine::instance().setRefusePlay(true);
    open(kEventPlayFailed);
    EXPECT_FALSE(m_root.exists("FlashDisk/Books/mp3/durationtab.vdl"));
}

TEST_F(AudioBook, MovesPlayTheRightTrackFromTheRightTime) {
    using Move = std::function<int32_t(AudioBookPlayer&)>;
    struct Case {
        const char* label;
        int32_t startMs;  // a time position first (-1: none)
        Move move;
        int32_t result;
        std::vector<std::string> engine;
        int32_t headingAfter;
    } cases[] = {
        {"time into the third track",
         -1,
         [](auto& p) { return p.moveToTimePosition(8000); },
         0,
         {play("c.MP3", 1000)},
         3},
        {"time equal to the first track's duration",
         -1,
         [](auto& p) { return p.moveToTimePosition(3000); },
         0,
         {play("b.mp3", 0)},
         2},
        {"time equal to the book's length",
         -1,
         [](auto& p) { return p.moveToTimePosition(12000); },
         2,
         {"tmb_stop"},
         3},
        {"heading 2 counts from 1",
         -1,
         [](auto& p) { return p.headingByNum(2); },
         0,
         {play("b.mp3", 0)},
         2},
        {"heading 0 is the first",
         -1,
         [](auto& p) { return p.headingByNum(0); },
         0,
         {play("A.mp3", 0)},
         1},
        {"heading past the count",
         -1,
         [](auto& p) { return p.headingByNum(4); },
         2,
         {"tmb_stop"},
         3},
        {"previous heading on the first track",
         500,
         [](auto& p) { return p.prevHeading(1); },
         1,
         {play("A.mp3", 0)},
         1},
        {"next heading on the last track",
         9000,
         [](auto& p) { return p.nextHeading(1); },
         2,
         {"tmb_stop"},
         3},
        {"next word inside a sounding track",
         3500,
         [](auto& p) { return p.nextWord(); },
         0,
         {"tmb_rewindForward 3000"},
         2},
        {"previous word inside a sounding track",
         6500,
         [](auto& p) { return p.prevWord(); },
         0,
         {"tmb_rewindBackward 3000"},
         2},
        {"previous sentence across a track start",
         10000,
         [](auto& p) { return p.prevSentence(); },
         0,
         {play("b.mp3", 1)},
         2},
        {"previous page past the book's start",
         3500,
         [](auto& p) { return p.prevPage(); },
         1,
         {play("A.mp3", 0)},
         1},
        {"next word across a track end",
         5000,
         [](auto& p) { return p.nextWord(); },
         0,
         {play("c.MP3", 1000)},
         3},
        {"next page past the book's end",
         8000,
         [](auto& p) { return p.nextPage(); },
         2,
         {"tmb_stop"},
         3},
        {"next paragraph across two track ends",
         1000,
         [](auto& p) { return p.nextParagraph(); },
         2,
         {"tmb_stop"},
         3},
        {"next sentence across two track ends",
         1000,
         [](auto& p) { return p.nextSentence(); },
         0,
         {play("c.MP3", 1000)},
         3},
        {"previous word from the end",
         -1,
         [](auto& p) {
             p.moveToEnd();
             return p.prevWord();
         },
         0,
         {"tmb_stop", play("c.MP3", 2000)},
         3},
        {"current heading from the end",
         -1,
         [](auto& p) {
             p.moveToEnd();
             return p.currentHeading();
         },
         0,
         {"tmb_stop", play("c.MP3", 0)},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioBookPlayer& p = open();
        if (c.startMs >= 0) {
            ASSERT_EQ(p.moveToTimePosition(c.startMs), 0);
        }
        mark();
        EXPECT_EQ(c.move(p), c.result);
        EXPECT_EQ(moves(), c.engine);
        EXPECT_EQ(p.getCurrentHeadingNum(), c.headingAfter);
        stopEngine();
        releasePlayerObject();
    }
}

TEST_F(AudioBook, AMoveWhilePausedStartsFromThePlaceHeard) {
    AudioBookPlayer& p = open();
    ASSERT_EQ(p.moveToTimePosition(8000), 0);
    FakeEngine::instance().advance(200);
    p.pause();
    mark();
    // 1,200 ms into c.MP3, three seconds back: 1,800 ms before the end of b.mp3, plus 1.
    EXPECT_EQ(p.prevWord(), 0);
    EXPECT_EQ(moves(), std::vector<std::string>{play("b.mp3", 2201)});
    EXPECT_TRUE(FakeEngine::instance().progressing());

    // Inside the track the engine jumps itself, paused or not: its jump plays on.
    FakeEngine::instance().advance(300);
    p.pause();
    mark();
    EXPECT_EQ(p.nextCharacter(), 0);
    EXPECT_EQ(moves(), std::vector<std::string>{"tmb_rewindForward 1000"});
}

TEST_F(AudioBook, TimesAndPositionsAreTrackAndMillisecondsIntoIt) {
    AudioBookPlayer& p = open();
    ASSERT_EQ(p.moveToTimePosition(5000), 0);
    FakeEngine::instance().advance(1000);
    EXPECT_EQ(p.getCurrentTime(), 6000);

    BookmarkPosition here;
    ASSERT_EQ(p.getCurrentPosition(&here), 1);
    EXPECT_EQ(here.src, std::u16string(u"b.mp3"));
    EXPECT_EQ(here.itemIndex, 3000);
    EXPECT_EQ(here.charIndex, -1);

    // Stored positions name their track; the index is rebuilt, ignoring case.
    BookmarkPosition stored;
    stored.src = u"C.mp3";
    stored.itemIndex = 250;
    int32_t ms = 0;
    EXPECT_EQ(p.getTimeOfPosition(&stored, &ms), 0);
    EXPECT_EQ(ms, 7250);
    EXPECT_EQ(p.getTimeOfPosition(&stored, nullptr), 0);
    mark();
    ASSERT_EQ(p.moveToPosition(&stored), 0);
    EXPECT_TRUE(moves().empty());  // nothing plays before the pending position is taken
    EXPECT_EQ(p.getCurrentTime(), 7250);
    EXPECT_EQ(p.revertPendingPosition(), 0);
    EXPECT_EQ(moves(), std::vector<std::string>{play("c.MP3", 250)});

    // A track that is gone: 112, and reading starts again at the first track.
    BookmarkPosition gone;
    gone.src = u"d.mp3";
    gone.itemIndex = 100;
    EXPECT_EQ(p.getTimeOfPosition(&gone, &ms), kEventBadPosition);
    EXPECT_EQ(p.moveToPosition(&gone), kEventBadPosition);
    mark();
    EXPECT_EQ(p.revertPendingPosition(), 0);
    EXPECT_EQ(moves(), std::vector<std::string>{play("A.mp3", 0)});
    EXPECT_EQ(p.moveToPosition(nullptr), kEventBadPosition);
}

TEST_F(AudioBook, ACloseKeepsThePlaceAndTheNextOpenResumesThere) {
    {
        AudioBookPlayer& p = open();
        ASSERT_EQ(p.moveToTimePosition(5000), 0);
        FakeEngine::instance().advance(1000);
        ASSERT_EQ(p.saveBookState(), 1);
        EXPECT_EQ(playerSettings().lastAudioBook, u"\\FlashDisk\\Books\\mp3\\");
        stopEngine();
        releasePlayerObject();
    }
    ASSERT_TRUE(m_root.exists("FlashDisk/Books/mp3/Zakładki/default.bmk"));
    AudioBookPlayer& again = open();
    EXPECT_EQ(again.measuredTracks(), 0u);
    EXPECT_EQ(again.restoreLastPosition(), 0);
    EXPECT_EQ(moves(), std::vector<std::string>{play("b.mp3", 3000)});

    // A bookmark made there holds the same place.
    ASSERT_EQ(again.setNewBookmark(u"tu"), 0);
    const Bookmark* made = again.bookmarkSet()->firstBookmark;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->begin.src, std::u16string(u"b.mp3"));
    EXPECT_EQ(made->begin.itemIndex, 3000);
    EXPECT_EQ(again.getTimeOfBookmark(made, false), 6000);
}

TEST_F(AudioBook, WhatAPathOpensAsAnMp3Book) {
    m_root.makeFolder("FlashDisk/Books/one");
    m_root.writeFile("FlashDisk/Books/one/x.mp3", "frames");
    m_root.writeFile("FlashDisk/Books/one/y.mp3", "frames");
    m_root.makeFolder("FlashDisk/Books/text");
    m_root.writeFile("FlashDisk/Books/text/notes.txt", "text");
    EXPECT_FALSE(makeAudioBookPlayer(u"\\FlashDisk\\Books\\text"));
    EXPECT_FALSE(makeAudioBookPlayer(u"\\FlashDisk\\Books\\text\\notes.txt"));
    EXPECT_FALSE(makeAudioBookPlayer(u"\\FlashDisk\\Books\\none"));
    EXPECT_FALSE(makeAudioBookPlayer(nullptr));

    FakeEngine::instance().setRecordedDuration(u"\\FlashDisk\\Books\\one\\x.mp3", 2500);
    std::unique_ptr<AudioBookPlayer> one = makeAudioBookPlayer(u"\\FlashDisk\\Books\\one\\x.mp3");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->openBook(u"Zakładki"), 0);
    EXPECT_EQ(one->tracks(), std::vector<std::u16string>{u"x.mp3"});
    EXPECT_EQ(one->getTotalTime(), 2500);
    ASSERT_EQ(one->saveBookState(), 1);
    EXPECT_TRUE(m_root.exists("FlashDisk/Books/one/Zakładki/[x.mp3]/x.mp3.bmk"));
    // The folder holds other books: a one-file book leaves no table there.
    EXPECT_FALSE(m_root.exists("FlashDisk/Books/one/durationtab.vdl"));
    EXPECT_EQ(playerSettings().lastAudioBook, u"\\FlashDisk\\Books\\one\\x.mp3");
}

TEST_F(AudioBook, APowerCutLeavesTheTableWholeOrNotSaved) {
    const std::u16string path = u"\\FlashDisk\\Books\\mp3\\durationtab.vdl";
    const std::string oldTable = le32({1, 2});
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([&] { return writeDurationTable(path, {3000, 4000, 5000}); });
    loop.restoreOld = [&] { m_root.writeFile("FlashDisk/Books/mp3/durationtab.vdl", oldTable); };
    loop.readBack = [&] { return test::readDeviceFile(path); };
    loop.oldVersion = oldTable;
    loop.newVersion = le32({3000, 4000, 5000});
    loop.listedFolders = {u"\\FlashDisk\\Books\\mp3"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.front();
    EXPECT_GT(outcome.cuts, 0u);
}

}  // namespace
}  // namespace faroven
