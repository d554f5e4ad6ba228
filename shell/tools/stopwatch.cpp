// The stopwatch counts on the device's monotonic clock; its state lives as long as the program,
// so it runs on after the application is left.

#include "shell/tools/stopwatch.h"

#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/clock_speech.h"

namespace shell {

namespace {

constexpr int kStopwatchMessage = 136;
constexpr int kStartedMessage = 129;
constexpr int kStoppedMessage = 242;
constexpr int kResetMessage = 138;

// Touched by the main thread only; the running flag is the core's, which its hot keys read.
struct StopwatchState {
    int64_t start = 0;    // while running: the clock at the start less the time counted before
    int64_t elapsed = 0;  // the time counted at the last stop or reading
    int64_t lap = 0;      // elapsed at the last lap reading
};

StopwatchState& stopwatch() {
    static StopwatchState state;
    return state;
}

bool running() {
    return shellState().neighbours.flags.stopwatchRunning.load() != 0;
}

void setRunning(bool on) {
    shellState().neighbours.flags.stopwatchRunning = on ? 1 : 0;
}

void reset() {
    StopwatchState& s = stopwatch();
    s.lap = 0;
    s.elapsed = 0;
    setRunning(false);
    saySystemMessage(kResetMessage);
}

void startOrStop() {
    if (running()) {
        stopStopwatch();
        saySystemMessage(kStoppedMessage);
        waitForSystemSilence();
        speakElapsedTime(stopwatch().elapsed);
    } else {
        startStopwatch();
        saySystemMessage(kStartedMessage);
    }
}

void lap() {
    StopwatchState& s = stopwatch();
    s.elapsed = stopwatchElapsedMs();
    speakElapsedTime(s.elapsed - s.lap);
    s.lap = s.elapsed;
}

}  // namespace

int64_t stopwatchElapsedMs() {
    StopwatchState& s = stopwatch();
    if (running())
        s.elapsed = clockNowMs() - s.start;
    return s.elapsed;
}

void speakStopwatchTime() {
    speakElapsedTime(stopwatchElapsedMs());
}

void startStopwatch() {
    if (running())
        return;
    StopwatchState& s = stopwatch();
    s.start = clockNowMs() - s.elapsed;
    setRunning(true);
}

void stopStopwatch() {
    if (!running())
        return;
    stopwatchElapsedMs();
    setRunning(false);
}

void runStopwatch() {
    ShellState& state = shellState();
    saySystemMessage(kStopwatchMessage);
    while (true) {
        const int key = getKey(kKeyWaitMs);
        if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
            return;
        if (key == kSpaceKey)
            speakStopwatchTime();
        else if (isEntryKey(key, KeySlot::kmNext))
            startOrStop();
        else if (isEntryKey(key, KeySlot::kmPrevious))
            lap();
        else if (isEntryKey(key, KeySlot::kmReset))
            reset();
        else if (isEntryKey(key, KeySlot::kmHelp))
            showHelp(u"stop_watch_help.txt");
        else if (key != 0)
            offerGlobalKey(key);
    }
}

}  // namespace shell
