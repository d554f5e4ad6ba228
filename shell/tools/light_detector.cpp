// Three threads: this one reads the sensor into the shared level, the tone thread plays it, the
// key poller catches the key that ends it. The tone thread never reads the keyboard, so no key
// is lost to it; both threads are stopped and joined before the detector returns, so the tone
// output is closed before anyone else may open it.

#include "shell/tools/light_detector.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/device_thread.h"
#include "shell/core/app_keys.h"
#include "shell/core/background_threads.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/tone_output.h"

namespace shell {

namespace {

constexpr int kPromptMessage = 878;
constexpr int kSensorGateMs = 50;
constexpr int kToneMs = 50;
constexpr uint32_t kToneGapMs = 5;
constexpr uint32_t kSpeechStepMs = 10;
constexpr int kHighestNote = 35;
constexpr double kPitchCurve = -0.007;

// Written by the main thread, read by the tone thread.
std::atomic<int32_t> g_lightLevel{0};

int32_t readLightLevel() {
    int first = 0, second = 0, third = 0;
    if (auto* get = shellState().boundFunctions.keyboard.Light_get)
        get(kSensorGateMs, &first, &second, &third);
    else
        platform::sleep(kSensorGateMs);  // no board library: darkness, at the sensor's pace
    return first + second + third;
}

// Plays the level until stopped; a key waiting for the detector silences it at once too.
void lightToneThread(platform::DeviceThread& thread) {
    const BackgroundThreads& threads = shellState().backgroundThreads;
    if (openToneOutput()) {
        buildToneTable();
        while (!thread.stopRequested() && threads.keyPollSlot.load() == 0) {
            playTone(lightNote(g_lightLevel.load()), kToneMs, 0, 0);
            platform::sleep(kToneGapMs);
        }
    }
    closeToneOutput();
}

void speakLevel(int32_t level) {
    ShellState& state = shellState();
    std::u16string text;
    appendAnnouncementNumber(text, level);
    speakText(state.speech.systemStream, text.c_str());
    platform::sleep(kSpeechStepMs);
    while (isSystemSpeaking() && state.backgroundThreads.keyPollSlot.load() == 0)
        platform::sleep(kSpeechStepMs);
}

}  // namespace

int lightNote(int32_t level) {
    if (level >= kFullLight)
        return kHighestNote;
    if (level < 1)
        level = 1;
    const double note =
        36 - std::sqrt(std::log(static_cast<double>(level) / kFullLight) / kPitchCurve);
    return note >= 1 ? static_cast<int>(note) : 1;
}

void runLightDetector() {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), kPromptMessage);
    // The answer is read before the poller starts: one reader of the keyboard at a time.
    const int answer = getKey(kKeyWaitMs);
    if (answer == 0)
        return;
    const bool tones = isEntryKey(answer, KeySlot::kmYes);
    KeyPollScope poll(state.backgroundThreads);
    if (!poll.running())
        return;
    // The tones start from a reading, not from darkness.
    g_lightLevel = readLightLevel();
    std::unique_ptr<platform::DeviceThread> toneThread;
    if (tones) {
        toneThread = std::make_unique<platform::DeviceThread>("light tone");
        platform::DeviceThread& thread = *toneThread;
        thread.start([&thread] { lightToneThread(thread); });
    }
    BackgroundThreads& threads = state.backgroundThreads;
    while (threads.keyPollSlot.load() == 0 && !powerRequestPending() &&
           state.keys.sleepRequested == 0) {
        if (!tones)
            speakLevel(g_lightLevel.load());
        g_lightLevel = readLightLevel();
    }
    if (toneThread)
        toneThread->stop();
    poll.stop();
    poll.takeLeftKey();  // the key only ended the detector
    threads.takeKeyPollKey();
    if (!tones)
        stopSpeaking(state.speech.systemStream);
}

}  // namespace shell
