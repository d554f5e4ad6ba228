// The book host callbacks, the reader's spoken utilities and the book keys over a fake speech
// manager and a fake book library: durations and percentages, every event code, positions with
// and without announcement, the navigation modes, book keys without a book, the clip-name rule,
// and the book words written from another thread while the main thread polls them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <VStrings>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "platform/storage/files.h"
#include "shell/core/parameters.h"
#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"
#include "shell/reading/book_callbacks.h"
#include "shell/reading/book_keys.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/bookmark_clip.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using Texts = std::vector<std::string>;

// The addresses of these two chars are the stream handles: distinct, not null and cast to the
// speech type. The fakes compare the pointers and do not look behind them, so no real stream
// object is needed.
char g_systemHandle, g_readingHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);
SpeechStreamInfo* const kReading = reinterpret_cast<SpeechStreamInfo*>(&g_readingHandle);

// What the fakes heard, from any thread.
struct Heard {
    // Guards the list, since the last fixture test drives the callbacks, and through them the
    // fakes, from a second thread.
    std::mutex mutex;
    Texts said;  // "system: text", "reading: text", book calls by name
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        said.push_back(line);
    }
    // Swapping under the lock empties the list as it hands it over, so each check sees just the
    // lines heard since the previous take. A step whose lines are not taken leaves them to the
    // next check.
    Texts take() {
        std::lock_guard<std::mutex> lock(mutex);
        Texts out;
        out.swap(said);
        return out;
    }
} g_heard;

struct FakeBookmark {
    int number;
    std::u16string label;
    bool highlight;
};
// The three marks cover the naming cases: a label, no label on a highlight, and a label again.
// Indexes start at 0 and numbers at 1, so mark(1) is the highlight numbered 2.
FakeBookmark g_marks[] = {{1, u"Ala", false}, {2, u"", true}, {3, u"Kot", false}};
FvBookmark* mark(int i) {
    return reinterpret_cast<FvBookmark*>(&g_marks[i]);
}
FakeBookmark* fake(FvBookmark* b) {
    return reinterpret_cast<FakeBookmark*>(b);
}

// Atomic because the fakes that read them can run on the playing thread: event 4 works out the
// share read from the total and the current time.
std::atomic<int32_t> g_open{1};
std::atomic<int32_t> g_total{0}, g_current{0};

