// The speaking calls over a fake speech manager and keyboard: which calls interrupt or queue,
// how a key cuts a chain of prompts short, missing messages, spelt-out punctuation, book pauses.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wave_out.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// What the fake speech manager, keyboard and book library were asked, as "call stream text".
struct Fakes {
    // Speech polls, key reads and voice queries leave no entry here, so a test can compare the
    // whole vector without counting how often the code looked.
    std::vector<std::string> calls;
    int speakingPolls = 0;  // rh_isSpeaking answers 1 this many more times
    std::deque<int> keys;   // getc_klaw's answers, then 0
    int bookProgressing = 0;
    std::vector<const char*> speakers;  // rh_getVoiceSpeakerName by index
} g_fake;

// Just the addresses of these bytes matter: they give four distinct stream handles that are
// compared and never dereferenced as streams.
char g_systemHandle, g_readingHandle, g_baseHandle, g_readingVoiceHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);
SpeechStreamInfo* const kReading = reinterpret_cast<SpeechStreamInfo*>(&g_readingHandle);
SpeechStreamInfo* const kBase = reinterpret_cast<SpeechStreamInfo*>(&g_baseHandle);
SpeechStreamInfo* const kReadingVoice = reinterpret_cast<SpeechStreamInfo*>(&g_readingVoiceHandle);

// Keeps the low byte of each unit, which is enough for the plain ASCII texts used here; a null
// pointer gives an empty string.
std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A stream that is none of the four, a null one included, reads as "null", so a call on the wrong
// stream shows up in the comparison.
std::string streamName(SpeechStreamInfo* stream) {
    if (stream == kSystem)
        return "system";
    if (stream == kReading)
        return "reading";
    if (stream == kBase)
        return "base";
    return stream == kReadingVoice ? "readingVoice" : "null";
}

// An empty text adds no trailing space: a stop on the system stream is recorded as "stop system".
void record(const std::string& call, SpeechStreamInfo* stream, const std::string& text = "") {
    g_fake.calls.push_back(call + " " + streamName(stream) + (text.empty() ? "" : " " + text));
}

int fakeStopAndSpeak(SpeechStreamInfo* s, const char16_t* text) {
    record("stopAndSpeak", s, ascii(text));
    return 1;
}
int fakeSpeak(SpeechStreamInfo* s, const char16_t* text) {
    record("speak", s, ascii(text));
    return 1;
}
int fakeStop(SpeechStreamInfo* s) {
    record("stop", s);
    return 1;
}
// The text pointer is ignored and the message number recorded in its place, so tests may pass any
// text.
int fakeMessage(SpeechStreamInfo* s, const char16_t*, unsigned short n) {
    record("message", s, std::to_string(n));
    return 1;
}
int fakeIsSpeaking(SpeechStreamInfo*) {
    // Each poll uses up one count, so a count of 5 gives five answers of 1 and then 0. Code that
    // waits for silence therefore comes to an end.
    return g_fake.speakingPolls > 0 ? (g_fake.speakingPolls--, 1) : 0;
}
int fakeGetKey(int, int) {
    return test::takeKey(g_fake.keys);
}
int fakeVoicesCount() {
    return static_cast<int>(g_fake.speakers.size());
}
// An index outside the list gives an empty name, never null, so comparing names needs no check
// first.
const char* fakeSpeaker(int index) {
    return index >= 0 && index < fakeVoicesCount() ? g_fake.speakers[index] : "";
}
int fakeSetVoice(SpeechStreamInfo* s, int index) {
    record("setVoice", s, std::to_string(index));
    return 1;
}
// Records which parameter was set but not its value.
int fakeSetParameter(SpeechStreamInfo* s, int id, const void*) {
    record("setParameter", s, std::to_string(id));
    return 1;
}
int32_t fakeIsProgressing() {
    return g_fake.bookProgressing;
}
// The book calls take no stream, so they are pushed directly instead of through record.
int32_t fakePause() {
    g_fake.calls.push_back("fv_pause");
    return 1;
}
int32_t fakeResume() {
    g_fake.calls.push_back("fv_resume");
    return 1;
}

using Calls = std::vector<std::string>;

