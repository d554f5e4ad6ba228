// Tempo steps count in whole beats a minute, so a step from any length lands on a tempo a
// musician names; the length is held to the limits first, whatever set it.

#include "shell/tools/tempo.h"

#include <algorithm>
#include <string>

#include "shell/core/device_clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr int32_t kMsPerMinuteOfQuarters = 240000;  // a whole note is four beats
constexpr int kFastestMessage = 152;
constexpr int kSlowestMessage = 153;
constexpr int kTempoMessage = 561;

int32_t beatsPerMinute(int32_t wholeNoteMs) {
    return kMsPerMinuteOfQuarters / wholeNoteMs;
}

void stepTempo(int step) {
    ShellState& state = shellState();
    stopSpeaking(state.speech.readingStream);
    int32_t& ms = state.music.wholeNoteMs;
    const int32_t beats =
        std::clamp(beatsPerMinute(clampedWholeNoteMs(ms)) + step,
                   beatsPerMinute(kSlowestWholeNoteMs), beatsPerMinute(kFastestWholeNoteMs));
    ms = clampedWholeNoteMs(kMsPerMinuteOfQuarters / beats);
    const int limit = step > 0 ? kFastestWholeNoteMs : kSlowestWholeNoteMs;
    if (ms == limit)
        speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(),
                     step > 0 ? kFastestMessage : kSlowestMessage);
    else
        announceTempo();
}

}  // namespace

int32_t clampedWholeNoteMs(int32_t ms) {
    return std::clamp(ms, kFastestWholeNoteMs, kSlowestWholeNoteMs);
}

void announceTempo() {
    ShellState& state = shellState();
    std::u16string text;
    appendAnnouncementPiece(text, kTempoMessage);
    appendAnnouncementNumber(text, beatsPerMinute(clampedWholeNoteMs(state.music.wholeNoteMs)));
    speakText(state.speech.systemStream, text.c_str());
}

void increaseTempoOrPitch(int step) {
    if (shellState().music.musicMode != 0)
        stepTempo(step);
    else
        increaseSpeechSpeed();
}

void decreaseTempoOrPitch(int step) {
    if (shellState().music.musicMode != 0)
        stepTempo(-step);
    else
        decreaseSpeechSpeed();
}

}  // namespace shell