std::string streamName(SpeechStreamInfo* s) {
    return s == kSystem ? "system" : s == kReading ? "reading" : "other";
}
// Null or empty text leaves no line, so an empty list in a test means that nothing audible was
// asked for, not that the function was not called.
int fakeStopAndSpeak(SpeechStreamInfo* s, const char16_t* text) {
    if (text && text[0])
        g_heard.add(streamName(s) + ": " + utf16ToUtf8(text));
    return 1;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
int fakeIsSpeaking(SpeechStreamInfo*) {
    return 0;
}
int fakeSetParameter(SpeechStreamInfo* s, int id, const void* value) {
    g_heard.add("param " + streamName(s) + " " + std::to_string(id) + " " +
                std::to_string(*static_cast<const int32_t*>(value)));
    return 1;
}
// Level and caps are joined without a separator: level 2 with caps 0 is heard as "filtered 20".
int fakeSpeakFiltered(SpeechStreamInfo* s, const char16_t* text, int level, unsigned char caps,
                      SpeakHandler, void*) {
    g_heard.add(streamName(s) + " filtered " + std::to_string(level) + std::to_string(caps) + ": " +
                utf16ToUtf8(text));
    return 1;
}
int32_t fakeIsHighlight(FvBookmark* b) {
    return b && fake(b)->highlight ? 1 : 0;
}
int32_t fakeNum(FvBookmark* b) {
    return b ? fake(b)->number : 0;
}
int32_t fakeCount() {
    return 3;
}
// An empty label is handed out as null, so the second mark exercises the code's handling of a null
// label, both in announcements and in clip names.
const char16_t* fakeLabel(FvBookmark* b) {
    return b && !fake(b)->label.empty() ? fake(b)->label.c_str() : nullptr;
}
int32_t fakeIsOpen() {
    return g_open;
}
int32_t fakeTotal() {
    return g_total;
}
int32_t fakeCurrent() {
    return g_current;
}
void fakePlayPhrase() {
    g_heard.add("fv_playCurrentPhrase");
}
int32_t fakeResume() {
    g_heard.add("fv_resume");
    return 1;
}
int32_t fakeTextMode() {
    return 0;
}
int32_t fakeNotProgressing() {
    return 0;
}
int32_t fakePauseResume() {
    g_heard.add("fv_pauseResume");
    return 1;
}
void fakeNextItem() {
    g_heard.add("fv_moveToNextNavigationItem");
}

// The sample bytes are 22050 * 2 * ms / 1000 in whole numbers: 5 ms give 220 bytes, that is 110
// samples of 16 bits. The header takes its data size from the string, so the two agree.
std::string wavOf(uint32_t ms) {
    constexpr uint32_t kRate = 22050;
    const std::string samples(kRate * 2 * ms / 1000, '\x10');
    return platform::wavHeader(platform::WaveFormat::pcm(kRate, 1, 16),
                               static_cast<uint32_t>(samples.size())) +
           samples;
}

class BookCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setTimeScale(1000);
        // The heard list is shared by all tests of the program, so lines that an earlier test did
        // not take are dropped here.
        g_heard.take();
        g_open = 1;
        shell::ShellState& state = shell::shellState();
        shell::SpeechTable& speech = state.boundFunctions.speech;
        speech.rh_stopAndSpeak = fakeStopAndSpeak;
        speech.rh_stop = fakeStop;
        speech.rh_isSpeaking = fakeIsSpeaking;
        speech.rh_setParameter = fakeSetParameter;
        speech.rh_speakTextWithFiltering = fakeSpeakFiltered;
        shell::BookPlayerTable& book = state.boundFunctions.bookPlayer;
        book.fv_isHighlight = fakeIsHighlight;
        book.fv_getBookmarkNum = fakeNum;
        book.fv_getBookmarksCount = fakeCount;
        book.fv_getBookmarkLabel = fakeLabel;
        book.fv_isOpen = fakeIsOpen;
        book.fv_getTotalTime = fakeTotal;
        book.fv_getCurrentTime = fakeCurrent;
        book.fv_playCurrentPhrase = fakePlayPhrase;
        book.fv_resume = fakeResume;
        book.fv_isAudioPlayingMode = fakeTextMode;
        book.fv_isProgressing = fakeNotProgressing;
        book.fv_pauseResume = fakePauseResume;
        book.fv_moveToNextNavigationItem = fakeNextItem;
        state.speech.systemStream = kSystem;
        state.speech.readingStream = kReading;
        // Message n of this table reads "m" with the number and a full stop, which is why the
        // tests expect texts such as "m205." and can tell exactly which message was chosen.
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(500));
        state.messageCache.empty();
        shell::setDefaultParameters(state.parameters);
        state.prompts = shell::PromptState{};
        shell::resetBookState();
        // Zero here is what lets events 3 and 111 speak their messages; in a document they keep
        // quiet unless the user is searching.
        state.book.documentMode = 0;
        state.book.mp3PlayerActive = 0;
        for (const char* name : {"bookmark", "highlight", "exclam"})
            m_root.writeFile(std::string("FlashDisk/Vondrel/Sounds/") + name + ".wav", wavOf(5));
        ASSERT_TRUE(platform::sim::setAudioSink("null"));
        // Comes last, so that cues() finds just the cues the test itself causes.
        platform::sim::clearTranscript();
    }
    // The shell state outlives the fixture, so the tables that point at the fakes, the stream
    // handles and the messages are put back to empty values, and the time scale returns to 1 for
    // tests that do not use this fixture.
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.bookPlayer = shell::BookPlayerTable{};
        state.speech = shell::SpeechState{};
        state.menuTexts.systemComments.reset();
        state.messageCache.empty();
        shell::resetBookState();
        platform::sim::clearTranscript();
        platform::sim::setTimeScale(1);
    }
    // Gives the base names of the sounds played, in order. A transcript line counts when it starts
    // with "cue" and a tab. Its path has doubled backslashes, so the name starts two characters
    // after the last pair and ends before ".wav": a path ending in Sounds, the pair and
    // bookmark.wav gives "bookmark".
    static Texts cues() {
        Texts names;
        for (const std::string& line : platform::sim::transcriptLines())
            if (line.rfind("cue\t", 0) == 0)
                names.push_back(line.substr(line.rfind("\\\\") + 2,
                                            line.find(".wav") - line.rfind("\\\\") - 2));
        return names;
    }

    test::TempDeviceRoot m_root;
};

