// The book library's engine driving and host guards over the fake engine: gain and tempo, the
// rewinds with and without a playback, event announcements around a sounding clip, measuring a
// file, the position reports, and releasing a book while the engine still calls back.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <VStrings>

#include "TambloBinding.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/base/library_loader.h"
#include "player/engine/book_host.h"
#include "player/engine/engine_driving.h"
#include "player/engine/open_player.h"
#include "tests/doubles/tamblo/fake_engine.h"

namespace {

using doubles::FakeEngine;
using namespace faroven;

// The fake engine logs its calls as text, so the call strings expected below repeat this path
// letter by letter; change both together.
constexpr char16_t kClip[] = u"\\FlashDisk\\Books\\a.mp3";

// A player whose slots record what reached them, and whether it was still alive then.
class TestPlayer : public OpenPlayer {
public:
    // The counter is borrowed and has to outlive the player. The default mode 1 is audio mode, the
    // one in which an event pauses the engine.
    explicit TestPlayer(std::atomic<int>* destroyed = nullptr, int32_t audioMode = 1)
        : m_destroyed(destroyed), m_audioMode(audioMode) {}
    ~TestPlayer() override {
        m_alive = false;
        if (m_destroyed)
            ++*m_destroyed;
    }
    int32_t isAudioPlayingMode() override { return m_audioMode; }
    // The value is stored after the sleep, so lastValue changes just as the callback ends. A test
    // that reads it straight after a start first waits for that callback with advance(0).
    void setCurrentItemIndex(int32_t valueMs) override {
        if (!m_alive)
            ++lateCalls;
        // Long enough for a release on another thread to come in during the call.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        lastValue = valueMs;
    }
    int32_t updateCurrentPosition() override {
        if (!m_alive)
            ++lateCalls;
        ++updates;
        return 0;
    }
    int32_t saveBookState() override { return ++saves, 0; }
    Bookmark* nearestBookmark() const override { return nearest; }
    // Null asks for the start of the list and gives first; a non-null argument gives after,
    // whichever bookmark it is. The position test uses this to tell the two questions apart.
    Bookmark* bookmarkAfter(Bookmark* b) const override { return b ? after : first; }
    Bookmark* nearestHighlight() const override { return nearestHilite; }
    Bookmark* highlightAfter(Bookmark* b) const override { return b ? afterHilite : firstHilite; }

