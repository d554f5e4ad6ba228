// Key reading over a fake keyboard, speech manager and book player: counting idle and sleep
// steps, the long pause press, the letter modes, the pending key and the waits keys cut short.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// The fakes' script and what they were asked.
struct Fakes {
    // Front first: takeKey hands these out in order. getc_klaw and getb_klaw share the one script,
    // so a test that mixes getKey and getRawKey queues keys in the order of its calls.
    std::deque<int> keys;        // getc_klaw's and getb_klaw's answers, then 0
    int reads = 0;               // getc_klaw calls
    int rawReads = 0;            // getb_klaw calls
    int pressTime = 0;           // getc_klaw_press_time
    int bookProgressing = 0;     // fv_isProgressing
    int speakingPolls = 0;       // rh_isSpeaking answers 1 this many more times
    int readingLanguage = 1045;  // rh_getVoiceLanguage of the reading voice (index 2)
    int systemLanguage = 1045;   // and of the system voice (index 1)
    std::atomic<int32_t>* raiseFlagOnRead = nullptr;  // set on this read, as a player would
    int raiseOnRead = 0;
    std::vector<std::string> calls;  // "stop", "message N"
} g_fake;

// Just the address of this char is used. It gives kSystem a non-null value of its own that
// fakeStop can compare, with no real stream behind it.
char g_systemHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);

// The flag goes up inside the read, before the key is returned. fakeGetc has already counted the
// read, so raiseOnRead = 4 fires during the fourth getc_klaw call, and the code under test can see
// the flag as soon as that call returns.
int nextKey() {
    if (g_fake.raiseFlagOnRead && g_fake.reads == g_fake.raiseOnRead)
        g_fake.raiseFlagOnRead->store(1);
    return test::takeKey(g_fake.keys);
}
int fakeGetc(int, int) {
    ++g_fake.reads;
    return nextKey();
}
int fakeGetb(int, int) {
    ++g_fake.rawReads;
    return nextKey();
}
int fakePressTime() {
    return g_fake.pressTime;
}
int32_t fakeIsProgressing() {
    return g_fake.bookProgressing;
}
// Stopping a stream other than the system one leaves "stop other" in the list, which fails the
// tests that compare calls with an exact sequence.
int fakeStop(SpeechStreamInfo* s) {
    g_fake.calls.push_back(s == kSystem ? "stop" : "stop other");
    return 1;
}
// The comma expression uses up one poll and answers 1. At zero it stays at zero, so a count of 5
// gives five busy answers and then silence.
int fakeIsSpeaking(SpeechStreamInfo*) {
    return g_fake.speakingPolls > 0 ? (g_fake.speakingPolls--, 1) : 0;
}
// Records the message number and ignores the text set, so the tests check which message was asked
// for and not its wording.
int fakeMessage(SpeechStreamInfo*, const char16_t*, unsigned short n) {
    g_fake.calls.push_back("message " + std::to_string(n));
    return 1;
}
// An index other than the two voices set up in SetUp answers 0, which is not the Polish 1045.
int fakeLanguage(int index) {
    return index == 2 ? g_fake.readingLanguage : index == 1 ? g_fake.systemLanguage : 0;
}

using Calls = std::vector<std::string>;

shell::ShellState& state() {
    return shell::shellState();
}

uint16_t slot(shell::KeySlot s) {
    return state().keyMap.slot(s);
}

// The key state and the flags neighbours raise, as at start-up.
void clearKeyFlags(shell::ShellState& s) {
    // Assigning fresh structs also drops the counters, both letter modes, the pending key and the
    // idleInhibitor pointer. The neighbours' flags are cleared one by one, so the rest of that
    // struct keeps its values.
    s.keys = shell::KeyState{};
    s.prompts = shell::PromptState{};
    s.neighbours.flags.countdownAlarmActive = 0;
    s.neighbours.flags.autoSleepInhibit = 0;
    s.neighbours.flags.hidKeyboardActive = 0;
    s.neighbours.flags.hidKeyHold = 0;
}

