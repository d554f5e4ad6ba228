// libFaroven.so through its exports only, loaded and bound by name as the shell binds it: the
// exported names, the settings and state before any book, what opens and what does not, and a
// text book driven through the playing thread (modes, close behind queued moves, reopening).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Faroven.h"
#include "VStrings"
#include "platform/base/clock.h"
#include "platform/base/library_loader.h"
#include "player/engine/player_settings.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

const std::string kImage = DEVICE_IMAGE_DIR;
constexpr char16_t kLibrary[] = u"\\FlashDisk\\Vondrel\\Faroven.dll";
constexpr char16_t kBook[] = u"\\FlashDisk\\Books\\book.txt";

// Every export, bound by name.
struct Exports {
#define FAROVEN_EXPORT_SLOT(name) decltype(&::name) name = nullptr;
    FAROVEN_BOUND_EXPORTS(FAROVEN_EXPORT_SLOT)
#undef FAROVEN_EXPORT_SLOT
};

// What the library told the host; written by the playing thread.
struct Heard {
    std::mutex mutex;
    std::vector<int32_t> events;
    std::vector<std::u16string> said;
};
Heard g_heard;
// Set by a test: the event callback closes the book, as a shell may on the playing thread.
std::atomic<decltype(&fv_closeDTBook)> g_closeOnEvent{nullptr};

void onEvent(int32_t code) {
    {
        std::lock_guard<std::mutex> lock(g_heard.mutex);
        g_heard.events.push_back(code);
    }
    if (auto close = g_closeOnEvent.load())
        close(1, nullptr);
}
int32_t onPosition(FvBookmark*, int32_t, int32_t) {
    return 1;
}
int32_t noPunctuation() {
    return 0;
}
int32_t notSpeaking() {
    return 0;
}
// A voice that, as the shell's does, asks the library whether capitals are announced as it
// speaks a chunk: asked on a thread of its own, so a question the library never answers is
// counted instead of hanging the test.
struct AskingVoice {
    std::atomic<decltype(&fv_isCapitalsAnnouncement)> ask{nullptr};  // set by the test, used once
    std::atomic<bool> speaking{false};                               // the voice is in its chunk
    std::atomic<bool> navigating{false};  // the test's main thread is about to navigate
    std::atomic<bool> answered{false};
    std::atomic<bool> answeredInChunk{false};  // answered while the voice was in its chunk
    std::atomic<bool> chunkDone{false};
    std::thread asker;  // joined by the test
};
AskingVoice g_voice;

// Waits (host time) until `flag` is set, for at most `ms`.
bool waitHost(const std::atomic<bool>& flag, int ms) {
    for (int n = 0; n < ms && !flag; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

void askWhileSpeaking(decltype(&fv_isCapitalsAnnouncement) ask) {
    g_voice.speaking = true;
    waitHost(g_voice.navigating, 5000);
    // Time for the main thread to take the library lock and wait for whatever it waits for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_voice.asker = std::thread([ask] {
        ask();
        g_voice.answered = true;
    });
    g_voice.answeredInChunk = waitHost(g_voice.answered, 5000);
    g_voice.chunkDone = true;
}

// The voice never finishes: one chunk is heard and the book waits for it.
int onSpeak(const char16_t* text, FvSpeechDone, void*) {
    {
        std::lock_guard<std::mutex> lock(g_heard.mutex);
        g_heard.said.push_back(text ? text : u"");
    }
    if (auto ask = g_voice.ask.exchange(nullptr))
        askWhileSpeaking(ask);
    return 1;
}
int onChar(char16_t) {
    return 1;
}
void onStop() {}

class FarovenExportsTest : public ::testing::Test {
protected:
    FarovenExportsTest() {
        platform::sim::setTimeScale(20);
        m_root.makeFolder("FlashDisk/Vondrel");
        m_root.makeFolder("FlashDisk/Books");
        for (const char* name : {"libFaroven.so", "libUlmet.so", "libTamblo.so"})
            fs::copy_file(kImage + "/" + name, m_root.host("FlashDisk/Vondrel/") + name);
    }
    ~FarovenExportsTest() override {
        if (m_library) {
            m_fv.fv_closeDTBook(1, nullptr);
            platform::freeLibrary(m_library);
        }
        platform::sim::setTimeScale(1);
    }