class Speaking : public ::testing::Test {
protected:
    // Tests with a table of cases call this again before a case, so it also has to clear what the
    // previous case left: recorded calls, prompt flags and buffered text.
    void SetUp() override {
        g_fake = Fakes{};
        shell::ShellState& state = shell::shellState();
        shell::SpeechTable& speech = state.boundFunctions.speech;
        speech.rh_stopAndSpeak = fakeStopAndSpeak;
        speech.rh_speak = fakeSpeak;
        speech.rh_stop = fakeStop;
        speech.przeczytaj_komentarz = fakeMessage;
        speech.rh_isSpeaking = fakeIsSpeaking;
        speech.rh_getVoicesCount = fakeVoicesCount;
        speech.rh_getVoiceSpeakerName = fakeSpeaker;
        speech.rh_setVoice = fakeSetVoice;
        speech.rh_setParameter = fakeSetParameter;
        state.boundFunctions.keyboard.getc_klaw = fakeGetKey;
        shell::BookPlayerTable& book = state.boundFunctions.bookPlayer;
        book.fv_isProgressing = fakeIsProgressing;
        book.fv_pause = fakePause;
        book.fv_resume = fakeResume;
        state.speech.systemStream = kSystem;
        state.speech.readingStream = kReading;
        // Ten numbered messages, where number 4 is spoken as "m4."; a number such as 333 is
        // therefore missing until a test loads a longer text.
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(10));
        state.messageCache.empty();
        state.prompts = shell::PromptState{};
        state.parameters.masterVolume = 1234;
        shell::clearSpeechBuffer();
    }
    // The shell state outlives the fixture, so the fakes and the handles made from local bytes are
    // taken out of it before another test can call or use them.
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.boundFunctions.bookPlayer = shell::BookPlayerTable{};
        state.speech.systemStream = state.speech.readingStream = nullptr;
        state.menuTexts.systemComments.reset();
        state.prompts = shell::PromptState{};
    }
};

TEST_F(Speaking, EachCallInterruptsOrQueuesAndReappliesTheVolume) {
    const struct {
        const char* label;
        std::function<void()> speak;
        Calls calls;
    } kCases[] = {
        {"speakMessage interrupts (the manager stops the stream)",
         [] { shell::speakMessage(kReading, u"x", 7); },
         {"message reading 7"}},
        {"speakText interrupts",
         [] { shell::speakText(kReading, u"ala"); },
         {"stopAndSpeak reading ala"}},
        {"speakNow interrupts on the system stream",
         [] { shell::speakNow(u"ala"); },
         {"stopAndSpeak system ala"}},
        {"speakSpeechBuffer: the buffer, now",
         [] {
             // The message and the number are joined with a space, which gives "m4. -12" in a
             // single utterance.
             shell::appendMessage(4);
             shell::appendNumber(-12);
             shell::speakSpeechBuffer();
         },
         {"stopAndSpeak system m4. -12"}},
        {"speakSpeechBufferOn queues on its stream",
         [] {
             shell::appendToSpeechBuffer(u"ma");
             shell::speakSpeechBufferOn(kReading);
         },
         {"speak reading ma"}},
        {"speakCachedMessage: the line after its TAB",
         [] { shell::speakCachedMessage(3); },
         {"stopAndSpeak system m3."}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        SetUp();
        // Puts 0 in the volume register first, so the 1234 found after the call must have been
        // written by the speaking call itself.
        platform::waveOutMessage(0, platform::kCodecRegisterMessage, 4, 0);
        c.speak();
        EXPECT_EQ(g_fake.calls, c.calls);
        EXPECT_EQ(platform::codecRegister(4), 1234) << "the codec volume before speaking";
    }
}

// The volume before an utterance is written twice, with a settle, only when the codec may have
// lost it: another writer changed it since speaking's own write, or it holds another value.
TEST_F(Speaking, TheVolumeIsWrittenTwiceOnlyAfterAnotherWritersChange) {
    // Writes the register directly, in the role of a writer other than the speaking code.
    const auto codecWrite = [](uint16_t value) {
        platform::waveOutMessage(0, platform::kCodecRegisterMessage, 4, value);
    };
    const auto volumeWrites = [] {
        int writes = 0;
        // The space after the 4 keeps a register such as 40 from being counted.
        for (const std::string& event : platform::sim::audioEvents())
            writes += event.find("codec reg=4 ") != std::string::npos;
        return writes;
    };
    // The cases run in order without a SetUp between them, and each starts from the register and
    // volume the one before left. Reordering them changes the expected counts.
    const struct {
        const char* label;
        std::function<void()> before;
        int writes;
    } kCases[] = {
        {"a player set another level", [&] { codecWrite(77); }, 2},
        {"nothing since the last utterance", [] {}, 1},
        {"the same level again, as the speech manager writes it", [&] { codecWrite(1234); }, 1},
        {"another level, then ours back (the volume keeper)",
         [&] {
             // The register ends at 1234, the wanted value, yet two writes are expected: comparing
             // values alone would miss that it was changed in between.
             codecWrite(0);
             codecWrite(1234);
         },
         2},
        {"nothing since", [] {}, 1},
        {"the user's volume changed", [] { shell::shellState().parameters.masterVolume = 2000; },
         2},
        {"nothing since, at the new volume",
         [] { shell::shellState().parameters.masterVolume = 2000; }, 1},
    };
    // The first utterance makes speaking's own write the latest one. Without it the first cases
    // would depend on what earlier tests did to the codec.
    codecWrite(1234);
    shell::speakText(kSystem, u"first");  // speaking's own write to start from
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        c.before();
        // Cleared after the case's own writes, so the count covers just those made by speakText.
        platform::sim::clearAudioEvents();
        shell::speakText(kSystem, u"ala");
        EXPECT_EQ(volumeWrites(), c.writes);
        EXPECT_EQ(platform::codecRegister(4), shell::shellState().parameters.masterVolume);
    }
}

