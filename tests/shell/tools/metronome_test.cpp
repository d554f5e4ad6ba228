// The metronome, the tempo and speed keys and the light detector's notes over fakes of the
// speech manager and keyboard: tempo steps and their limits, the speed messages and their
// stream, the accent pattern, and the metronome's own keys on fast device time.

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/parameters.h"
#include "shell/core/shell_state.h"
#include "shell/tools/light_detector.h"
#include "shell/tools/metronome.h"
#include "shell/tools/tempo.h"
#include "tests/shell/core/text_fakes.h"

namespace {

using Calls = std::vector<std::string>;

// The lock guards the calls and the keys. The reading language is set and read without it in the
// speed test, where no key poller is at work.
struct Fakes {
    std::mutex lock;  // the key poller reads the keys on its own thread
    Calls calls;
    std::deque<int> keys;
    int readingLanguage = 1045;
} g_fake;

// The addresses of these two bytes serve as stream handles. The fakes compare them and never look
// at what they point to.
char g_systemHandle;
char g_readingHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);
SpeechStreamInfo* const kReading = reinterpret_cast<SpeechStreamInfo*>(&g_readingHandle);

// An unknown stream turns into "?", so a call on the wrong one shows up as a failed comparison.
std::string streamName(SpeechStreamInfo* stream) {
    return stream == kSystem ? "system" : stream == kReading ? "reading" : "?";
}

// Takes the lock itself, so a caller must not hold it already: std::mutex cannot be locked twice
// by one thread.
void record(const std::string& call) {
    std::lock_guard<std::mutex> hold(g_fake.lock);
    g_fake.calls.push_back(call);
}

int fakeStopAndSpeak(SpeechStreamInfo* stream, const char16_t* text) {
    const std::u16string wide(text);
    record("say " + streamName(stream) + " " + std::string(wide.begin(), wide.end()));
    return 1;
}
// The message number alone is recorded; the text it was taken from is ignored.
int fakeMessage(SpeechStreamInfo* stream, const char16_t*, unsigned short n) {
    record("message " + streamName(stream) + " " + std::to_string(n));
    return 1;
}
// The value arrives as an untyped pointer and is read as 16 bits, the width of the speed
// parameters. In the expected calls type 2 is the speed.
int fakeSetParameter(SpeechStreamInfo* stream, int type, const void* value) {
    record("set " + streamName(stream) + " " + std::to_string(type) + " " +
           std::to_string(*static_cast<const int16_t*>(value)));
    return 1;
}
// Reports silence, so nothing waits for speech to end.
int fakeQuiet(SpeechStreamInfo*) {
    return 0;
}
int fakeLanguage(int) {
    return g_fake.readingLanguage;
}
// An empty queue gives 0, meaning no key. The lock is released before the sleep, or the other
// thread could not record a call or read the list meanwhile.
int fakeGetc(int, int) {
    int key = 0;
    {
        std::lock_guard<std::mutex> hold(g_fake.lock);
        key = test::takeKey(g_fake.keys);
    }
    if (key == 0)
        platform::sleep(20);  // as a keyboard read waits for a key
    return key;
}

// The shell state and the fakes are global, so SetUp fills in what the tests rely on and TearDown
// takes the fakes out again for whatever runs next.
class Metronome : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> hold(g_fake.lock);
            g_fake.calls.clear();
            g_fake.keys.clear();
            g_fake.readingLanguage = 1045;
        }
        // The scale belongs to the whole process, so the old one is kept for TearDown.
        m_scale = platform::sim::timeScale();
        platform::sim::setTimeScale(100);
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech.rh_stopAndSpeak = fakeStopAndSpeak;
        state.boundFunctions.speech.przeczytaj_komentarz = fakeMessage;
        state.boundFunctions.speech.rh_setParameter = fakeSetParameter;
        state.boundFunctions.speech.rh_isSpeaking = fakeQuiet;
        state.boundFunctions.speech.rh_getVoiceLanguage = fakeLanguage;
        state.boundFunctions.keyboard.getc_klaw = fakeGetc;
        state.speech.systemStream = kSystem;
        state.speech.readingStream = kReading;
        state.speech.systemVoiceLanguage = 1045;
        // Each message is an "m" and its number, so "m561" in an expected call shows which message
        // the text was built from.
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(600));
        state.keys = shell::KeyState{};
        state.music = shell::MusicState{};
        state.spokenTexts.readingMode = 0;
        // The voice speed and pitch of 50 that the tests expect to find unchanged come from these
        // defaults.
        shell::setDefaultParameters(state.parameters);
    }
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.speech.systemStream = nullptr;
        state.speech.readingStream = nullptr;
        state.menuTexts.systemComments.reset();
        state.music = shell::MusicState{};
        state.spokenTexts.readingMode = 0;
        platform::sim::setTimeScale(m_scale);
    }
    // Returns a copy made under the lock, so a comparison is not disturbed by a call recorded
    // meanwhile.
    static Calls calls() {
        std::lock_guard<std::mutex> hold(g_fake.lock);
        return g_fake.calls;
    }
    static void clearCalls() {
        std::lock_guard<std::mutex> hold(g_fake.lock);
        g_fake.calls.clear();
    }
    // Key codes are looked up in the key map, so the tests hold whatever codes it assigns.
    static int slot(shell::KeySlot entry) { return shell::shellState().keyMap.slot(entry); }

