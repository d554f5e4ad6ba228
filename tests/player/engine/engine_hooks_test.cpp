// The players joined to the engine driving, over the fake engine: a plain-text player as the
// open player, its pause, resume and clips reaching the engine with the settings' volume and
// speed, a user's pause during an announcement, its bookmarks in the position reports, and its
// release saving the book and the settings.
#include "player/engine/engine_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TambloBinding.h"
#include "player/engine/book_host.h"
#include "player/engine/engine_driving.h"
#include "player/engine/open_player.h"
#include "player/engine/player_settings.h"
#include "player/engine/text_book_player.h"
#include "tests/doubles/tamblo/fake_engine.h"
#include "tests/player/engine/fake_engine_players.h"
#include "tests/support/temp_device_root.h"

namespace faroven {
namespace {

using doubles::FakeEngine;

// Ends in a backslash; a clip name is joined straight on to it, so "clip.mp3" reaches the engine
// as \FlashDisk\Books\clip.mp3.
constexpr char16_t kFolder[] = u"\\FlashDisk\\Books\\";

// Everything is static because the host callbacks are set as plain function addresses with no
// object behind them. The state is therefore shared between tests and is cleared in SetUp.
struct HostLog {
    static std::vector<std::string> lines;
    static void (*duringEvent)();
    static void onEvent(int32_t code) {
        lines.push_back("event " + std::to_string(code));
        // Runs inside the announcement, after its line is logged, so a test can act as the user
        // while the event is still going on.
        if (duringEvent)
            duringEvent();
    }
    static int32_t onPosition(FvBookmark* b, int32_t kind, int32_t flag) {
        // These are real bookmarks of an open book and are read through the pointer to log their
        // number; no bookmark is logged as 0.
        const Bookmark* bookmark = reinterpret_cast<const Bookmark*>(b);
        lines.push_back("position " + std::to_string(bookmark ? bookmark->number : 0) + " " +
                        std::to_string(kind) + " " + std::to_string(flag));
        return 1;
    }
    static void onStop() { lines.push_back("stop"); }
};
std::vector<std::string> HostLog::lines;
void (*HostLog::duringEvent)() = nullptr;

// A text player whose mode is the settings' (the base's), as a player with clips and text has:
// it shows the base's audio paths with a book these tests can open.
class AudioTextPlayer : public TextBookPlayer {
public:
    using TextBookPlayer::TextBookPlayer;
    // The qualified call goes past the text player's own answer, which is text mode whatever the
    // settings say, to the base's, which follows them.
    int32_t isAudioPlayingMode() override { return BookPlayer::isAudioPlayingMode(); }
};

enum class Mode { TextOnly, WithAudio };

class EngineHooks : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectPlayersToFakeEngine();
        BookHostCallbacks host;
        host.onBookEvent = &HostLog::onEvent;
        host.onBookPosition = &HostLog::onPosition;
        host.stopReadingSpeech = &HostLog::onStop;
        setBookHostCallbacks(host);
        HostLog::lines.clear();
        HostLog::duringEvent = nullptr;
    }
    void TearDown() override {
        test::disconnectPlayersFromFakeEngine();
        setBookHostCallbacks({});
    }
    // Opens a 2,000-character text book and makes it the open player.
    TextBookPlayer& openAsCurrent(Mode mode = Mode::TextOnly) {
        std::string text;
        // Words w0, w1 and so on, with a full stop after every tenth, until at least 2000
        // characters are reached; the last word may run slightly over. This leaves room for the
        // positions up to 300 used below.
        for (int i = 0; text.size() < 2000; ++i)
            text += "w" + std::to_string(i) + (i % 10 == 9 ? ". " : " ");
        m_root.makeFolder("FlashDisk/Books");
        m_root.writeFile("FlashDisk/Books/book.txt", text);
        std::unique_ptr<TextBookPlayer> player;
        if (mode == Mode::WithAudio)
            player = std::make_unique<AudioTextPlayer>(kFolder, u"book.txt", u"book.txt.bmk");
        else
            player = std::make_unique<TextBookPlayer>(kFolder, u"book.txt", u"book.txt.bmk");
        // EXPECT and not ASSERT, since ASSERT returns without a value and this helper returns a
        // reference. The folder name given here is part of the path under which the bookmarks are
        // read back in the last test.
        EXPECT_EQ(player->openBook(u"Zakładki"), 0);
        // Taken before the pointer is moved away. The reference stays good until the open player
        // is released or replaced.
        TextBookPlayer& open = *player;
        setCurrentPlayer(std::move(player));
        return open;
    }
    std::vector<std::string> callsSince(std::size_t from) const {
        const std::vector<std::string> all = FakeEngine::instance().calls();
        // The start is capped at the log's size, so a mark taken before the log was cleared gives
        // an empty list and not an iterator past the end.
        return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
    }