// Installs the fakes in the process-wide ShellState and takes them out again, since that state
// outlives a single test.
class KeyReading : public ::testing::Test {
protected:
    // Must work when called again in the middle of a test: the idle and sleep table calls it
    // before every row to get zeroed counters and an empty script.
    void SetUp() override {
        g_fake = Fakes{};
        shell::ShellState& s = state();
        s.boundFunctions.keyboard.getc_klaw = fakeGetc;
        s.boundFunctions.keyboard.getb_klaw = fakeGetb;
        s.boundFunctions.keyboard.getc_klaw_press_time = fakePressTime;
        s.boundFunctions.bookPlayer.fv_isProgressing = fakeIsProgressing;
        s.boundFunctions.speech.rh_stop = fakeStop;
        s.boundFunctions.speech.rh_isSpeaking = fakeIsSpeaking;
        s.boundFunctions.speech.przeczytaj_komentarz = fakeMessage;
        s.boundFunctions.speech.rh_getVoiceLanguage = fakeLanguage;
        s.speech.systemStream = kSystem;
        // High enough that a test which leaves these limits alone does not run into them by
        // counting: the longest script here is 41 reads.
        s.parameters.idleLimit = 300;
        s.parameters.sleepLimit = 5400;
        s.parameters.rawKeyMode = 0;
        s.parameters.systemVoiceIndex = 1;
        s.parameters.readingVoiceIndex = 2;
        s.spokenTexts.readingMode = 0;
        clearKeyFlags(s);
        s.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(10));
    }
    // Empty tables replace the fakes, so a later test in the same process cannot reach g_fake
    // through a pointer left behind.
    void TearDown() override {
        shell::ShellState& s = state();
        s.boundFunctions.keyboard = shell::KeyboardTable{};
        s.boundFunctions.bookPlayer = shell::BookPlayerTable{};
        s.boundFunctions.speech = shell::SpeechTable{};
        s.speech.systemStream = nullptr;
        clearKeyFlags(s);
        s.menuTexts.systemComments.reset();
    }
};