    void load() {
        m_library = platform::loadLibrary(kLibrary);
        ASSERT_NE(m_library, nullptr);
#define FAROVEN_BIND_SLOT(name)                                                                   \
    m_fv.name = reinterpret_cast<decltype(m_fv.name)>(platform::librarySymbol(m_library, #name)); \
    ASSERT_NE(m_fv.name, nullptr) << #name;
        FAROVEN_BOUND_EXPORTS(FAROVEN_BIND_SLOT)
#undef FAROVEN_BIND_SLOT
        std::lock_guard<std::mutex> lock(g_heard.mutex);
        g_heard.events.clear();
        g_heard.said.clear();
    }
    int32_t initialize() {
        return m_fv.fv_initialize(&onEvent, &onPosition, &noPunctuation, &notSpeaking, &onSpeak,
                                  &onChar, &onStop, u"Zakładki");
    }
    std::vector<int32_t> events() {
        std::lock_guard<std::mutex> lock(g_heard.mutex);
        return g_heard.events;
    }
    // Opens the book and waits (device time) until the thread has it open.
    bool openAndWait(const char16_t* path = kBook) {
        return m_fv.fv_openDTBook(path) && waitOpen();
    }
    bool waitOpen() {
        for (int n = 0; n < 400 && !m_fv.fv_isOpen(); ++n)
            platform::sleep(5);
        return m_fv.fv_isOpen() == 1;
    }
    std::pair<int32_t, int32_t> mode(void (*call)(int32_t*, int32_t*)) {
        int32_t m = -1, v = -1;
        call(&m, &v);
        return {m, v};
    }

    test::TempDeviceRoot m_root;
    platform::LibraryHandle m_library = nullptr;
    Exports m_fv;
};

TEST_F(FarovenExportsTest, OnlyTheBoundNamesTheTwinAndTheLoaderHooksLeaveTheLibrary) {
    std::set<std::string> expected = {"_Z32fv_get_Next_to_CurrentCharaxcterv", "platform_attach",
                                      "platform_detach"};
#define FAROVEN_NAME(name) expected.insert(#name);
    FAROVEN_BOUND_EXPORTS(FAROVEN_NAME)
#undef FAROVEN_NAME
    ASSERT_EQ(expected.size(), 142u);
    const std::string table =
        test::commandOutput("nm -D --defined-only '" + kImage + "/libFaroven.so'");
    std::set<std::string> found;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(line.rfind(' ') + 1);
        if (name.rfind("_Z", 0) != 0 || name.find("fv_") != std::string::npos)
            found.insert(name);
    }
    EXPECT_EQ(found, expected);
}

TEST_F(FarovenExportsTest, SettingsAndStateBeforeAnyBook) {
    load();
    EXPECT_EQ(initialize(), 0);  // no Faroven.vdl
    faroven::PlayerSettings stored;
    stored.setAudioVolume(55);
    stored.setAudioSpeed(4);
    stored.audioRewindIndex = 2;
    stored.audioPlayingMode = 0;  // line 4: read, never applied
    m_root.makeFolder("FlashDisk/Vondrel_parametry");
    m_root.writeFile("FlashDisk/Vondrel_parametry/Faroven.vdl",
                     faroven::encodePlayerSettings(stored));
    ASSERT_EQ(initialize(), 1);
    EXPECT_EQ(m_fv.fv_getVolumeAdj(), 55);
    EXPECT_EQ(m_fv.fv_getSpeedAdj(), 4);
    EXPECT_EQ(m_fv.fv_getRewindStep(), 60000);
    EXPECT_EQ(m_fv.fv_isAudioPlayingMode(), 1);

    struct Row {
        const char* what;
        int32_t (*call)();
        std::vector<int32_t> results;
    } rows[] = {
        {"volume down", m_fv.fv_decreaseVolumeAdj, {45, 35, 25, 15, 10, 10}},
        {"volume up", m_fv.fv_increaseVolumeAdj, {20, 30}},
        {"speed up", m_fv.fv_increaseSpeedAdj, {6, 8, 10, 10}},
        {"speed down", m_fv.fv_decreaseSpeedAdj, {8}},
        {"pitch down", m_fv.fv_decreasePitchAdj, {-2, -4, -6, -8, -10, -10}},
        {"pitch up", m_fv.fv_increasePitchAdj, {-8}},
        {"punctuation", m_fv.fv_changePunctuationLevel, {1, 2, 3, 0}},
        {"rewind up", m_fv.fv_increaseRewindStep, {180000, 900000, 900000}},
        {"rewind down", m_fv.fv_decreaseRewindStep, {180000, 60000, 15000, 3000, 3000}},
        {"capitals", m_fv.fv_changeCapitalsAnnouncement, {1, 0}},
        {"bookmarks announced", m_fv.fv_changeBookmarksAnnouncement, {1, 0}},
        {"playing mode", m_fv.fv_changePlayingMode, {1, 1}},
        {"text mode", m_fv.fv_isTextPlayingMode, {0}},
        {"user level up", m_fv.fv_increaseUserHLevelValue, {0}},
        {"user level down", m_fv.fv_decreaseUserHLevelValue, {0}},
    };
    for (const Row& row : rows) {
        std::vector<int32_t> got;
        for (std::size_t n = 0; n < row.results.size(); ++n)
            got.push_back(row.call());
        EXPECT_EQ(got, row.results) << row.what;
    }
    EXPECT_EQ(m_fv.fv_getVolumeAdj(), 30);
    EXPECT_EQ(mode(m_fv.fv_getCurrentNavigationMode), std::make_pair(0, 1));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(0, 1));  // no book: no change
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationElement), std::make_pair(0, 1));
    for (auto counter :
         {m_fv.fv_isOpen, m_fv.fv_isProgressing, m_fv.fv_pause, m_fv.fv_resume, m_fv.fv_pauseResume,
          m_fv.fv_getHeadingDepth, m_fv.fv_getTotalTime, m_fv.fv_getCurrentTime,
          m_fv.fv_getPagesCount, m_fv.fv_getHeadingsCount, m_fv.fv_getCurrentPageNum,
          m_fv.fv_getPhrasesCount, m_fv.fv_getBookmarksCount, m_fv.fv_getBookmarkListsCount,
          m_fv.fv_saveCurrentPosition, m_fv.fv_setHiliteEndOfPNearestBookmark})
        EXPECT_EQ(counter(), 0);
    EXPECT_EQ(m_fv.fv_get_next_char(), 0);
    EXPECT_EQ(m_fv.fv_getRecordingsDirectoryPath(), nullptr);
    EXPECT_TRUE(events().empty());
}