    // Atomic, since the callbacks may come in on a thread other than the test's. The -1 tells "no
    // position yet" from a reported position 0.
    std::atomic<int32_t> lastValue{-1};
    std::atomic<int> updates{0};
    std::atomic<int> saves{0};
    // Static, so the count outlives each player and can still be read once they are all gone.
    // SetUp clears it.
    static std::atomic<int> lateCalls;
    Bookmark* nearest = nullptr;
    Bookmark* after = nullptr;
    Bookmark* first = nullptr;
    Bookmark* nearestHilite = nullptr;
    Bookmark* afterHilite = nullptr;
    Bookmark* firstHilite = nullptr;

private:
    std::atomic<int>* m_destroyed;
    int32_t m_audioMode;
    std::atomic<bool> m_alive{true};
};
std::atomic<int> TestPlayer::lateCalls{0};

// Stand-ins for bookmarks: only their addresses travel.
Bookmark* bookmark(uintptr_t n) {
    // The pointer must not be dereferenced. onPosition turns it back into its number, so
    // bookmark(3) shows up in the log as "position 3".
    return reinterpret_cast<Bookmark*>(n);
}

// What the host callbacks saw, in order, with the engine's state at each event.
std::vector<std::string> g_host;

// The engine is sampled inside the callback. "quiet" therefore proves that the pause came before
// the announcement, which a check after the event could not show.
void onEvent(int32_t code) {
    g_host.push_back("event " + std::to_string(code) +
                     (FakeEngine::instance().progressing() ? " sounding" : " quiet"));
}

int32_t onPosition(FvBookmark* b, int32_t kind, int32_t flag) {
    g_host.push_back("position " + std::to_string(reinterpret_cast<uintptr_t>(b)) + " " +
                     std::to_string(kind) + " " + std::to_string(flag));
    // An unusual answer on purpose: a 7 coming back from reportPositionToHost must have passed
    // through here, while hostBookPosition with no callback set answers 1.
    return 7;
}

class EngineDriving : public ::testing::Test {
protected:
    // The engine table, audio source, host callbacks and release hooks are globals shared by the
    // tests, so each one is put back here. With the empty audio source a start logs gain 4.000 and
    // tempo 1.000, which the rewind test relies on.
    void SetUp() override {
        FakeEngine::instance().reset();
        FakeEngine::fillTable(g_tamblo);
        setAudioSettingsSource({});
        BookHostCallbacks host;
        host.onBookEvent = onEvent;
        host.onBookPosition = onPosition;
        setBookHostCallbacks(host);
        setReleaseHooks({});
        g_host.clear();
        TestPlayer::lateCalls = 0;
    }
    // The player is released first, while the engine table is still filled; the fake is reset and
    // the table emptied after that.
    void TearDown() override {
        releasePlayerObject();
        FakeEngine::instance().reset();
        g_tamblo = TambloTable{};
        platform::sim::setTimeScale(1);
    }
    // A copy of the whole log since the last reset, so a test that wants just the newest calls has
    // to note the size beforehand or look at back().
    std::vector<std::string> calls() { return FakeEngine::instance().calls(); }
};

TEST_F(EngineDriving, GainTableAndTempoRule) {
    // From 90 up the gain stays at 4 and from 10 down at -10. Between them the tens have their own
    // gains, while 89, 55 and 11 give 0 rather than a value between their neighbours. 65535 is the
    // top of the unsigned type and counts as loud.
    const std::vector<std::pair<uint16_t, double>> gains = {
        {100, 4.0}, {95, 4.0},   {90, 4.0},  {89, 0.0},  {80, 3.0},   {70, 2.0},
        {60, 1.0},  {55, 0.0},   {50, 0.0},  {40, -2.0}, {30, -4.0},  {20, -7.0},
        {11, 0.0},  {10, -10.0}, {5, -10.0}, {0, -10.0}, {65535, 4.0}};
    for (const auto& [volume, gain] : gains)
        EXPECT_DOUBLE_EQ(gainForVolume(volume), gain) << volume;
    // The two directions have different steps: 0.015 for each step below zero (-4 gives 1 - 0.06 =
    // 0.94) and 0.2 for each step above (10 gives 1 + 2.0 = 3.0). The comparison has a tolerance
    // because these are not exact in binary.
    const std::vector<std::pair<int16_t, double>> tempos = {{-10, 0.85}, {-4, 0.94}, {-1, 0.985},
                                                            {0, 1.0},    {1, 1.2},   {10, 3.0}};
    for (const auto& [speed, tempo] : tempos)
        EXPECT_NEAR(tempoForSpeed(speed), tempo, 1e-9) << speed;
    applyVolumeToEngine(55);
    applyTempoToEngine(-10);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"tmb_setAudioAdjustVolume 0.000", "tmb_setTempo 0.850"}));
}

TEST_F(EngineDriving, StartAppliesTheAudioSettingsAndWaitsForTheStart) {
    AudioSettingsSource source;
    // Volume 20 becomes gain -7 and speed 5 becomes 1 + 5 * 0.2 = 2.0. Both must be logged before
    // tmb_play, so that the clip starts with them already in force.
    source.audioVolume = [] { return uint16_t(20); };
    source.audioSpeed = [] { return int16_t(5); };
    setAudioSettingsSource(source);
    auto player = std::make_unique<TestPlayer>();
    // setCurrentPlayer takes ownership, so a plain pointer is kept for looking at the player; it
    // holds until the player is released.
    TestPlayer* open = player.get();
    setCurrentPlayer(std::move(player));
    EXPECT_EQ(startEnginePlayback(kClip, 1500), 0);
    FakeEngine::instance().advance(0);  // the start's callback has returned
    EXPECT_EQ(open->lastValue, 1500);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"tmb_setAudioAdjustVolume -7.000", "tmb_setTempo 2.000",
                                        "tmb_play \\FlashDisk\\Books\\a.mp3 1500"}));
    FakeEngine::instance().setRefusePlay(true);
    EXPECT_EQ(startEnginePlayback(kClip, 0), kEngineRefused);
}

