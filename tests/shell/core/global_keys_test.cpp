// handleGlobalKey and the voice steps over a fake speech manager, keyboard and book: the limits
// of each step, the punctuation wrap, the book paused around an answer, the Bluetooth volume
// keys, and nextVoice's wrap, tables and announcement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/wave_out.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/global_keys.h"
#include "shell/core/voice_settings.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

// Exercises the keys that work everywhere in the shell, such as volume, pitch, punctuation and
// mute, and the change of reading voice. A test sets parameters and fake answers, sends a key code
// to handleGlobalKey or calls nextVoice, then compares the stored parameters with the ordered log
// in calls. Log lines name the stream, so acting on the system voice in place of the reading voice
// shows up. The shell state is global and mute, pause and Bluetooth depend on it, so SetUp
// restores defaults before each test.
struct Fakes {
    std::vector<std::string> calls;  // "message stream N", "param stream id value", book calls
    int bookProgressing = 0;
    int pressTime = 0;
    std::vector<const char*> speakers;
} g_fake;

// Four separate addresses serve as stream pointers, so a test can tell which stream was used; the
// handles themselves are never read.
char g_systemHandle, g_readingHandle, g_baseHandle, g_readingVoiceHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);
SpeechStreamInfo* const kReading = reinterpret_cast<SpeechStreamInfo*>(&g_readingHandle);
SpeechStreamInfo* const kBase = reinterpret_cast<SpeechStreamInfo*>(&g_baseHandle);
SpeechStreamInfo* const kReadingVoice = reinterpret_cast<SpeechStreamInfo*>(&g_readingVoiceHandle);

// Anything that is not one of the first three streams is logged as voice, including a null
// pointer.
std::string streamName(SpeechStreamInfo* s) {
    return s == kSystem ? "system" : s == kReading ? "reading" : s == kBase ? "base" : "voice";
}

int fakeMessage(SpeechStreamInfo* s, const char16_t*, unsigned short n) {
    g_fake.calls.push_back("message " + streamName(s) + " " + std::to_string(n));
    return 1;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
int fakeIsSpeaking(SpeechStreamInfo*) {
    return 0;
}
// The pointer is read by parameter number: 1 as a 32-bit value, the others as 16-bit. Callers must
// pass a variable of that width, or the logged number would be wrong.
int fakeSetParameter(SpeechStreamInfo* s, int id, const void* value) {
    const int number =
        id == 1 ? *static_cast<const int32_t*>(value) : *static_cast<const int16_t*>(value);
    g_fake.calls.push_back("param " + streamName(s) + " " + std::to_string(id) + " " +
                           std::to_string(number));
    return 1;
}
int fakeVoicesCount() {
    return static_cast<int>(g_fake.speakers.size());
}
// The bounds check gives an empty name for an index outside the list, so a search over voices
// cannot read past the vector.
const char* fakeSpeaker(int index) {
    return index >= 0 && index < fakeVoicesCount() ? g_fake.speakers[index] : "";
}
int fakeSetVoice(SpeechStreamInfo* s, int index) {
    g_fake.calls.push_back("setVoice " + streamName(s) + " " + std::to_string(index));
    return 1;
}
const char16_t* fakeLanguagePath(SpeechStreamInfo*) {
    return u"\\FlashDisk\\Lang";
}
// Any non-null pointer will do here; the address of g_fake is just at hand.
void* fakeDescriptor(SpeechStreamInfo*) {
    return &g_fake;
}
int fakeLanguage(int) {
    return 1045;
}
int fakePressTime() {
    return g_fake.pressTime;
}
int32_t fakeIsProgressing() {
    return g_fake.bookProgressing;
}
// Pausing clears the progress flag as a real player would, so the later resume must come from the
// shell remembering that the book was playing.
int32_t fakePause() {
    g_fake.calls.push_back("fv_pause");
    g_fake.bookProgressing = 0;
    return 1;
}
// The progress flag is left at 0, so a test that needs a playing book again has to set it itself.
int32_t fakeResume() {
    g_fake.calls.push_back("fv_resume");
    return 1;
}
void fakeSendBluetoothVolume() {
    g_fake.calls.push_back("sendBluetoothVolume");
}

using Calls = std::vector<std::string>;

class GlobalKeysUnit : public ::testing::Test {
protected:
    // Also called by hand from the table-driven test, so it must be repeatable and leave nothing
    // from the previous case.
    void SetUp() override {
        platform::sim::setTimeScale(1000);
        g_fake = Fakes{};
        shell::ShellState& state = shell::shellState();
        shell::SpeechTable& speech = state.boundFunctions.speech;
        speech.przeczytaj_komentarz = fakeMessage;
        speech.rh_stop = fakeStop;
        speech.rh_isSpeaking = fakeIsSpeaking;
        speech.rh_setParameter = fakeSetParameter;
        speech.rh_getVoicesCount = fakeVoicesCount;
        speech.rh_getVoiceSpeakerName = fakeSpeaker;
        speech.rh_setVoice = fakeSetVoice;
        speech.rh_getLanguageDirectoryPath = fakeLanguagePath;
        speech.rh_getLanguageDescriptor = fakeDescriptor;
        speech.rh_getVoiceLanguage = fakeLanguage;
        state.boundFunctions.keyboard.getc_klaw_press_time = fakePressTime;
        shell::BookPlayerTable& book = state.boundFunctions.bookPlayer;
        book.fv_isProgressing = fakeIsProgressing;
        book.fv_pause = fakePause;
        book.fv_resume = fakeResume;
        state.speech.systemStream = kSystem;
        state.speech.readingStream = kReading;
        state.speech.baseStream = kBase;
        state.speech.readingVoiceStream = kReadingVoice;
        state.speech.systemVoiceLanguage = 1045;
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(10));
        shell::setDefaultParameters(state.parameters);
        state.globalKeys.temporaryVolumeActive = 0;
        state.globalKeys.bluetooth = shell::BluetoothSession{};
        state.spokenTexts.readingMode = 0;
        state.prompts = shell::PromptState{};
        state.neighbours.connect.sendBluetoothVolume = fakeSendBluetoothVolume;
    }
    // The stream pointers, tables and volume callback refer to objects of this test file, so the
    // shared state drops them all.
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.boundFunctions.bookPlayer = shell::BookPlayerTable{};
        state.speech = shell::SpeechState{};
        state.menuTexts.systemComments.reset();
        state.neighbours.connect = shell::ConnectServices{};
        platform::sim::setTimeScale(1);
    }
};