// Milliseconds round to the nearest second, so 499 gives 0 and 500 gives 1. A part equal to one is
// a message without a number. Others choose their plural by the number: 22 minutes take the form
// of 3, but 12 take another. Parts of zero are left out, as the minutes of 5 h 13 s are, unless
// the whole duration is zero; a negative one counts as zero.
TEST_F(BookCallbacks, DurationsTakeThePluralFormOfEachPart) {
    const struct {
        int64_t ms;
        const char* spoken;
    } kCases[] = {
        {0, "0 m205."},
        {499, "0 m205."},
        {500, "m203."},
        {61000, "m200. m203."},
        {3600000, "m197."},
        {22 * 60000, "22 m201."},
        {12 * 60000, "12 m202."},
        {(2 * 3600 + 3 * 60 + 24) * 1000, "2 m198. 3 m201. 24 m204."},
        {(5 * 3600 + 13) * 1000 + 499, "5 m199. 13 m205."},
        {-5, "0 m205."},
    };
    for (const auto& c : kCases) {
        shell::SpeechBuffer buffer;
        shell::appendDuration(buffer, c.ms);
        EXPECT_EQ(utf16ToUtf8(buffer.text.data()), c.spoken) << c.ms;
    }
    // speakDuration appends, so text left in the shell's buffer would come before the expected
    // words.
    shell::clearSpeechBuffer();
    shell::speakDuration(61000);
    EXPECT_EQ(utf16ToUtf8(shell::shellState().spokenTexts.speechBuffer.text.data()), "m200. m203.")
        << "speakDuration appends to the shell's buffer";
    EXPECT_TRUE(g_heard.take().empty()) << "and speaks nothing";
}