TEST_F(FarovenExportsTest, WhatOpensAndWhatIsRefusedWithoutAnEvent) {
    load();
    initialize();
    struct Name {
        const char16_t* path;
        int32_t book;
    } names[] = {
        {u"\\FlashDisk\\Books\\NCC.HTML", 1},
        {u"ncc.htm", 1},
        {u"a\\ncc.htm", 1},
        {u"xncc.html", 0},
        {u"\\Books\\", 0},
        {u"muzyka.MP3", 1},
        {u".mp3", 1},
        {u"muzyka.mp3 ", 0},
        {u"x.txt", 1},
        {u"x.doc", 0},
        {u"", 0},
        {nullptr, 0},
    };
    for (const Name& name : names)
        EXPECT_EQ(m_fv.fv_isDTBFile(name.path), name.book)
            << (name.path ? utf16ToUtf8(name.path) : "null");

    m_root.makeFolder("FlashDisk/Empty");
    m_root.writeFile("FlashDisk/Books/x.doc", "x");
    const std::u16string tooLong = u"\\FlashDisk\\" + std::u16string(250, u'a') + u".txt";
    for (const char16_t* path : {u"", u"\\FlashDisk\\Books\\none.txt", u"\\FlashDisk\\Books\\x.doc",
                                 u"\\FlashDisk\\Empty", tooLong.c_str()})
        EXPECT_EQ(m_fv.fv_openDTBook(path), 0) << utf16ToUtf8(path);
    EXPECT_EQ(m_fv.fv_openDTBook(nullptr), 0);
    const double before = platform::deviceElapsedMs();
    EXPECT_EQ(m_fv.fv_openLastTextBook(), 0);
    EXPECT_LT(platform::deviceElapsedMs() - before, 100.0);  // nothing stored: no retries

    // Handles of no book: 0 or null, never a crash.
    auto* stray = reinterpret_cast<FvBookmark*>(0x1234);
    auto* strayList = reinterpret_cast<FvBookmarkList*>(0x5678);
    EXPECT_EQ(m_fv.fv_getBookmarkNote(nullptr), nullptr);
    EXPECT_EQ(m_fv.fv_setBookmarkNote(stray, u"x"), 0);
    EXPECT_EQ(m_fv.fv_getBookmarkNum(stray), 0);
    EXPECT_EQ(m_fv.fv_isHighlight(nullptr), 0);
    EXPECT_EQ(m_fv.fv_getTimeOfStartMarkPos(nullptr), -1);
    EXPECT_EQ(m_fv.fv_getBookmarkListNum(nullptr), 0);
    EXPECT_EQ(m_fv.fv_getBookmarkListTitle(strayList), nullptr);
    EXPECT_EQ(m_fv.fv_addNewBookmarkList(u"Lista"), nullptr);
    EXPECT_EQ(m_fv.fv_getFitFirstBookmark(0, nullptr), nullptr);
    EXPECT_EQ(m_fv.fv_getTextTitle(), nullptr);
    m_fv.fv_moveToNextBookmark(17, reinterpret_cast<FvBookmarkList*>(1));  // posted, dropped
    EXPECT_TRUE(events().empty());

    m_root.writeFile("FlashDisk/Books/a.txt", "abc");
    EXPECT_EQ(m_fv.fv_closeDTBook(1, u"\\FlashDisk\\Books\\"), 1);
    EXPECT_TRUE(m_root.exists("FlashDisk/Books/VTemp/marka.vdl"));
}