TEST_F(EngineDriving, RewindsJumpInAPlaybackOrStartTheFileAtTheTarget) {
    EXPECT_EQ(rewindEngineBackward(kClip, 5000, 2000), 0);
    EXPECT_EQ(rewindEngineForward(kClip, 5000, 2000), 0);  // now a playback exists
    EXPECT_EQ(replayOrStartEngine(kClip), 0);
    // Ends the playback made above and empties the log, so the next rewind again finds nothing to
    // jump in and has to start the file at 5000 + 2000 = 7000.
    FakeEngine::instance().reset();
    FakeEngine::fillTable(g_tamblo);
    EXPECT_EQ(rewindEngineForward(kClip, 5000, 2000), 0);
    EXPECT_EQ(calls().back(), "tmb_play \\FlashDisk\\Books\\a.mp3 7000");
    EXPECT_EQ(FakeEngine::instance().position(), 7000);
    const std::vector<std::string> first = {"tmb_setAudioAdjustVolume 4.000", "tmb_setTempo 1.000",
                                            "tmb_play \\FlashDisk\\Books\\a.mp3 7000"};
    EXPECT_EQ(calls(), first);
    // Inside a playback just the step goes to the engine, not the current position passed in: it
    // jumps from its own 7000 back by 2000 to 5000.
    EXPECT_EQ(rewindEngineBackward(kClip, 7000, 2000), 0);
    EXPECT_EQ(calls().back(), "tmb_rewindBackward 2000");
    EXPECT_EQ(FakeEngine::instance().position(), 5000);
}

TEST_F(EngineDriving, BackwardRewindWithoutPlaybackStartsAtCurrentLessStep) {
    EXPECT_EQ(rewindEngineBackward(kClip, 5000, 2000), 0);
    EXPECT_EQ(calls().back(), "tmb_play \\FlashDisk\\Books\\a.mp3 3000");
}

TEST_F(EngineDriving, AnEventPausesOnlyASoundingClipInAudioModeAndResumesOnlyThat) {
    // The engine list of the "user paused" row includes the user's own pause, which happens before
    // the event; the comparison below skips that entry.
    struct Case {
        const char* label;
        int32_t playerAudioMode;  // -1: no player, the settings say audio mode
        bool userPaused;
        std::vector<std::string> engine;  // engine calls after the start
        std::string heard;
    };
    const std::vector<Case> cases = {
        {"sounding audio", 1, false, {"tmb_pause", "tmb_resume"}, "event 5 quiet"},
        {"user paused", 1, true, {"tmb_pause"}, "event 5 quiet"},
        {"text mode", 0, false, {}, "event 5 sounding"},
        {"no player", -1, false, {"tmb_pause", "tmb_resume"}, "event 5 quiet"},
    };
    for (const Case& c : cases) {
        FakeEngine::instance().reset();
        FakeEngine::fillTable(g_tamblo);
        g_host.clear();
        if (c.playerAudioMode >= 0)
            setCurrentPlayer(std::make_unique<TestPlayer>(nullptr, c.playerAudioMode));
        else
            releasePlayerObject();
        ASSERT_EQ(startEnginePlayback(kClip, 0), 0);
        if (c.userPaused)
            pauseEngine();
        // Taken after the user's pause, so what follows in the log was caused by the event alone.
        // For a clip the user had paused that must be nothing: a resume here would undo the pause.
        const std::size_t before = calls().size();
        reportBookEvent(5);
        const std::vector<std::string> all = calls();
        EXPECT_EQ(
            std::vector<std::string>(all.begin() + before, all.end()),
            std::vector<std::string>(c.engine.begin() + (c.userPaused ? 1 : 0), c.engine.end()))
            << c.label;
        EXPECT_EQ(g_host, std::vector<std::string>{c.heard}) << c.label;
        EXPECT_EQ(FakeEngine::instance().progressing(), !c.userPaused) << c.label;
        // The mark that an event paused the engine must be gone after each case, or a later event
        // could resume a clip it had not paused.
        EXPECT_EQ(pausedForEvent(), 0);
    }
}