TEST_F(Speaking, AKeyDuringAPromptSilencesTheChainUntilItIsRead) {
    // The first prompt is still being said when the next comes; a key arrives on the third look.
    g_fake.speakingPolls = 10;
    // Two looks find no key and the third finds 0x0071, while seven or so of the ten speech polls
    // are still left. The wait thus ends by the key and not by silence.
    g_fake.keys = {0, 0, 0x0071};
    shell::speakNow(u"first");
    const shell::PromptState& prompts = shell::shellState().prompts;
    EXPECT_EQ(g_fake.calls, (Calls{"stop system"})) << "the key stops speech; nothing new said";
    EXPECT_EQ(prompts.pendingKey, 0x0071);
    EXPECT_EQ(prompts.speechInterrupted, 1);

    // While the flag is set, everything built on speakNow says nothing...
    g_fake.calls.clear();
    shell::speakNow(u"second");
    shell::speakCachedMessage(5);
    // Appending still works while prompts are silenced, and the refused speakSpeechBuffer leaves
    // the text in place: speakSpeechBufferOn says "third" further down.
    shell::appendToSpeechBuffer(u"third");
    shell::speakSpeechBuffer();
    EXPECT_TRUE(g_fake.calls.empty());
    EXPECT_TRUE(g_fake.keys.empty()) << "and reads no further key";

    // ... while the calls that do not look at it still speak.
    shell::speakMessage(kSystem, u"x", 2);
    shell::speakText(kSystem, u"tekst");
    shell::speakSpeechBufferOn(kSystem);
    EXPECT_EQ(g_fake.calls,
              (Calls{"message system 2", "stopAndSpeak system tekst", "speak system third"}));
    EXPECT_EQ(prompts.pendingKey, 0x0071) << "the key stays for the next key read";

    // Only the key read's clearing of the flag lets prompts speak again: taking the key alone
    // does not.
    g_fake.calls.clear();
    // The pending key and the flag are separate: with the key gone but speechInterrupted still 1,
    // "fourth" is not spoken. Once the flag is 0, "fifth" is.
    shell::shellState().prompts.pendingKey = 0;
    shell::speakNow(u"fourth");
    EXPECT_TRUE(g_fake.calls.empty());
    shell::shellState().prompts.speechInterrupted = 0;
    shell::speakNow(u"fifth");
    EXPECT_EQ(g_fake.calls, (Calls{"stopAndSpeak system fifth"}));
}