// One of 200 is 0.5 percent and becomes 1, while one of 201 falls just short of a half and becomes
// 0. The case of two billion fails if the part is multiplied by 100 in 32 bits.
TEST_F(BookCallbacks, PercentagesRoundHalfUpAndAWholeOfZeroIsZero) {
    const struct {
        int32_t part, whole, percent;
    } kCases[] = {{1, 3, 33},  {1, 2, 50},  {2, 3, 67},
                  {5, 0, 0},   {0, 0, 0},   {7, 7, 100},
                  {1, 200, 1}, {1, 201, 0}, {2000000000, 2000000000, 100}};
    for (const auto& c : kCases)
        EXPECT_EQ(shell::percentOf(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
    shell::speakPercent(2, 3);
    EXPECT_EQ(g_heard.take(), Texts{"system: 67 m124."});
}

TEST_F(BookCallbacks, EveryEventCodeSpeaksItsMessageOnTheSystemStream) {
    // Codes that should stay silent are left out of the map. Event 3 has two lines, as the message
    // has to come before the phrase is played again.
    const std::map<int32_t, Texts> kSpoken = {
        {1, {"system: m221."}},
        {2, {"system: m222."}},
        {5, {"system: m236."}},
        {6, {"system: m278."}},
        {7, {"system: m279."}},
        {8, {"system: m302."}},
        {100, {"system: m346."}},
        {101, {"system: m211."}},
        {102, {"system: m212."}},
        {103, {"system: m213."}},
        {104, {"system: m214."}},
        {105, {"system: m215."}},
        {106, {"system: m216."}},
        {107, {"system: m258."}},
        {108, {"system: m217."}},
        {109, {"system: m218."}},
        {110, {"system: m219."}},
        {111, {"system: m410."}},
        {112, {"system: m280."}},
        {113, {"system: m286."}},
        {3, {"system: m220.", "fv_playCurrentPhrase"}},
    };
    for (int32_t code = -1; code <= 120; ++code) {
        if (code == 4)
            continue;  // the share read: its own test
        shell::onBookEvent(code);
        // A code without an entry, such as 0 or 50, must leave the list empty. Giving a new code a
        // message therefore fails here until the map names it.
        const auto found = kSpoken.find(code);
        EXPECT_EQ(g_heard.take(), found == kSpoken.end() ? Texts{} : found->second)
            << "event " << code;
    }
}

TEST_F(BookCallbacks, FoundTextSpeaksTheShareReadOrResumesInADocument) {
    shell::BookState& book = shell::shellState().book;
    // 1000 of 3000 is 33.3 percent, spoken as 33 before the phrase is played.
    g_total = 3000;
    g_current = 1000;
    shell::onBookEvent(4);
    EXPECT_EQ(g_heard.take(), (Texts{"system: 33 m124.", "fv_playCurrentPhrase"}));
    EXPECT_EQ(book.highlightPlaying.load(), 1);

    book.documentMode = 1;
    // The flag works once: the first event 4 resumes reading and clears it, and the second one
    // plays the phrase. No percentage is spoken either time, because the book is in document mode.
    book.resumeAfterCharSearch = 1;
    shell::onBookEvent(4);
    EXPECT_EQ(g_heard.take(), Texts{"fv_resume"});
    EXPECT_EQ(book.resumeAfterCharSearch.load(), 0) << "read and cleared";
    shell::onBookEvent(4);
    EXPECT_EQ(g_heard.take(), Texts{"fv_playCurrentPhrase"});
    // In a document event 3 still plays the phrase but loses its message, and event 111 does
    // nothing at all, so the two together leave one line.
    shell::onBookEvent(3);
    shell::onBookEvent(111);
    EXPECT_EQ(g_heard.take(), Texts{"fv_playCurrentPhrase"}) << "220 and 410 not for documents";
    // Their section marks are searched for quietly; a text the user searches for is not.
    book.userSearch = 1;
    shell::onBookEvent(3);
    EXPECT_EQ(g_heard.take(), (Texts{"system: m220.", "fv_playCurrentPhrase"}));
    book.userSearch = 0;
}

// An announcement needs its bit both in the flags of the call and in the mask: 0x51 with mask 0x10
// leaves 0x10, the number, and with mask 0x11 it leaves 0x01 as well, the label. The number is
// followed by the count of marks, here 3, and a highlight uses message 284 where a plain bookmark
// uses 283.
TEST_F(BookCallbacks, PositionsPlayTheirCueAndAnnounceWhatTheMaskLetsThrough) {
    shell::BookState& book = shell::shellState().book;
    EXPECT_EQ(shell::onBookPosition(mark(0), 0x40, 0), 1);
    EXPECT_TRUE(g_heard.take().empty()) << "0x40 alone: the cue only";
    EXPECT_EQ(cues(), Texts{"bookmark"});

    platform::sim::clearTranscript();
    EXPECT_EQ(shell::onBookPosition(mark(0), 0x51, 1), 1);
    EXPECT_EQ(g_heard.take(), Texts{"system: m283. 1 m232. 3"}) << "mask 0x10: the number";
    EXPECT_EQ(book.bookmarkReached.load(), mark(0));
    EXPECT_EQ(cues(), Texts{"bookmark"});

    platform::sim::clearTranscript();
    book.bookmarkAnnounceMask = 0x11;
    EXPECT_EQ(shell::onBookPosition(mark(1), 0x51, 0), 1);
    EXPECT_EQ(g_heard.take(), Texts{"system: m284. 2 m232. 3"}) << "no label to speak";
    // The previous call left the first mark here; a call with 0 as its last argument sets the word
    // back to null.
    EXPECT_EQ(book.bookmarkReached.load(), nullptr);
    EXPECT_EQ(cues(), Texts{"highlight"});

    EXPECT_EQ(shell::onBookPosition(mark(2), 0x11, 1), 1);
    EXPECT_EQ(g_heard.take(), (Texts{"system: Kot", "system: m283. 3 m232. 3"}))
        << "its label, then its number";
}

// While highlightBookmark is set, positions of that same mark play their cue but are not
// announced, although 0x51 would normally speak the number. A last argument of 0 changes neither
// word; 1 sets highlightEnded and clears highlightBookmark.
TEST_F(BookCallbacks, TheReplayedHighlightsEndIsOnlyNoted) {
    shell::BookState& book = shell::shellState().book;
    book.highlightBookmark = mark(1);
    EXPECT_EQ(shell::onBookPosition(mark(1), 0x51, 0), 1);
    EXPECT_EQ(book.highlightEnded.load(), 0) << "not its end yet";
    EXPECT_EQ(book.highlightBookmark.load(), mark(1));
    EXPECT_EQ(shell::onBookPosition(mark(1), 0x51, 1), 1);
    EXPECT_EQ(book.highlightEnded.load(), 1);
    EXPECT_EQ(book.highlightBookmark.load(), nullptr);
    EXPECT_TRUE(g_heard.take().empty()) << "nothing announced";
    EXPECT_EQ(cues(), (Texts{"highlight", "highlight"}));
}

TEST_F(BookCallbacks, ReadingCallbacksUseTheReadingStream) {
    shell::Parameters& p = shell::shellState().parameters;
    p.readingPunctuationLevel = 2;
    EXPECT_EQ(shell::getReadingPunctuationLevel(), 2);
    shell::speakTextForBook(u"Tekst książki", nullptr, nullptr);
    EXPECT_EQ(g_heard.take(), Texts{"reading filtered 20: Tekst książki"});
    EXPECT_EQ(shell::isReadingSpeaking(), 0);
}

// Just modes 0, 8 and 9 speak their value. Mode 8 takes it as a duration, so 60000 becomes the
// message for one minute, while modes 0 and 9 say the plain number. Modes outside 0 to 9 are
// silent.
TEST_F(BookCallbacks, NavigationModesSpeakTheirMessageAndValue) {
    const char* kSpoken[] = {"m223. 2", "m261.", "m224.", "m225.",       "m262.",
                             "m263.",   "m195.", "m194.", "m226. m200.", "m259. 1000"};
    const int32_t kValues[] = {2, 0, 0, 0, 0, 0, 0, 0, 60000, 1000};
    for (int mode = 0; mode <= 9; ++mode) {
        shell::announceNavigationMode(mode, kValues[mode]);
        EXPECT_EQ(g_heard.take(), Texts{std::string("system: ") + kSpoken[mode]}) << mode;
    }
    shell::announceNavigationMode(10, 5);
    shell::announceNavigationMode(-1, 5);
    EXPECT_TRUE(g_heard.take().empty());
}

TEST_F(BookCallbacks, BookKeysNeedAnOpenBookAndNoMp3Player) {
    // Most of these codes have the top bit set, so in a signed 16-bit comparison they would be
    // negative. Each must be refused without a call to the player while no book is open or the MP3
    // player is active.
    const uint16_t kBookKeys[] = {0x8000, 0x1000, 0x4000, 0x5000, 0x809E, 0xC000, 0x9000};
    g_open = 0;
    for (uint16_t key : kBookKeys)
        EXPECT_EQ(shell::handleBookKey(key), 0) << std::hex << key;
    g_open = 1;
    shell::shellState().book.mp3PlayerActive = 1;
    for (uint16_t key : kBookKeys)
        EXPECT_EQ(shell::handleBookKey(key), 0) << std::hex << key;
    EXPECT_TRUE(g_heard.take().empty());

    shell::shellState().book.mp3PlayerActive = 0;
    EXPECT_EQ(shell::handleBookKey(0x8000), 1) << "compared unsigned";
    EXPECT_EQ(shell::handleBookKey(0x1000), 1);
    // A key that is no book key gives 0 even with a book open, which leaves it to the caller.
    EXPECT_EQ(shell::handleBookKey(0x0041), 0);
    EXPECT_EQ(g_heard.take(), (Texts{"fv_pauseResume", "fv_moveToNextNavigationItem"}));
}

TEST_F(BookCallbacks, ReadingVolumeStepsStopAtTheirLimits) {
    shell::Parameters& p = shell::shellState().parameters;
    // At the upper limit the key is still handled: the unchanged 100 is sent to the reading stream
    // again and message 454 tells of the limit.
    p.readingVoiceVolume = 100;
    EXPECT_EQ(shell::handleBookKey(0x9000), 1);
    EXPECT_EQ(g_heard.take(), (Texts{"param reading 1 100", "reading: m454."}));
    EXPECT_EQ(p.readingVoiceVolume, 100);
    Texts heard;
    // Nine steps of 10 lead from 100 to 10. The first eight, down to 20, say message 453, and the
    // ninth, which reaches the lowest volume, says 455 instead. The parameter lines between them
    // are skipped.
    for (int i = 0; i < 9; ++i) {
        shell::handleBookKey(0xC000);
        for (const std::string& line : g_heard.take())
            if (line.rfind("reading: ", 0) == 0)
                heard.push_back(line);
    }
    EXPECT_EQ(heard.back(), "reading: m455.");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "reading: m453."), 8);
    EXPECT_EQ(p.readingVoiceVolume, 10);
}

