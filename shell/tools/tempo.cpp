// Voice speed steps; no metronome runs yet, so the voice always takes them.

#include "shell/tools/tempo.h"

#include <algorithm>
#include <cstdint>

#include "shell/core/shell_state.h"
#include "shell/core/speech_start.h"

namespace shell {

namespace {

constexpr int kSpeedParameter = 2;
constexpr int kMaxSpeed = 100;

void changeSpeed(int step) {
    ShellState& state = shellState();
    const bool reading = state.spokenTexts.readingMode != 0;
    int16_t& speed =
        reading ? state.parameters.readingVoiceSpeed : state.parameters.systemVoiceSpeed;
    speed = static_cast<int16_t>(std::clamp(speed + step, 0, kMaxSpeed));
    SpeechStreamInfo* stream = reading ? state.speech.readingStream : state.speech.systemStream;
    setSpeechParameter(stream, kSpeedParameter, &speed);
}

}  // namespace

void increaseTempoOrPitch(int step) {
    changeSpeed(step);
}

void decreaseTempoOrPitch(int step) {
    changeSpeed(-step);
}

}  // namespace shell