// Looks the code up in the key map, so tests using it keep working if a slot is bound to another
// key.
int key(shell::KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

TEST_F(GlobalKeysUnit, StepsStopAtTheirLimitsWithTheLimitMessage) {
    shell::Parameters& p = shell::shellState().parameters;
    // A larger master volume value is quieter, and one step is 514: 11565 + 514 = 12079 is silence
    // and 514 - 514 = 0 is the loudest. Voice volume moves by 10 and a step beyond the range is
    // refused whole: 91 stays 91, with the limit message and no parameter call, while 90 becomes
    // 100. Pitch moves by 5 and gives its limit message on the step that reaches the end.
    const struct {
        const char* label;
        void (*prepare)(shell::Parameters&);
        int key;
        Calls calls;
        int (*value)(const shell::Parameters&);
        int expected;
    } kCases[] = {
        {"quieter from 11565 reaches silence",
         [](auto& p) { p.masterVolume = 11565; },
         0x406C,
         {"message system 455"},
         [](auto& p) { return int{p.masterVolume}; },
         12079},
        {"louder from 514 reaches 0",
         [](auto& p) { p.masterVolume = 514; },
         0x106C,
         {"message system 454"},
         [](auto& p) { return int{p.masterVolume}; },
         0},
        {"voice volume 91 stays",
         [](auto& p) { p.systemVoiceVolume = 91; },
         key(shell::KeySlot::kmVolumeUp),
         {"message system 454"},
         [](auto& p) { return int{p.systemVoiceVolume}; },
         91},
        {"voice volume 90 becomes 100",
         [](auto& p) { p.systemVoiceVolume = 90; },
         key(shell::KeySlot::kmVolumeUp),
         {"param system 1 100", "message system 452"},
         [](auto& p) { return int{p.systemVoiceVolume}; },
         100},
        {"voice volume 10 stays",
         [](auto& p) { p.systemVoiceVolume = 10; },
         key(shell::KeySlot::kmVolumeDown),
         {"message system 455"},
         [](auto& p) { return int{p.systemVoiceVolume}; },
         10},
        {"pitch 95 reaches the top",
         [](auto& p) { p.systemVoicePitch = 95; },
         key(shell::KeySlot::kmPitchUp),
         {"param system 3 100", "message system 154"},
         [](auto& p) { return int{p.systemVoicePitch}; },
         100},
        {"pitch 5 reaches the bottom",
         [](auto& p) { p.systemVoicePitch = 5; },
         key(shell::KeySlot::kmPitchDown),
         {"param system 3 0", "message system 155"},
         [](auto& p) { return int{p.systemVoicePitch}; },
         0},
        {"punctuation after level 3 is 0",
         [](auto& p) { p.systemPunctuationLevel = 3; },
         key(shell::KeySlot::kmPunctuationLevel),
         {"message system 7"},
         [](auto& p) { return int{p.readingPunctuationLevel}; },
         0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Each case needs fresh defaults and an empty log, and gtest runs SetUp only once for the
        // whole loop. The reference p stays valid because the parameters are reset in place.
        SetUp();
        c.prepare(p);
        EXPECT_EQ(shell::handleGlobalKey(c.key), 1);
        EXPECT_EQ(g_fake.calls, c.calls);
        EXPECT_EQ(c.value(p), c.expected);
    }
}

TEST_F(GlobalKeysUnit, TheReadingVoiceStepsActOnTheReadingStream) {
    shell::ShellState& state = shell::shellState();
    // This flag picks the voice that the volume keys act on: 1 selects the reading voice and its
    // stream.
    state.spokenTexts.readingMode = 1;
    state.parameters.readingVoiceVolume = 91;
    EXPECT_EQ(shell::handleGlobalKey(key(shell::KeySlot::kmVolumeUp)), 1);
    EXPECT_EQ(g_fake.calls, (Calls{"message reading 454"}));
    EXPECT_EQ(state.parameters.readingVoiceVolume, 91);
    // The system voice keeps its default of 100, so the key touched one voice only.
    EXPECT_EQ(state.parameters.systemVoiceVolume, 100);
}

// The steps depend on each other: the first key mutes, the second unmutes, and the same key
// pressed a third time finds nothing muted and restores defaults instead.
TEST_F(GlobalKeysUnit, MuteSavesTheLevelAndTheResetKeyBringsItBack) {
    shell::ShellState& state = shell::shellState();
    state.parameters.masterVolume = 1542;
    // The long press time is what turns the quieter key into mute. A normal step from 1542 would
    // stop at 1542 + 514 = 2056.
    g_fake.pressTime = 1300;
    EXPECT_EQ(shell::handleGlobalKey(0x406C), 1);
    EXPECT_EQ(state.parameters.masterVolume, 12079);
    // The level has to reach the codec as well as the stored parameter, or the sound would go on.
    EXPECT_EQ(platform::codecRegister(4), 12079);
    EXPECT_EQ(state.globalKeys.temporaryVolumeActive.load(), 1);
    EXPECT_TRUE(g_fake.calls.empty()) << "a mute says nothing";

    EXPECT_EQ(shell::handleGlobalKey(0x806C), 1);
    // The level from before the mute returns, not the default, which shows that it was saved.
    EXPECT_EQ(state.parameters.masterVolume, 1542);
    EXPECT_EQ(state.globalKeys.temporaryVolumeActive.load(), 0);
    EXPECT_TRUE(g_fake.calls.empty()) << "unmuting leaves the voice alone";

    // Not muted: the default level, and the active voice back to 70, 50, 50.
    EXPECT_EQ(shell::handleGlobalKey(0x806C), 1);
    // The reset acts on both levels at once: the master volume goes to 2056 and the voice gets
    // volume (1), speed (2) and pitch (3) anew.
    EXPECT_EQ(state.parameters.masterVolume, 2056);
    EXPECT_EQ(g_fake.calls, (Calls{"param system 1 70", "param system 2 50", "param system 3 50"}));
}

TEST_F(GlobalKeysUnit, APlayingBookIsPausedAroundAnyKeyButThePauseKey) {
    g_fake.bookProgressing = 1;
    EXPECT_EQ(shell::handleGlobalKey(0x0071), 0) << "no row: left to the caller";
    // The book is paused before the key is looked up and resumed afterwards, even though this key
    // has no action.
    EXPECT_EQ(g_fake.calls, (Calls{"fv_pause", "fv_resume"}));

    g_fake = Fakes{};
    // Set again because the new Fakes cleared it; without a playing book the empty log below would
    // prove nothing.
    g_fake.bookProgressing = 1;
    // The pause key is left to the caller with the book untouched, since pausing and resuming
    // around it would interfere with the caller's own handling.
    EXPECT_EQ(shell::handleGlobalKey(key(shell::KeySlot::KEY_PAUSE)), 0);
    EXPECT_TRUE(g_fake.calls.empty());
    // Code 0 means no key and is reported as not handled.
    EXPECT_EQ(shell::handleGlobalKey(0), 0);
}

TEST_F(GlobalKeysUnit, BluetoothVolumeKeysWorkOnlyWhileTheModuleIsOn) {
    shell::ShellState& state = shell::shellState();
    // SetUp left the Bluetooth session empty, so both keys go back to the caller with no message
    // and nothing sent.
    EXPECT_EQ(shell::handleGlobalKey(0x1062), 0);
    EXPECT_EQ(shell::handleGlobalKey(0x4062), 0);
    EXPECT_TRUE(g_fake.calls.empty());

    state.globalKeys.bluetooth.moduleOn = 1;
    // 15 is the top of the range, so the louder key leaves it unchanged and gives the limit
    // message 454; the quieter key then steps to 14 with message 453.
    state.parameters.bluetoothVolume = 15;
    EXPECT_EQ(shell::handleGlobalKey(0x1062), 1);
    EXPECT_EQ(state.parameters.bluetoothVolume, 15);
    EXPECT_EQ(shell::handleGlobalKey(0x4062), 1);
    EXPECT_EQ(state.parameters.bluetoothVolume, 14);
    // The volume is sent after both keys, including the one that left the value unchanged.
    EXPECT_EQ(g_fake.calls, (Calls{"message system 454", "sendBluetoothVolume",
                                   "message system 453", "sendBluetoothVolume"}));
}

TEST_F(GlobalKeysUnit, NextVoiceWrapsReloadsTheTablesAndSaysTheSpeaker) {
    test::TempDeviceRoot root;
    // The length 4 is given because the text contains a zero byte, where a plain C string would
    // end. The bytes are a UTF-16 little-endian mark followed by the single letter x.
    root.writeFile("FlashDisk/Lang/grade_2.vdl", std::string("\xFF\xFEx\0", 4));
    shell::ShellState& state = shell::shellState();
    g_fake.speakers = {"NVL", "Ania", "Will"};
    state.speech.firstVoiceIndex = 0;
    // Index 2 is the last of the three voices, so the next one wraps to firstVoiceIndex, here 0.
    state.parameters.readingVoiceIndex = 2;
    // The three settings differ from each other, so a volume, speed or pitch sent under the wrong
    // parameter number shows in the log.
    state.parameters.systemVoiceVolume = 80;
    state.parameters.readingVoiceSpeed = 40;
    state.parameters.readingVoicePitch = 60;
    shell::nextVoice();
    EXPECT_EQ(state.parameters.readingVoiceIndex, 0);
    // Voice 0 speaks through the base stream; later voices use readingVoiceStream.
    EXPECT_EQ(state.speech.readingStream, kBase);
    // The speech manager gives the folder without a closing backslash and the shell adds it, so
    // that file names can be appended directly.
    EXPECT_EQ(state.speech.readingLanguageFolder, u"\\FlashDisk\\Lang\\");
    // Only grade_2.vdl exists in the folder, so slot 2 is filled and slot 1 stays empty.
    EXPECT_NE(state.speech.brailleTables[2].get(), nullptr);
    EXPECT_EQ(state.speech.brailleTables[1].get(), nullptr);
    EXPECT_EQ(state.globalKeys.brailleGrade, 2) << "the first of 1, 2, 3, 0 that is loaded";
    // The order matters: the new voice gets its settings before it says its name, and the system
    // voice's settings are set again last.
    EXPECT_EQ(g_fake.calls,
              (Calls{"param base 1 80", "param base 2 40", "param base 3 60", "message base 418",
                     "param system 1 80", "param system 2 50", "param system 3 50"}));

    g_fake.calls.clear();
    state.speech.firstVoiceIndex = 1;  // no stream of voice 0: the wrap skips it
    state.parameters.readingVoiceIndex = 2;
    shell::nextVoice();
    // The wrap goes from 2 to 1, because the first usable index takes the place of 0.
    EXPECT_EQ(state.parameters.readingVoiceIndex, 1);
    EXPECT_EQ(state.speech.readingStream, kReadingVoice);
    // readingVoiceStream is shared by the voices after 0, so the voice is selected on it before
    // anything else. The three parameters follow, which puts the announcement at position 4.
    EXPECT_EQ(g_fake.calls.at(0), "setVoice voice 1");
    EXPECT_EQ(g_fake.calls.at(4), "message voice 419");
}

}  // namespace