TEST_F(BookCallbacks, ALanguageFileIsReadWholeOrGivesNullWithTheWarningCue) {
    shell::shellState().speech.languageFolder = u"\\FlashDisk\\Lang\\";
    // The length is given because the bytes contain zeros, at the first of which a plain literal
    // would end. The four bytes are two UTF-16 units without a terminator, so the loader has to
    // add one for the text to be read back as "AB".
    m_root.writeFile("FlashDisk/Lang/book_player_menu.vdl", std::string("\x41\x00\x42\x00", 4));
    const shell::MessageText menu = shell::loadLanguageFile(u"book_player_menu.vdl");
    ASSERT_TRUE(menu);
    EXPECT_EQ(std::u16string(menu.get()), u"AB") << "ended by zero units";
    EXPECT_TRUE(cues().empty());
    EXPECT_FALSE(shell::loadLanguageFile(u"missing.vdl"));
    EXPECT_FALSE(shell::loadLanguageFile(nullptr));
    EXPECT_EQ(cues(), (Texts{"exclam", "exclam"}));
}

// The recorder and the WAV player are neighbours: a recording counts only when the file is
// there afterwards, and the player's back key never leaves the caller too.
TEST_F(BookCallbacks, AClipIsRecordedAndPlayedThroughTheNeighbours) {
    shell::ShellState& state = shell::shellState();
    shell::ReadingServices& reading = state.neighbours.reading;
    m_root.makeFolder("FlashDisk/Clips");
    // A recorder that reports success without leaving a file must still count as a failure.
    reading.runRecorder = [](const char16_t*, const char16_t*) { return 1; };
    EXPECT_FALSE(shell::recordClipFile(u"\\FlashDisk\\Clips\\", u"1.wav")) << "no file written";
    reading.runRecorder = [](const char16_t* folder, const char16_t* name) {
        g_heard.add("record " + utf16ToUtf8(folder) + utf16ToUtf8(name));
        platform::File file =
            platform::File::open((std::u16string(folder) + name).c_str(), platform::Access::Write,
                                 platform::Disposition::CreateAlways);
        uint32_t done = 0;
        EXPECT_TRUE(file.isOpen() && file.write("RIFF", 4, &done));
        return 1;
    };
    EXPECT_TRUE(shell::recordClipFile(u"\\FlashDisk\\Clips", u"1.wav"));
    EXPECT_EQ(g_heard.take(), Texts{"record \\FlashDisk\\Clips\\1.wav"})
        << "the folder handed on ends in its backslash";

    reading.runWavPlayer = [](const char16_t* path) {
        g_heard.add("play " + utf16ToUtf8(path));
        return shell::shellState().keyMap.slot(shell::KeySlot::kmBack);
    };
    shell::playClipFile(u"\\FlashDisk\\Clips\\1.wav");
    // SetUp cleared the prompts, so a zero here means that playClipFile kept the back key to
    // itself.
    EXPECT_EQ(state.prompts.pendingKey, 0) << "the back key only left the player";
    reading.runWavPlayer = [](const char16_t*) { return uint16_t{0x009E}; };
    shell::playClipFile(u"\\FlashDisk\\Clips\\1.wav");
    EXPECT_EQ(state.prompts.pendingKey, 0x009E) << "another key goes on to the caller";
    // Just the first of the two players adds a line, so one line is right for two calls.
    EXPECT_EQ(g_heard.take(), Texts{"play \\FlashDisk\\Clips\\1.wav"});
    // TearDown does not reset the neighbours, so without this the lambdas would stay in place for
    // later tests.
    reading = shell::ReadingServices{};
}