    // Being a member of the fixture, the folder lasts until after TearDown, so the players are
    // disconnected while their files still exist.
    test::TempDeviceRoot m_root;
};

TEST_F(EngineHooks, ThePlayerBaseDrivesTheEngineWithTheSettingsAudio) {
    TextBookPlayer& player = openAsCurrent(Mode::WithAudio);
    playerSettings().setAudioVolume(70);
    playerSettings().setAudioSpeed(-10);
    // Marked after the settings are changed, so the list below holds just what the clip's start
    // sends.
    std::size_t mark = FakeEngine::instance().calls().size();
    // The negative start is raised to 0 before it reaches the engine, as the logged tmb_play
    // shows. Volume 70 gives gain 2 and speed -10 gives 1 - 10 * 0.015 = 0.85.
    ASSERT_EQ(player.playClipAt(u"clip.mp3", -5), 0);
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"tmb_setAudioAdjustVolume 2.000", "tmb_setTempo 0.850",
                                        "tmb_play \\FlashDisk\\Books\\clip.mp3 0"}));
    FakeEngine::instance().advance(300);
    EXPECT_TRUE(FakeEngine::instance().progressing());

    // Audio mode: pause and resume are the engine's.
    mark = FakeEngine::instance().calls().size();
    player.pause();
    EXPECT_FALSE(FakeEngine::instance().progressing());
    player.resume();
    EXPECT_TRUE(FakeEngine::instance().progressing());
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"tmb_pause", "tmb_resume"}));

    // Text mode: the reading voice stops, the engine is left alone.
    ASSERT_EQ(playerSettings().toggleAudioPlayingMode(), 0);
    mark = FakeEngine::instance().calls().size();
    player.pause();
    EXPECT_TRUE(callsSince(mark).empty());
    EXPECT_EQ(HostLog::lines, std::vector<std::string>{"stop"});

    // A refused clip is the player's 109.
    FakeEngine::instance().setRefusePlay(true);
    EXPECT_EQ(player.playClipAt(u"clip.mp3", 0), kEventPlayFailed);
}

TEST_F(EngineHooks, AnAnnouncementPausesOnlyAudioAndKeepsAUserPauseMadeDuringIt) {
    TextBookPlayer& player = openAsCurrent(Mode::WithAudio);
    struct Case {
        const char* label;
        int32_t audioMode;
        bool userPausesDuringEvent;
        // In the second row the first tmb_pause is the announcement's and the second the user's,
        // made while the event runs. The user's pause cancels the pending resume, so no tmb_resume
        // follows and the clip stays silent.
        std::vector<std::string> engine;
        bool soundingAfter;
    } cases[] = {
        {"audio", 1, false, {"tmb_pause", "tmb_resume"}, true},
        {"audio, paused by the user meanwhile", 1, true, {"tmb_pause", "tmb_pause"}, false},
        {"text mode", 0, false, {}, true},
    };
    // duringEvent is a plain function pointer, so its lambda cannot capture the player and reaches
    // it through this static.
    static TextBookPlayer* s_player = nullptr;
    s_player = &player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each clip starts in audio mode and the case's mode is set afterwards, so the rows differ
        // in the mode at the event and not in how playback began.
        playerSettings().audioPlayingMode = 1;
        ASSERT_EQ(player.playClipAt(u"clip.mp3", 0), 0);
        playerSettings().audioPlayingMode = c.audioMode;
        HostLog::duringEvent = nullptr;
        if (c.userPausesDuringEvent)
            HostLog::duringEvent = [] { s_player->pause(); };
        const std::size_t mark = FakeEngine::instance().calls().size();
        reportBookEvent(5);
        EXPECT_EQ(callsSince(mark), c.engine);
        EXPECT_EQ(FakeEngine::instance().progressing(), c.soundingAfter);
        EXPECT_EQ(pausedForEvent(), 0);
        // Ends the clip, so the next case does not begin with one left sounding or paused.
        stopEngine();
    }

    // A plain-text player is never in audio mode, whatever the settings say.
    releasePlayerObject();
    // The release above ended the first player, so player and s_player must not be used from here
    // on. The last case left duringEvent null, so the event below does not call through s_player.
    openAsCurrent(Mode::TextOnly);
    playerSettings().audioPlayingMode = 1;
    ASSERT_EQ(startEnginePlayback(u"\\FlashDisk\\Books\\clip.mp3", 0), 0);
    const std::size_t mark = FakeEngine::instance().calls().size();
    reportBookEvent(5);
    EXPECT_TRUE(callsSince(mark).empty());
    EXPECT_TRUE(FakeEngine::instance().progressing());
}