TEST_F(EngineDriving, MeasuringNeverPlaysAKnownFileAndGivesUpOnAHungEngine) {
    // With a recorded duration on hand, the log must hold that single query and no tmb_play.
    FakeEngine::instance().setRecordedDuration(kClip, 4321);
    int32_t duration = 0;
    EXPECT_EQ(measureFileDuration(kClip, duration), 0);
    EXPECT_EQ(duration, 4321);
    EXPECT_EQ(calls(), (std::vector<std::string>{"tmb_getRecordedDuration " +
                                                 std::string("\\FlashDisk\\Books\\a.mp3")}));

    // Unknown to the recorded-duration call: played until the engine knows it, then stopped.
    const char16_t other[] = u"\\FlashDisk\\Books\\b.mp3";
    FakeEngine::instance().setFileDuration(6000);
    EXPECT_EQ(measureFileDuration(other, duration), 0);
    EXPECT_EQ(duration, 6000);
    EXPECT_EQ(calls().back(), "tmb_stop");
    EXPECT_FALSE(FakeEngine::instance().progressing());

    // A hung engine never learns it nor reports a stop: 30 s of device time, then 109. The clock
    // moves only as the test moves it, so however slow the host, the give-up is seen at its device
    // time; the bound past it stands for "never".
    FakeEngine::instance().reset();
    FakeEngine::fillTable(g_tamblo);
    FakeEngine::instance().setHung(true);
    // Far beyond the 120000 ms this test moves the clock, so the duration stays unknown
    // throughout.
    FakeEngine::instance().setDurationKnownAfter(1 << 30);
    // Set before the measuring thread starts, so its whole wait is counted on the hand-moved
    // clock.
    platform::sim::setManualClock(true);
    auto measuring =
        std::async(std::launch::async, [&] { return measureFileDuration(other, duration); });
    uint32_t moved = 0;
    // Each round waits up to 1 ms of real time and then moves device time by 100 ms. The 30 s
    // limit thus takes about 300 rounds, and the loop ends after 1200 at the latest.
    while (measuring.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           moved < 120000) {
        platform::sim::advanceClock(100);
        moved += 100;
    }
    platform::sim::setManualClock(false);
    EXPECT_EQ(measuring.get(), kEngineRefused);
    EXPECT_GE(moved, 30000u);
    EXPECT_LT(moved, 120000u) << "never gave up";
    // The variable still held 6000 from the measurement before, so a failed one has to overwrite
    // it and not leave a stale length behind.
    EXPECT_LE(duration, 0);
}

TEST_F(EngineDriving, StatusNewsReachesTheOpenPlayerAndWakesThePlayingThread) {
    auto player = std::make_unique<TestPlayer>();
    TestPlayer* open = player.get();
    setCurrentPlayer(std::move(player));
    // Manual reset keeps the event set once signalled, so isSet can be checked later without
    // racing the callback.
    platform::Event wake(platform::Event::Reset::Manual);
    setPlayThreadWakeEvent(&wake);
    ASSERT_EQ(startEnginePlayback(kClip, 0), 0);
    FakeEngine::instance().advance(0);  // the start's callback has returned
    EXPECT_TRUE(wake.isSet());
    FakeEngine::instance().advance(300);
    EXPECT_EQ(open->lastValue, 300);
    EXPECT_EQ(open->updates, 4);  // the start and three steps
    stopEngine();
    EXPECT_EQ(open->updates, 4);  // the end is no position
    // The event is a local of this test, so its address has to be withdrawn before it goes out of
    // scope.
    setPlayThreadWakeEvent(nullptr);
}

TEST_F(EngineDriving, PositionReportsPickTheBookmarkOfEachCrossing) {
    EXPECT_EQ(reportPositionToHost(1, 0x51), 7);  // no player: no bookmark, flag 0
    auto player = std::make_unique<TestPlayer>();
    player->first = bookmark(1);
    player->nearest = bookmark(2);
    player->after = bookmark(3);
    player->firstHilite = bookmark(4);
    player->afterHilite = bookmark(5);
    TestPlayer* open = player.get();
    setCurrentPlayer(std::move(player));
    // 0x151 arrives as 81, its low byte 0x51. Kind 1 reports the bookmark after the nearest (3),
    // kind 2 the nearest (2), kind 3 the next highlight, kind 4 the nearest highlight and kind 5
    // none. Kinds 3 and 4 carry flag 1. With no nearest highlight yet, kind 3 gives the first one
    // (4) and kind 4 gives 0.
    for (int kind = 1; kind <= 5; ++kind)
        reportPositionToHost(kind, 0x151);
    // Without a nearest bookmark kind 1 falls back to the first (1). With a nearest highlight set,
    // kind 4 names it (6) and kind 3 moves on to the one after it (5).
    open->nearest = nullptr;
    open->nearestHilite = bookmark(6);
    reportPositionToHost(1, 0x10);
    reportPositionToHost(4, 0);
    reportPositionToHost(3, 0);
    EXPECT_EQ(g_host,
              (std::vector<std::string>{"position 0 81 0", "position 3 81 0", "position 2 81 0",
                                        "position 4 81 1", "position 0 81 1", "position 0 81 0",
                                        "position 1 16 0", "position 6 0 1", "position 5 0 1"}));
    setBookHostCallbacks({});
    EXPECT_EQ(hostBookPosition(bookmark(1), 0, 0), 1);
    EXPECT_EQ(hostPunctuationLevel(), 0);
    EXPECT_FALSE(hostIsReadingSpeaking());
}