// Characters other than letters, digits, blanks, hyphens and underscores turn into one underscore
// each, so two dots and a backslash, twice over, give six underscores. A name is cut at 100
// characters. No fixture is needed, as the function works on the text alone.
TEST(ClipNames, ATypedLabelNeverLeavesTheRecordingsFolder) {
    const struct {
        std::u16string text, name;
    } kCases[] = {
        {u"Ala ma kota", u"Ala ma kota"},
        {u"..\\..\\Windows\\x", u"______Windows_x"},
        {u"C:\\a*b?.wav", u"C__a_b__wav"},
        {u".ukryty", u"_ukryty"},
        {u"zażółć-gęślą_jaźń", u"zażółć-gęślą_jaźń"},
        {u"a/b|c\"d<e>f", u"a_b_c_d_e_f"},
        {std::u16string(150, u'x'), std::u16string(100, u'x')},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(utf16ToUtf8(shell::safeClipName(c.text)), utf16ToUtf8(c.name))
            << utf16ToUtf8(c.text);
}

TEST_F(BookCallbacks, AClipIsNamedByIdentifierElseLabelElseNumber) {
    EXPECT_EQ(utf16ToUtf8(shell::clipFileName(mark(0))), "Ala.wav") << "no identifier: the label";
    EXPECT_EQ(utf16ToUtf8(shell::clipFileName(mark(1))), "2.wav") << "no label: the number";
    // SetUp leaves this entry unset, so the two checks above fall back to the label and the
    // number. The identifier passes through the same replacement as a label: its colon and slash
    // become underscores.
    shell::shellState().boundFunctions.bookPlayer.fv_getBookmarkUniqueIdentifier =
        [](FvBookmark*) -> const char16_t* { return u"id:7/x"; };
    EXPECT_EQ(utf16ToUtf8(shell::clipFileName(mark(0))), "id_7_x.wav");
}

// The player's thread reports positions while the main thread polls the words it writes.
TEST_F(BookCallbacks, WordsWrittenOnThePlayingThreadReachTheMainThread) {
    shell::BookState& book = shell::shellState().book;
    constexpr int kRounds = 200;
    // Set before the thread starts. The rounds report the other two marks, so none of them can end
    // the highlight early.
    book.highlightBookmark = mark(1);
    std::thread player([] {
        for (int i = 0; i < kRounds; ++i) {
            shell::onBookPosition(mark(i % 2 == 0 ? 0 : 2), 0x10, i % 3 == 0 ? 1 : 0);
            shell::onBookEvent(i % 2 == 0 ? 4 : 1);
        }
        // This call ends the highlight and with it the main thread's loop, which waits for nothing
        // else.
        shell::onBookPosition(mark(1), 0x51, 1);
    });
    int seen = 0;
    while (book.highlightEnded.load() == 0) {
        if (book.bookmarkReached.load() != nullptr)
            ++seen;
        // Switching the mask between number alone and number with label makes the main thread
        // write the word while the player's thread reads it. How often that happens depends on
        // scheduling, so seen is not checked.
        book.bookmarkAnnounceMask = static_cast<uint8_t>(seen % 2 == 0 ? 0x10 : 0x11);
        std::this_thread::yield();
    }
    // The player may still be inside its last call when highlightEnded is seen, so the other words
    // are checked after the join.
    player.join();
    EXPECT_EQ(book.highlightBookmark.load(), nullptr);
    EXPECT_EQ(book.highlightPlaying.load(), 1);
    // The end of a replayed highlight still records the mark as reached, though it is not
    // announced.
    EXPECT_EQ(book.bookmarkReached.load(), mark(1));
}

}  // namespace