TEST_F(EngineHooks, PositionReportsNameTheTextPlayersBookmarks) {
    TextBookPlayer& player = openAsCurrent();
    for (int32_t at : {100, 300}) {
        player.setCurrentCharIndex(at);
        ASSERT_EQ(player.setNewBookmark(u"b"), 0);
    }
    // At 240 the bookmark at 300 is closer in distance, yet the one at 100 gets the highlight end:
    // nearest means the last one at or before the position, not the closest.
    player.setCurrentCharIndex(240);
    player.updateNearestBookmarks();
    ASSERT_EQ(player.setHiliteEndOfNearestBookmark(), 1);  // bookmark 1: 100..240
    // From 250 the nearest bookmark is 1 and the next is 2. Bookmark 1 is also the nearest
    // highlight though its end at 240 has passed, and no highlight follows it, so kind 3 reports 0
    // with flag 1.
    player.setCurrentCharIndex(250);
    player.updateNearestBookmarks();
    for (int32_t kind = 1; kind <= 5; ++kind)
        reportPositionToHost(kind, 0x151);
    EXPECT_EQ(HostLog::lines,
              (std::vector<std::string>{"position 2 81 0", "position 1 81 0", "position 0 81 1",
                                        "position 1 81 1", "position 0 81 0"}));
    // A bookmark that is not in the book's list has no successor, so the answer is null and not
    // the first entry. Null itself asks for the first highlight, here the same as the nearest.
    Bookmark stranger;
    EXPECT_EQ(player.bookmarkAfter(&stranger), nullptr);
    EXPECT_EQ(player.highlightAfter(&stranger), nullptr);
    EXPECT_EQ(player.highlightAfter(nullptr), player.nearestHighlight());
}

TEST_F(EngineHooks, ReleasingTheOpenTextBookSavesItAndWritesTheSettings) {
    TextBookPlayer& player = openAsCurrent();
    player.setCurrentCharIndex(100);
    playerSettings().setAudioVolume(40);
    ASSERT_EQ(player.playClipAt(u"clip.mp3", 0), 0);
    // Destroys the player, so the reference must not be used after this. The clip is still playing
    // at this point, and the release has to stop it as well.
    EXPECT_EQ(releaseCurrentBook(), 1);
    EXPECT_EQ(hasCurrentPlayer(), 0);
    EXPECT_FALSE(FakeEngine::instance().progressing());

    // A fresh object filled from the stored file, so the values below come from what was written
    // and not from the settings still in memory.
    PlayerSettings stored;
    ASSERT_EQ(readPlayerSettings(stored, kPlayerSettingsPath), 1);
    EXPECT_EQ(stored.audioVolume, 40);
    EXPECT_EQ(stored.lastTextBook, u"\\FlashDisk\\Books\\book.txt");
    const std::string bookmarks =
        m_root.readFile("FlashDisk/Books/Zakładki/[book.txt]/book.txt.bmk");
    // No bookmark was set, so the entry numbered -1 carries the reading position 100. The line
    // breaks on both sides keep a longer number such as 1000 from matching.
    EXPECT_NE(bookmarks.find("\n-1 100\n"), std::string::npos) << bookmarks;
}

}  // namespace
}  // namespace faroven