TEST_F(EngineDriving, ReleaseDestroysThePlayerOnlyAfterItsCallbacksHaveDrained) {
    int written = 0;
    // The hook is a lambda without captures, so it reaches the local counter through a static. Its
    // result 1 is what releaseCurrentBook hands back below.
    static int* s_written = &written;
    setReleaseHooks({[] { return ++*s_written, 1; }, nullptr});
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> destroyed{0};
        setCurrentPlayer(std::make_unique<TestPlayer>(&destroyed));
        ASSERT_EQ(startEnginePlayback(kClip, 0), 0);
        std::thread clock([] { FakeEngine::instance().advance(2000, 10); });
        // Waits of 0, 300, 600 and 900 microseconds in turn, against a callback that sleeps 200,
        // so the releases land at different points: before, during and between callbacks.
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 4)));
        EXPECT_EQ(releaseCurrentBook(), 1);
        // The player must already be destroyed when the release returns, though the other thread
        // may still be advancing the engine.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(hasCurrentPlayer(), 0);
        // Joined within the round, so no callback from this clock can run into the next round's
        // player.
        clock.join();
    }
    EXPECT_EQ(written, 20);
    EXPECT_EQ(TestPlayer::lateCalls, 0);
    setReleaseHooks({});
    EXPECT_EQ(releaseCurrentBook(), 0);  // no settings writer: nothing was saved
}

// The document caches' temporary paths: the bound engine answers, else the same rule here.
TEST(VTempPaths, TheBoundEngineAnswersElseTheRule) {
    // An empty table forces the library's own rule, which puts a VTemp folder between the file's
    // folder and its name.
    g_tamblo = TambloTable{};
    char16_t dest[kMaxDevicePath];
    ASSERT_EQ(getVTempFilePath(dest, u"\\FlashDisk\\B\\s1.smil"), 1);
    EXPECT_EQ(std::u16string(dest), u"\\FlashDisk\\B\\VTemp\\s1.smil");
    // The answer "e" could not come from the rule, so seeing it proves that the bound entry was
    // asked first.
    g_tamblo.tmb_getVTempFilePath = [](char16_t* out, const char16_t*) {
        out[0] = u'e';
        out[1] = 0;
        return 1;
    };
    ASSERT_EQ(getVTempFilePath(dest, u"\\FlashDisk\\B\\s1.smil"), 1);
    EXPECT_EQ(std::u16string(dest), u"e");
    g_tamblo = TambloTable{};
}

// The fake binds as the engine file through the loader's fake modules, as the library's
// attach binds the real one.
TEST(FakeEngineModule, BindsAsTheEngineFile) {
    const std::u16string path = u"\\FlashDisk\\Vondrel\\Tamblo.dll";
    platform::sim::registerModule(path, FakeEngine::symbols());
    // Clears the log before loading, so that tmb_initialize is its first entry and the whole life
    // of the engine, up to tmb_release, can be compared in one go.
    FakeEngine::instance().reset();
    ASSERT_EQ(loadMp3Engine(path.c_str(), "\\FlashDisk\\Vondrel\\Errors_TMB.log"), 1);
    EXPECT_EQ(boundMp3EngineExports(), 52);
    EXPECT_EQ(startEnginePlayback(kClip, 0), 0);
    EXPECT_EQ(isEnginePlaying(), 1);
    releaseMp3Engine();
    EXPECT_EQ(FakeEngine::instance().calls(),
              (std::vector<std::string>{"tmb_initialize \\FlashDisk\\Vondrel\\Errors_TMB.log",
                                        "tmb_setAudioAdjustVolume 4.000", "tmb_setTempo 1.000",
                                        "tmb_play \\FlashDisk\\Books\\a.mp3 0", "tmb_release"}));
    EXPECT_EQ(isEnginePlaying(), 0);  // the table is empty again
    platform::sim::unregisterModule(path);
    FakeEngine::instance().reset();
}

}  // namespace