// With no keys queued every look answers 0, so the prompt uses up all five polls and speaks after
// them, without stopping the stream first.
TEST_F(Speaking, APromptWaitsForTheOneBeforeItWhenNoKeyComes) {
    g_fake.speakingPolls = 5;
    shell::speakNow(u"next");
    EXPECT_EQ(g_fake.speakingPolls, 0) << "waited for the silence";
    EXPECT_EQ(g_fake.calls, (Calls{"stopAndSpeak system next"}));
    EXPECT_EQ(shell::shellState().prompts.speechInterrupted, 0);
}

// The key was there before the prompt, so there is no "stop system" here, unlike when a key
// arrives during the wait. The flag is set all the same, which silences the prompts that follow.
TEST_F(Speaking, AKeyAlreadyPendingSilencesAPromptWithoutStoppingSpeech) {
    shell::shellState().prompts.pendingKey = 0x0005;
    g_fake.speakingPolls = 1000;
    shell::speakNow(u"next");
    EXPECT_TRUE(g_fake.calls.empty());
    EXPECT_EQ(shell::shellState().prompts.speechInterrupted, 1);
}

// Never silence: a message the text lacks says its number.
TEST_F(Speaking, AMissingMessageSaysItsNumberLogsOnceAndCachesNothing) {
    // Two rounds over two numbers give four utterances but two log lines, so the repeat is spoken
    // again without being logged again.
    test::ErrorLogCapture log;
    for (int round = 0; round < 2; ++round) {
        shell::speakCachedMessage(333);  // past the ten lines
        // 70000 does not fit in 16 bits and would become 4464 if narrowed; the spoken and logged
        // number must stay whole.
        shell::speakCachedMessage(70000);
    }
    EXPECT_EQ(g_fake.calls,
              (Calls{"stopAndSpeak system komunikat 333", "stopAndSpeak system komunikat 70000",
                     "stopAndSpeak system komunikat 333", "stopAndSpeak system komunikat 70000"}));
    g_fake.calls.clear();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"message 333 missing", "message 70000 missing"}));
    // A cached fallback would go on being spoken after the real message is loaded, so the entry
    // has to stay empty.
    EXPECT_TRUE(shell::shellState().messageCache.isEmpty(333));

    // Loaded later, the same message is spoken and cached.
    shell::shellState().menuTexts.systemComments =
        test::makeMessageText(test::numberedMessages(400));
    shell::speakCachedMessage(333);
    EXPECT_EQ(g_fake.calls, (Calls{"stopAndSpeak system m333."}));
    EXPECT_FALSE(shell::shellState().messageCache.isEmpty(333));
}

// At level 3 the comma in "a,b" is spoken by its name; at level 0 it is dropped and the spaces
// around it remain, hence the two spaces in "a  b.". Either way the system stream is stopped
// before the text is spoken.
TEST_F(Speaking, SpeltOutTextStopsTheSystemVoiceAndNamesItsPunctuation) {
    test::FakeCharClasses classes;
    shell::ShellState& state = shell::shellState();
    const struct {
        int level;
        const char* spoken;
    } kCases[] = {{3, "a PRZECINEK b."}, {0, "a  b."}};
    for (const auto& c : kCases) {
        g_fake.calls.clear();
        state.parameters.systemPunctuationLevel = static_cast<int16_t>(c.level);
        shell::speakTextWithCharNames(u"a,b");
        EXPECT_EQ(g_fake.calls,
                  (Calls{"stop system", std::string("stopAndSpeak system ") + c.spoken}))
            << c.level;
    }
    // SetUp does not reset the punctuation level, so it is put back here for later tests.
    state.parameters.systemPunctuationLevel = 0;
}