TEST_F(FarovenExportsTest, ATextBookThroughThePlayingThread) {
    std::string text;
    for (int i = 0; text.size() < 5000; ++i)
        text += "Zdanie " + std::to_string(i) + ". ";
    m_root.writeFile("FlashDisk/Books/book.txt", text);
    load();
    initialize();
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(m_fv.fv_getRecordingsDirectoryPath(),
              std::u16string(u"\\FlashDisk\\Books\\Zakładki\\[book.txt]\\"));
    EXPECT_EQ(m_fv.fv_isAudioPlayingMode(), 0);
    EXPECT_EQ(m_fv.fv_getPagesCount(), 3);
    EXPECT_EQ(m_fv.fv_get_next_char(), u'd');

    // From the text book's mode 2: next mode skips what a text book does not offer.
    EXPECT_EQ(mode(m_fv.fv_getCurrentNavigationMode), std::make_pair(2, 0));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(9, 300));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(7, 0));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(9, 300));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationElement), std::make_pair(9, 1000));
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(7, 0));
    std::vector<std::pair<int32_t, int32_t>> elements;
    for (int n = 0; n < 5; ++n)
        elements.push_back(mode(m_fv.fv_setNextNavigationElement));
    EXPECT_EQ(elements,
              (std::vector<std::pair<int32_t, int32_t>>{{6, 0}, {5, 0}, {4, 0}, {2, 0}, {7, 0}}));

    // A bookmark with a note survives the close and the reopening.
    m_fv.fv_setNewBookmark(u"Pierwsza");
    for (int n = 0; n < 200 && m_fv.fv_getBookmarksCount() == 0; ++n)
        platform::sleep(5);
    FvBookmark* first = m_fv.fv_getBookmarkByNum(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_fv.fv_setBookmarkNote(first, u"Linia 1\nLinia 2"), 1);
    FvBookmarkList* list = m_fv.fv_addNewBookmarkList(u"Ulubione");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_fv.fv_getBookmarkListNum(list), 1);
    EXPECT_EQ(m_fv.fv_addToBookmarkList(list, first), 1);
    EXPECT_EQ(m_fv.fv_isPartOfBookmarkList(list, first), 1);

    // Close behind five queued moves: the close is taken first, and the book goes.
    m_fv.fv_pause();
    for (int n = 0; n < 5; ++n)
        m_fv.fv_moveToNextPage();
    EXPECT_EQ(m_fv.fv_closeDTBook(0, u"\\FlashDisk\\Books\\"), 1);
    EXPECT_EQ(m_fv.fv_isOpen(), 0);
    EXPECT_EQ(mode(m_fv.fv_getCurrentNavigationMode), std::make_pair(0, 1));
    EXPECT_TRUE(m_root.exists("FlashDisk/Books/Zakładki/[book.txt]/book.txt.bmk"));

    ASSERT_EQ(m_fv.fv_openLastTextBook(), 1);
    ASSERT_TRUE(waitOpen());
    first = m_fv.fv_getBookmarkByNum(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_fv.fv_getBookmarkNote(first), std::u16string(u"Linia 1\nLinia 2"));
    EXPECT_EQ(m_fv.fv_getBookmarkLabel(first), std::u16string(u"Pierwsza"));
    // The shell's "any bookmark" call: its list argument is never read.
    m_fv.fv_moveToNextBookmark(17, reinterpret_cast<FvBookmarkList*>(1));
    platform::sleep(100);
    EXPECT_EQ(m_fv.fv_getBookmarksCount(), 1);
    for (int32_t code : events())
        EXPECT_LT(code, 100) << code;
}