// The match is on whole codes and not on a bit: 0x9000, 0xC000 and 0xD000 are sums of the three
// single codes and count as extra, while 0x8001 and 0x1082 share a high bit with them and are
// still ordinary. -32768 has the low 16 bits 0x8000, and 0x11000 has 0x1000.
TEST(KeyCodes, ExtraKeysAreNotOrdinary) {
    const struct {
        int key;
        int ordinary;
    } kCases[] = {
        {0x1000, 0}, {0x4000, 0}, {0x8000, 0},  {-32768, 0}, {0x9000, 0},
        {0xC000, 0}, {0xD000, 0}, {0x11000, 0},  // compared on the low 16 bits
        {0x2000, 1}, {0x1082, 1}, {'a', 1},     {0, 1},      {0x8001, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(shell::isOrdinaryKey(c.key), c.ordinary) << std::hex << c.key;
}

// Out-of-range entries stop at the nearest limit instead of wrapping: 2147483648 is one past
// INT32_MAX and gives INT32_MAX. Leading blanks are skipped and reading ends at the first
// non-digit, so " 42x" is 42. The length is decisive too: "17" with length 0 or -1 gives 0, as
// does a null text with length 3.
TEST(KeyCodes, AnEntryReadsAsANumberHeldToThe32BitRange) {
    const struct {
        const char16_t* text;
        int length;
        int32_t number;
    } kCases[] = {
        {u"99999999999", 11, INT32_MAX},
        {u"2147483647", 10, INT32_MAX},
        {u"2147483648", 10, INT32_MAX},
        {u"-99999999999", 12, INT32_MIN},
        {u"-2147483648", 11, INT32_MIN},
        {u"+5", 2, 5},
        {u" 42x", 4, 42},
        {u"0", 1, 0},
        {u"abc", 3, 0},
        {u"17", -1, 0},  // escape: the same as "0"
        {u"17", 0, 0},   // left empty
        {nullptr, 3, 0},
    };
    // The index names the failing row, as the text of one row is null and two rows share the text
    // "17".
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(shell::numberFromEntry(kCases[i].text, kCases[i].length), kCases[i].number)
            << "case " << i;
}

// 0x8000, -32768 and 0x18000 have the same low 16 bits, so they are one key here. Taking the key
// clears it. Since 0 is also the answer when nothing is pending, a key code of 0 cannot be told
// from no key.
TEST_F(KeyReading, ThePendingKeyIsComparedAndTakenOn16Bits) {
    EXPECT_EQ(shell::hasPendingKey(), 0);
    shell::setPendingKey(0x8000);
    EXPECT_EQ(shell::hasPendingKey(), 1);
    EXPECT_EQ(shell::isPendingKey(-32768), 1);
    EXPECT_EQ(shell::isPendingKey(0x18000), 1);
    EXPECT_EQ(shell::isPendingKey(0x8001), 0);
    EXPECT_EQ(shell::takePendingKey(), -32768) << "taken as a signed 16-bit code";
    EXPECT_EQ(shell::hasPendingKey(), 0);
    EXPECT_EQ(shell::takePendingKey(), 0);
}

// The case mode swaps upper and lower case, Polish letters included, but leaves v and V alone. The
// digit mode maps lower-case a to i onto 1 to 9 and j onto 0; 'A' and 'k' pass unchanged. Codes
// such as 0x1082 and -32768 pass through both.
TEST_F(KeyReading, TheLetterModesTranslatePolishLettersOnlyForPolishVoicesWhileReading) {
    const struct {
        int key;
        int upperOrLower;
        int digit;
    } kLetters[] = {
        {'a', 'A', '1'}, {'i', 'I', '9'},          {'j', 'J', '0'},          {'k', 'K', 'k'},
        {'A', 'a', 'A'}, {u'ą', u'Ą', u'ą'},       {u'Ż', u'ż', u'Ż'},       {u'ó', u'Ó', u'ó'},
        {'q', 'Q', 'q'}, {'x', 'X', 'x'},          {'v', 'v', 'v'},          {'V', 'V', 'V'},
        {'1', '1', '1'}, {0x1082, 0x1082, 0x1082}, {-32768, -32768, -32768},
    };
    // 1045 is the Windows language identifier for Polish and 1033 the one for US English. While
    // reading, both voices have to be Polish; one English voice is enough to switch translation
    // off. When not reading, two English voices do not matter.
    const struct {
        const char* label;
        uint8_t reading;
        int readingLanguage;
        int systemLanguage;
        bool translated;
    } kVoices[] = {
        {"not reading: no language test", 0, 1033, 1033, true},
        {"reading, both voices Polish", 1, 1045, 1045, true},
        {"reading, an English reading voice", 1, 1033, 1045, false},
        {"reading, an English system voice", 1, 1045, 1033, false},
    };
    for (const auto& v : kVoices) {
        SCOPED_TRACE(v.label);
        state().spokenTexts.readingMode = v.reading;
        g_fake.readingLanguage = v.readingLanguage;
        g_fake.systemLanguage = v.systemLanguage;
        for (const auto& c : kLetters) {
            EXPECT_EQ(shell::translateCaseMode(c.key), v.translated ? c.upperOrLower : c.key)
                << std::hex << c.key;
            EXPECT_EQ(shell::translateDigitMode(c.key), v.translated ? c.digit : c.key)
                << std::hex << c.key;
        }
    }
    // With readingMode 1 the language has to be asked for, and the null pointer must be tested
    // before the call. The letter then comes back untranslated.
    state().spokenTexts.readingMode = 1;
    state().boundFunctions.speech.rh_getVoiceLanguage = nullptr;
    EXPECT_EQ(shell::translateCaseMode('a'), 'a') << "no language known: not Polish";
}

// The state is set up to tempt getKey: the case mode would turn 'a' into 'A', and a press time of
// 5000 would turn 0x8000 into the long press key. A pending key skips both, along with the read
// and the counters, but still stops speech and clears the interrupted mark.
TEST_F(KeyReading, APendingKeyComesAtOnceAsItIs) {
    state().keys.caseMode = 1;
    state().keys.idleCounter = 7;
    g_fake.pressTime = 5000;
    const int kPending[] = {0x8000, 'a'};  // neither a long press nor translated
    for (int pending : kPending) {
        shell::setPendingKey(pending);
        state().prompts.speechInterrupted = 1;
        EXPECT_EQ(shell::getKey(1000), static_cast<int16_t>(pending));
        EXPECT_EQ(state().prompts.speechInterrupted, 0);
        EXPECT_EQ(shell::hasPendingKey(), 0);
    }
    EXPECT_EQ(g_fake.reads, 0);
    EXPECT_EQ(state().keys.idleCounter, 7) << "no counting";
    EXPECT_EQ(g_fake.calls, (Calls{"stop", "stop"}));
}

TEST_F(KeyReading, APausePressHeldOverASecondIsTheLongPressKey) {
    const int longPress = static_cast<int16_t>(slot(shell::KeySlot::kmLongPress));
    // If the slot held the pause code itself, the short and long rows below would expect the same
    // key and prove nothing.
    ASSERT_NE(longPress, -32768);
    // The limit is exclusive: 1000 ms is still a short press and 1001 ms a long one. 33000 does
    // not fit a signed 16-bit value, where it would become -32536 and look short.
    const struct {
        int heldMs;
        int key;
    } kCases[] = {
        {600, -32768},     {1000, -32768},     {1001, longPress},
        {1500, longPress}, {33000, longPress},  // past 16 bits: still long
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.heldMs);
        // The empty read comes first so that an idle step has been taken by the time the pause key
        // arrives; the counter must then hold heldMs and not a number of steps.
        g_fake.keys = {0, 0x8000};
        g_fake.pressTime = c.heldMs;
        EXPECT_EQ(shell::getKey(1000), c.key);
        EXPECT_EQ(state().keys.idleCounter, c.heldMs) << "the press time replaces the count";
        // The raw read follows the same long press rule, here with the key on its first read.
        g_fake.keys = {0x8000};
        EXPECT_EQ(shell::getRawKey(1000), c.key);
    }
    g_fake.keys = {'b'};
    g_fake.pressTime = 5000;
    EXPECT_EQ(shell::getKey(1000), 'b') << "only the pause key looks at the press time";
}

// The modes carry over from one call to the next, so the order of the steps matters. 0x1082 flips
// the case mode and 0x109E the digit mode; getKey announces the change and goes on reading, so the
// caller sees the following key instead. With both modes on, 'a' becomes 'A' first, which the
// digit mode then leaves alone.
TEST_F(KeyReading, TheModeKeysAreConsumedAndSayWhichWay) {
    g_fake.keys = {0x1082, 'a'};
    EXPECT_EQ(shell::getKey(1000), 'A');
    g_fake.keys = {u'ż'};
    EXPECT_EQ(shell::getKey(1000), u'Ż');
    g_fake.keys = {0x1082, 'a'};
    EXPECT_EQ(shell::getKey(1000), 'a');
    g_fake.keys = {0x109E, 'j', 'k'};
    EXPECT_EQ(shell::getKey(1000), '0');
    EXPECT_EQ(shell::getKey(1000), 'k');
    g_fake.keys = {0x1082, 'a'};  // both modes: 'A' is no digit
    EXPECT_EQ(shell::getKey(1000), 'A');
    g_fake.keys = {0x109E, 0x1082, 'a'};
    EXPECT_EQ(shell::getKey(1000), 'a');
    // Filtering out just "stop" means that a "stop other" would land among the messages and fail
    // the comparison. The scripts hold 2 + 1 + 2 + 3 + 2 + 3 = 13 keys, the consumed mode keys
    // included.
    Calls messages;
    for (const std::string& call : g_fake.calls)
        if (call != "stop")
            messages.push_back(call);
    EXPECT_EQ(messages, (Calls{"message 490", "message 489", "message 492", "message 490",
                               "message 491", "message 489"}));
    EXPECT_EQ(g_fake.calls.size(), messages.size() + 13) << "each of the 13 keys stops speech";
}

// caseMode starts at 1 to show that the flag overrides a mode that is already on: 'a' stays 'a',
// and 0x109E does not switch the digit mode on. Unlike the mode keys in the previous test, 0x105F
// is both acted on and returned.
TEST_F(KeyReading, UnderTheBluetoothKeyboardModeKeysAreKeysAndTheHoldKeyToggles) {
    state().neighbours.flags.hidKeyboardActive = 1;
    state().keys.caseMode = 1;
    g_fake.keys = {0x1082, 0x109E, 'a', 0x105F, 0x105F};
    EXPECT_EQ(shell::getKey(1000), 0x1082);
    EXPECT_EQ(shell::getKey(1000), 0x109E);
    EXPECT_EQ(shell::getKey(1000), 'a') << "no translation";
    EXPECT_EQ(state().keys.digitMode, 0);
    EXPECT_EQ(shell::getKey(1000), 0x105F);
    EXPECT_EQ(state().neighbours.flags.hidKeyHold.load(), 1);
    EXPECT_EQ(shell::getKey(1000), 0x105F);
    EXPECT_EQ(state().neighbours.flags.hidKeyHold.load(), 0);
    // Speech is stopped before the hold message is asked for; the other way round, the stop would
    // cut off the announcement.
    EXPECT_EQ(g_fake.calls,
              (Calls{"stop", "stop", "stop", "stop", "message 692", "stop", "message 693"}));
}

// A book that plays moves the steps from the idle counter to the sleep counter. A limit of 2 is
// met on the second empty read, so two reads are made and the key is 0. Where nothing fires, the
// read that brings 'x' is counted as well, giving 41. The countdown alarm and the idle inhibit
// keep the idle counter at 0, whereas the auto-sleep inhibit lets the counters run and just
// withholds the sleep request.
TEST_F(KeyReading, IdleAndSleepStepsEndTheWaitAtTheirLimits) {
    const struct {
        const char* label;
        int idleLimit;
        int sleepLimit;
        int book;
        uint8_t countdownAlarm;
        uint8_t idleInhibit;
        uint8_t autoSleepInhibit;
        int key;    // 0: sleep requested
        int reads;  // 40 empty reads, then 'x', when nothing fires
        int idle;
        int sleep;
    } kCases[] = {
        {"idle limit reached", 2, 5400, 0, 0, 0, 0, 0, 2, 2, 0},
        {"idle limit 900 never fires", 900, 5400, 0, 0, 0, 0, 'x', 41, 41, 0},
        {"sleep limit reached while a book plays", 2, 2, 1, 0, 0, 0, 0, 2, 0, 2},
        {"a book playing: the idle limit alone never fires", 2, 5400, 1, 0, 0, 0, 'x', 41, 0, 41},
        {"sleep limit 5400 never fires", 300, 5400, 1, 0, 0, 0, 'x', 41, 0, 41},
        {"the countdown alarm stops idle counting", 2, 5400, 0, 1, 0, 0, 'x', 41, 0, 0},
        {"the idle inhibit stops idle counting", 2, 5400, 0, 0, 1, 0, 'x', 41, 0, 0},
        {"the auto-sleep inhibit blocks the idle trigger", 2, 5400, 0, 0, 0, 1, 'x', 41, 41, 0},
        {"the auto-sleep inhibit blocks the sleep timer", 2, 2, 1, 0, 0, 1, 'x', 41, 0, 41},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Has to come before the row's values are set, because it puts back the default limits and
        // flags. It also clears the read count and the sleep request of the previous row.
        SetUp();
        shell::ShellState& s = state();
        s.parameters.idleLimit = c.idleLimit;
        s.parameters.sleepLimit = c.sleepLimit;
        g_fake.bookProgressing = c.book;
        s.neighbours.flags.countdownAlarmActive = c.countdownAlarm;
        s.keys.idleCountInhibit = c.idleInhibit;
        s.neighbours.flags.autoSleepInhibit = c.autoSleepInhibit;
        g_fake.keys.assign(40, 0);
        g_fake.keys.push_back('x');
        EXPECT_EQ(shell::getKey(1000), c.key);
        // A key of 0 from getKey goes together with a raised sleep request; that is how a caller
        // tells it from a key press.
        EXPECT_EQ(s.keys.sleepRequested, c.key == 0 ? 1 : 0);
        EXPECT_EQ(g_fake.reads, c.reads);
        EXPECT_EQ(s.keys.idleCounter, c.idle);
        EXPECT_EQ(s.keys.sleepCounter, c.sleep);
    }
}

// Music that ends during one wait: the inhibitor is asked at every step, so the idle limit
// counts from the end of the music, not from the next key.
int g_busySteps = 0;
// The post-decrement gives 1 for as many calls as g_busySteps says, then 0. Later calls push the
// count below zero, which still answers 0.
int busyForAFewSteps() {
    return g_busySteps-- > 0 ? 1 : 0;
}

// Three busy steps leave the idle count at zero and the next two reach the limit of 2, hence five
// reads out of the 40 queued. An answer fetched once at the start of the wait would be 1 and hold
// off the counting throughout.
TEST_F(KeyReading, TheIdleInhibitorIsAskedAtEveryStep) {
    shell::ShellState& s = state();
    s.parameters.idleLimit = 2;
    s.keys.idleInhibitor = &busyForAFewSteps;
    g_busySteps = 3;
    g_fake.keys.assign(40, 0);
    EXPECT_EQ(shell::getKey(1000), 0) << "the device sleeps after the music";
    EXPECT_EQ(g_fake.reads, 3 + 2);
    EXPECT_EQ(s.keys.sleepRequested, 1);
    s.keys.idleInhibitor = nullptr;
}

// The key 'x' is waiting in the script, yet both kinds of read return 0 without touching it. The
// request outlives both calls, so each further wait also ends at once until it is cleared.
TEST_F(KeyReading, ARaisedSleepRequestEndsTheWaitBeforeAnyRead) {
    state().keys.sleepRequested = 1;
    g_fake.keys = {'x'};
    EXPECT_EQ(shell::getKey(1000), 0);
    EXPECT_EQ(shell::getRawKey(1000), 0);
    EXPECT_EQ(g_fake.reads + g_fake.rawReads, 0);
    EXPECT_EQ(state().keys.sleepRequested, 1) << "only the main loop clears it";
}

// The first call reads 0 and then 0x1082, the second reads 'a': three raw reads, no getc_klaw read
// and no mode message. caseMode is on, but 'a' is not translated.
TEST_F(KeyReading, TheRawReadKeepsItsOwnCountsAndNoModes) {
    shell::ShellState& s = state();
    s.keys.caseMode = 1;
    s.keys.idleCounter = 5;
    g_fake.keys = {0, 0x1082, 'a'};
    EXPECT_EQ(shell::getRawKey(1000), 0x1082) << "the mode key is an ordinary key here";
    EXPECT_EQ(shell::getRawKey(1000), 'a');
    EXPECT_EQ(s.keys.caseMode, 1);
    EXPECT_EQ(s.keys.idleCounter, 5) << "its counters are its own";
    EXPECT_EQ(g_fake.reads, 0);
    EXPECT_TRUE(g_fake.calls == (Calls{"stop", "stop"}));

    // The idle inhibitors it ignores; the auto-sleep inhibit still holds the sleep timer.
    s.parameters.idleLimit = 2;
    s.keys.idleCountInhibit = 1;
    s.neighbours.flags.autoSleepInhibit = 1;
    // Despite both inhibits, the idle limit of 2 ends this wait on its second empty read, which
    // brings rawReads from 3 to 5.
    g_fake.keys.assign(5, 0);
    EXPECT_EQ(shell::getRawKey(1000), 0);
    EXPECT_EQ(g_fake.rawReads, 3 + 2) << "two idle steps after the three reads above";
    // The wait above raised the request; left standing, it would make the next getRawKey return 0
    // before reading.
    s.keys.sleepRequested = 0;
    s.parameters.idleLimit = 300;
    s.parameters.sleepLimit = 2;
    g_fake.bookProgressing = 1;
    // assign also throws away the three zeros left over from the wait above. Five empty reads then
    // pass the sleep limit of 2 while a book plays, and 'y' still arrives because the auto-sleep
    // inhibit is set.
    g_fake.keys.assign(5, 0);
    g_fake.keys.push_back('y');
    EXPECT_EQ(shell::getRawKey(1000), 'y');

    // rawKeyMode 1 sends every getKey here.
    s.parameters.rawKeyMode = 1;
    g_fake.keys = {0x1082};
    // Measured as a difference, so that the check does not depend on how many raw reads the steps
    // above made.
    const int before = g_fake.rawReads;
    EXPECT_EQ(shell::getKey(1000), 0x1082);
    EXPECT_EQ(g_fake.rawReads, before + 1);
}

// The values would change under getKey: the pause key is held for 5000 ms and the case mode is on.
// Here the code comes back as a signed 16-bit value, with no long press, no translation and no
// stop of speech. An empty read returns 0 instead of waiting, and so does a missing getc_klaw.
TEST_F(KeyReading, ReadKeyNowIsOneReadAndNothingElse) {
    state().keys.caseMode = 1;
    g_fake.keys = {0x8000, 'a'};
    g_fake.pressTime = 5000;
    EXPECT_EQ(shell::readKeyNow(10), -32768);
    EXPECT_EQ(shell::readKeyNow(10), 'a');
    EXPECT_EQ(shell::readKeyNow(10), 0);
    EXPECT_EQ(g_fake.reads, 3);
    EXPECT_TRUE(g_fake.calls.empty());
    state().boundFunctions.keyboard.getc_klaw = nullptr;
    EXPECT_EQ(shell::readKeyNow(10), 0);
}

// The empty read is waited through as in getKey, and a key that global handling does not take is
// returned to the caller.
TEST_F(KeyReading, UnhandledKeysPassTheStandInGlobalKeys) {
    g_fake.keys = {0, 'z'};
    EXPECT_EQ(shell::getUnhandledKey(1000), 'z');
}

// The three waits build on one another. The key 0x71 is returned and also left pending, and it is
// this leftover that ends the second wait with 0 while the read count stays at 3.
TEST_F(KeyReading, WaitFlagOrKeyEndsOnTheFlagOrAKey) {
    std::atomic<int32_t> flag{0};
    // A key on the third read becomes the pending key and marks the speech cut short.
    g_fake.keys = {0, 0, 0x71};
    EXPECT_EQ(shell::waitFlagOrKey(flag), 0x71);
    EXPECT_EQ(state().prompts.pendingKey, 0x71);
    EXPECT_EQ(state().prompts.speechInterrupted, 1);

    // A pending key ends the wait before any read.
    EXPECT_EQ(shell::waitFlagOrKey(flag), 0);
    EXPECT_EQ(g_fake.reads, 3);

    // The player raises the flag during the fourth read: no key, no interruption.
    state().prompts = shell::PromptState{};
    // Counting starts again from zero so that raiseOnRead = 4 means the fourth read of this wait.
    // The prompts were reset just before for the same wait, since the pending 0x71 would have
    // ended it without a read.
    g_fake.reads = 0;
    g_fake.raiseFlagOnRead = &flag;
    g_fake.raiseOnRead = 4;
    EXPECT_EQ(shell::waitFlagOrKey(flag), 0);
    EXPECT_EQ(g_fake.reads, 4);
    EXPECT_EQ(state().prompts.pendingKey, 0);
    EXPECT_EQ(state().prompts.speechInterrupted, 0);
}

TEST_F(KeyReading, StopSpeechAndWaitWaitsForSilenceAtMost300Ms) {
    using Clock = std::chrono::steady_clock;
    // Five busy polls must take at least 40 ms, so the function pauses between polls instead of
    // spinning. With 1000 busy polls the 300 ms cap ends the wait; 290 leaves some slack for the
    // clock, and the loose upper bounds leave room for a slow machine.
    const struct {
        int speakingPolls;
        int atLeastMs;
        int belowMs;
    } kCases[] = {{0, 0, 100}, {5, 40, 250}, {1000, 290, 1000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.speakingPolls);
        g_fake.calls.clear();
        g_fake.speakingPolls = c.speakingPolls;
        // Set anew in each round, so the checks below show that stopping speech also discards a
        // waiting key.
        shell::setPendingKey('a');
        const auto start = Clock::now();
        shell::stopSpeechAndWait();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
        EXPECT_EQ(g_fake.calls, (Calls{"stop"}));
        EXPECT_EQ(state().prompts.speechInterrupted, 0);
        EXPECT_EQ(shell::hasPendingKey(), 0);
    }
}

}  // namespace