private:
    double m_scale = 1;
};

// In music mode the steps count whole beats a minute and stop at 200 and 40.
TEST_F(Metronome, TempoStepsAnnounceTheTempoOrTheLimit) {
    // The tempo is 240000 / length, four beats to the whole note. 2000 ms is 120, ten more is 130,
    // and 240000 / 130 gives 1846. 1230 ms is 195, and 205 is held to 200, or 1200 ms. A length of
    // zero or less counts as 200, so -7 stepped down by 10 becomes 190, or 1263 ms. A step that
    // reaches a limit, or starts at one, says the limit's message and not the tempo.
    const struct {
        int32_t from;
        int step;  // beats a minute, negative: slower
        int32_t to;
        const char* said;
    } cases[] = {
        {2000, 10, 1846, "say system m561 130"},
        {1230, 10, 1200, "message system 152"},
        {1200, 10, 1200, "message system 152"},
        {1200, 1, 1200, "message system 152"},
        {6000, -1, 6000, "message system 153"},
        {5800, -10, 6000, "message system 153"},
        {2000, -1, 2016, "say system m561 119"},
        {0, 1, 1200, "message system 152"},  // a length nothing checked: no division by zero
        {-7, -10, 1263, "say system m561 190"},
        {99999, -10, 6000, "message system 153"},
    };
    shell::ShellState& state = shell::shellState();
    state.music.musicMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        clearCalls();
        state.music.wholeNoteMs = c.from;
        // The sign in the table just picks the function; both take the size of the step as a
        // positive number.
        if (c.step > 0)
            shell::increaseTempoOrPitch(c.step);
        else
            shell::decreaseTempoOrPitch(-c.step);
        EXPECT_EQ(state.music.wholeNoteMs, c.to);
        // Exactly one call: the tempo step sends no parameter to the voice.
        EXPECT_EQ(calls(), Calls{c.said});
        EXPECT_EQ(state.parameters.systemVoiceSpeed, 50);  // the voice is left alone
    }
}

// Without music mode the same keys step the speed of the voice in use by 10.
TEST_F(Metronome, SpeedStepsSayTheirMessageOnTheVoicesStream) {
    // The speed runs from 0 to 100. Arriving at an end already says the limit's message: 90 up
    // gives 100 and message 152, not 158. In the last case the reading voice's language differs
    // from the system's 1045, so the message goes to the system stream although the reading speed
    // was changed.
    const struct {
        bool reading;
        int readingLanguage;
        int16_t from;
        bool up;
        int16_t to;
        const char* said;
    } cases[] = {
        {false, 1045, 50, true, 60, "message system 158"},
        {false, 1045, 50, false, 40, "message system 159"},
        {false, 1045, 90, true, 100, "message system 152"},
        {false, 1045, 100, true, 100, "message system 152"},
        {false, 1045, 10, false, 0, "message system 153"},
        {false, 1045, 0, false, 0, "message system 153"},
        {true, 1045, 50, true, 60, "message reading 158"},
        {true, 1033, 50, false, 40, "message system 159"},  // a foreign reading voice
    };
    shell::ShellState& state = shell::shellState();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down") +
                     (c.reading ? " reading" : ""));
        clearCalls();
        g_fake.readingLanguage = c.readingLanguage;
        state.spokenTexts.readingMode = c.reading ? 1 : 0;
        // A reference to the parameter itself, so the value set before the step and the one
        // checked after it are the same field.
        int16_t& speed =
            c.reading ? state.parameters.readingVoiceSpeed : state.parameters.systemVoiceSpeed;
        speed = c.from;
        if (c.up)
            shell::increaseTempoOrPitch(1);  // the voice always steps by 10
        else
            shell::decreaseTempoOrPitch(1);
        EXPECT_EQ(speed, c.to);
        const std::string stream = c.reading ? "reading" : "system";
        // The speed is set before the message is spoken, so the user hears it at the new speed. It
        // is sent again even when a limit has left it unchanged.
        EXPECT_EQ(calls(), (Calls{"set " + stream + " 2 " + std::to_string(c.to), c.said}));
    }
}