// The main thread steps the navigation mode (the library lock, then the player lock) while the
// voice, speaking the first chunk, asks the library a setting (the library lock): a chunk
// handed to the voice under the player lock would leave both waiting on each other.
TEST_F(FarovenExportsTest, AVoiceAskingTheLibraryWhileTheMainThreadNavigatesIsAnswered) {
    m_root.writeFile("FlashDisk/Books/book.txt", "Pierwsze zdanie. Drugie zdanie.");
    load();
    initialize();
    g_voice.ask = m_fv.fv_isCapitalsAnnouncement;
    ASSERT_EQ(m_fv.fv_openDTBook(kBook), 1);
    ASSERT_TRUE(waitHost(g_voice.speaking, 20000));
    g_voice.navigating = true;
    EXPECT_EQ(mode(m_fv.fv_setNextNavigationMode), std::make_pair(9, 300));
    ASSERT_TRUE(waitHost(g_voice.chunkDone, 20000));
    g_voice.asker.join();  // answered at the latest once the navigation let the library lock go
    EXPECT_TRUE(g_voice.answeredInChunk) << "the voice waited on the library lock";
    EXPECT_EQ(m_fv.fv_isOpen(), 1);
}

TEST_F(FarovenExportsTest, OpensAndClosesNeverHangNorLoseTheBook) {
    m_root.writeFile("FlashDisk/Books/book.txt", "Krótka książka. Dwa zdania.");
    load();
    initialize();
    for (int n = 0; n < 200; ++n) {
        ASSERT_TRUE(openAndWait()) << n;
        m_fv.fv_closeDTBook(0, nullptr);
        ASSERT_EQ(m_fv.fv_isOpen(), 0);
    }
    // An unwaited hand-over followed at once by another: the second is refused with 108 or
    // takes over; either way the library answers and the last book opens.
    int refused = 0;
    for (int n = 0; n < 200; ++n)
        refused += m_fv.fv_openDTBook(kBook) ? 0 : 1;
    const auto heard = events();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 108), refused);
    m_fv.fv_closeDTBook(1, nullptr);
    EXPECT_EQ(m_fv.fv_isOpen(), 0);
    ASSERT_TRUE(openAndWait());  // a new thread after the old one ended
}

TEST_F(FarovenExportsTest, ACloseFromInsideACallbackOnlyMarksTheBook) {
    m_root.writeFile("FlashDisk/Books/book.txt", "Jedno zdanie.");
    load();
    initialize();
    ASSERT_TRUE(openAndWait());
    g_closeOnEvent = m_fv.fv_closeDTBook;
    m_fv.fv_moveToNextPage();  // past the end: event 2, and the callback closes
    for (int n = 0; n < 400 && m_fv.fv_isOpen(); ++n)
        platform::sleep(5);
    g_closeOnEvent = nullptr;
    EXPECT_EQ(m_fv.fv_isOpen(), 0);
    EXPECT_EQ(events(), std::vector<int32_t>{2});
    ASSERT_TRUE(openAndWait());  // the thread asked to end is joined; a new one takes the book
}

TEST_F(FarovenExportsTest, TheThreadSleepsWithoutABookAndWakesRarelyWhenPaused) {
    m_root.writeFile("FlashDisk/Books/book.txt", "Jedno zdanie.");
    load();
    auto wakeUps = reinterpret_cast<uint64_t (*)()>(
        platform::librarySymbol(m_library, "_ZN7faroven3sim17playThreadWakeUpsEv"));
    ASSERT_NE(wakeUps, nullptr);
    initialize();
    ASSERT_TRUE(openAndWait());
    m_fv.fv_pause();
    platform::sleep(200);
    // Paused, it wakes once per 50 ms of device time: counted against the device clock, ten
    // wake-ups take at least 450 ms of it, and no more come than the time read allows, however
    // late the host runs either thread.
    const double start = platform::deviceElapsedMs();
    uint64_t before = wakeUps();
    for (int n = 0; n < 6000 && wakeUps() - before < 10; ++n)
        platform::sleep(10);
    const double took = platform::deviceElapsedMs() - start;
    const uint64_t paused = wakeUps() - before;
    EXPECT_GE(paused, 10u) << "the paused thread stopped waking";
    EXPECT_GE(took, 9 * 50.0 - 1);
    EXPECT_LE(paused, static_cast<uint64_t>(took / 50) + 1) << took << " ms";

    m_fv.fv_closeDTBook(0, nullptr);  // the thread stays, idle
    before = wakeUps();
    platform::sleep(2000);
    EXPECT_EQ(wakeUps() - before, 0u);
}

}  // namespace