// Voices 1 and 2 stand for a speaker name looked up in the list, and voice 0 for the built-in
// voice. A reading voice that already has the right speaker wins: with reading index 2 and the
// same speaker at 1 and 2, voice 2 stays at 2. When nothing matches, the system voice's index is
// used.
TEST_F(Speaking, AGamesVoiceNumberPicksTheReadingVoiceBySpeaker) {
    const std::vector<const char*> kThree = {"NVL", "Ania", "Will"};
    const struct {
        const char* label;
        std::vector<const char*> speakers;
        int firstVoiceIndex, readingIndex, systemIndex, voice;
        int readingAfter;
        const char* stream;  // the reading stream after the call
    } kCases[] = {
        {"the first voice of the speaker", kThree, 0, 0, 2, 1, 1, "readingVoice"},
        {"a reading voice of that speaker is kept",
         {"NVL", "Will", "Will"},
         0,
         2,
         0,
         2,
         2,
         "readingVoice"},
        {"no voice of the speaker: the system voice",
         {"NVL", "Ania"},
         0,
         0,
         1,
         2,
         1,
         "readingVoice"},
        {"another number: the system voice", kThree, 0, 1, 2, 7, 2, "readingVoice"},
        {"the built-in voice on its own stream", kThree, 0, 2, 1, 0, 0, "base"},
        {"voice 0 without a stream of its own", kThree, 1, 2, 1, 0, 1, "readingVoice"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        SetUp();
        shell::ShellState& state = shell::shellState();
        g_fake.speakers = c.speakers;
        state.speech.firstVoiceIndex = c.firstVoiceIndex;
        // The built-in voice has its own stream just when the list starts at index 0. With
        // firstVoiceIndex 1 there is none, so voice 0 falls back to the system voice, index 1.
        state.speech.baseStream = c.firstVoiceIndex == 0 ? kBase : nullptr;
        state.speech.readingVoiceStream = kReadingVoice;
        state.parameters.readingVoiceIndex = c.readingIndex;
        state.parameters.systemVoiceIndex = c.systemIndex;

        shell::speakTextInVoice(u"gra", c.voice);
        const std::string stream = c.stream;
        // Both streams are silenced before the voice changes, so neither talks over the new text.
        Calls expected = {"stop reading", "stop system"};
        // Index 0 is spoken on the base stream without a setVoice call; the other indexes have to
        // be selected on the reading voice stream first.
        if (c.readingAfter != 0)
            expected.push_back("setVoice " + stream + " " + std::to_string(c.readingAfter));
        // The three parameters are expected after the voice is chosen and before the text, in this
        // order, on the stream that will speak.
        for (const char* id : {"1", "2", "3"})
            expected.push_back("setParameter " + stream + " " + id);
        expected.push_back("stopAndSpeak " + stream + " gra");
        EXPECT_EQ(g_fake.calls, expected);
        // The chosen index is also stored as the reading voice, so the choice outlasts this one
        // utterance.
        EXPECT_EQ(state.parameters.readingVoiceIndex, c.readingAfter);
    }
    // TearDown clears just the system and reading streams; the base stream, the voice stream and
    // the indexes set here have to be undone by the test.
    shell::ShellState& state = shell::shellState();
    state.speech.baseStream = state.speech.readingVoiceStream = nullptr;
    state.speech.firstVoiceIndex = 0;
    state.parameters.readingVoiceIndex = state.parameters.systemVoiceIndex = 0;
}

// Pausing notes whether the book was playing, and resuming acts on that note: with progressing 1
// both calls are made, with 0 neither, so a book the user had stopped does not start by itself.
TEST_F(Speaking, TheBookIsPausedForSpeechAndResumedOnlyWhenItPlayed) {
    for (const int progressing : {1, 0}) {
        SetUp();
        g_fake.bookProgressing = progressing;
        shell::pauseBookForSpeech();
        shell::resumeBookAfterSpeech();
        EXPECT_EQ(g_fake.calls, (progressing ? Calls{"fv_pause", "fv_resume"} : Calls{}));
    }
    // Without the book library nothing plays.
    SetUp();
    // An empty table has none of the book functions, so both calls must get by without them and
    // leave bookWasPlaying at 0.
    shell::shellState().boundFunctions.bookPlayer = shell::BookPlayerTable{};
    shell::pauseBookForSpeech();
    shell::resumeBookAfterSpeech();
    EXPECT_EQ(shell::shellState().prompts.bookWasPlaying, 0);
}

}  // namespace