TEST_F(Metronome, TheAccentComesAfterItsBeatsAndNeverWithSettingFour) {
    // Settings count from 1, so the first entry is just a filler. Setting 1 accents every second
    // beat, 2 every third and 3 every fourth.
    const char* patterns[] = {"", ".A.A.A.A", "..A..A..", "...A...A", "........"};
    for (int setting = 1; setting <= 4; ++setting) {
        std::string heard;
        // nextMetronomeBeat is handed the count since the last accent and returns the next one, so
        // the caller has to carry it from beat to beat. With setting 2 two plain beats pass, the
        // third is accented and the count starts over.
        int since = 0;
        for (int beat = 0; beat < 8; ++beat) {
            const shell::MetronomeBeat next = shell::nextMetronomeBeat(since, setting);
            heard += next.accent ? 'A' : '.';
            since = next.next;
        }
        EXPECT_EQ(heard, patterns[setting]) << setting;
    }
}

// Out-of-range settings are held to their limits when taken; the metronome's keys change the
// tempo and accent and reach no global key: the pitch keys leave the voice alone.
TEST_F(Metronome, KeysStepTheTempoAndAccentAndTheTempoIsKept) {
    shell::ShellState& state = shell::shellState();
    // Both values are out of range. The period of 0 becomes 1200 ms, or 200 beats a minute, and
    // the 9 is held to 4.
    state.parameters.metronomeBeats = 9;
    state.parameters.metronomePeriod = 0;
    {
        std::lock_guard<std::mutex> hold(g_fake.lock);
        // Speed down takes 10 off 200 and fine up adds 1, which gives 191. The accent is already
        // at 4, so both pitch-up keys leave it there and pitch down makes it 3. Back stands last
        // because it ends the run.
        g_fake.keys = {slot(shell::KeySlot::kmSpeedDown), slot(shell::KeySlot::kmPitchUp),
                       slot(shell::KeySlot::kmFineUp),    slot(shell::KeySlot::kmPitchUp),
                       slot(shell::KeySlot::kmPitchDown), slot(shell::KeySlot::kmBack)};
    }
    shell::runMetronome();
    // The whole-number division gives 1256 ms, and the tempo chosen inside the metronome is stored
    // in the parameters when it ends.
    EXPECT_EQ(state.parameters.metronomePeriod, 240000 / 191);
    EXPECT_EQ(state.parameters.metronomeBeats, 3);
    // With music mode off again, the speed keys go back to changing the voice.
    EXPECT_EQ(state.music.musicMode, 0);
    // The poller must have stopped by now, as TearDown takes away the keyboard function it reads
    // from.
    EXPECT_FALSE(state.backgroundThreads.keyPollRunning());
    // Just the two tempo changes are spoken; the accent keys change their setting in silence.
    EXPECT_EQ(calls(), (Calls{"say system m561 190", "say system m561 191"}));
    EXPECT_EQ(state.parameters.systemVoicePitch, 50);
    EXPECT_EQ(state.parameters.systemVoiceSpeed, 50);
}

TEST(LightNotes, PitchRisesWithTheLightFromDarknessToFullScale) {
    // Levels below 0 are held to note 1 and those above 12285 to note 35. The scale is uneven: the
    // first 100 levels climb eight notes, while the 5000 from 5000 to 10000 climb six, so small
    // changes in dim light are easier to hear.
    const struct {
        int32_t level;
        int note;
    } cases[] = {
        {-5, 1},    {0, 1},      {1, 1},      {100, 9},    {1000, 17},
        {5000, 24}, {10000, 30}, {12284, 35}, {12285, 35}, {99999, 35},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::lightNote(c.level), c.note) << c.level;
}

}  // namespace
