// The beats are timed from the device clock, not by sleeping a fixed time after each click, so a
// slow or missing click sound never makes the tempo drift. Keys come only from the key poller:
// the clicks play synchronously on this thread.

#include "shell/tools/metronome.h"

#include <algorithm>

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/background_threads.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/tools/clock_speech.h"
#include "shell/tools/tempo.h"

namespace shell {

namespace {

const char16_t kBeatSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\22.wav";
const char16_t kAccentSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\21.wav";
constexpr int kBeatsPerWholeNote = 4;
constexpr int32_t kFewestBeats = 1;
constexpr uint32_t kKeyCheckMs = 10;
constexpr int kCoarseStep = 10;
constexpr int kFineStep = 1;

// Waits for the device clock to reach `until`, watching the poller's slot; the key or 0.
int waitUntil(int64_t until, BackgroundThreads& threads) {
    while (true) {
        if (const int key = threads.takeKeyPollKey())
            return key;
        const int64_t left = until - clockNowMs();
        if (left <= 0)
            return 0;
        platform::sleep(static_cast<uint32_t>(std::min<int64_t>(left, kKeyCheckMs)));
    }
}

// One run of beats from a new bar until a key (0 on a sleep request).
int beatUntilKey(BackgroundThreads& threads) {
    ShellState& state = shellState();
    int sinceAccent = 0;
    int64_t onset = clockNowMs();
    while (state.keys.sleepRequested == 0) {
        writeCodecVolume(sharedMasterVolume());
        const MetronomeBeat beat = nextMetronomeBeat(sinceAccent, state.parameters.metronomeBeats);
        sinceAccent = beat.next;
        // A missing sound fails silently; the beat goes on from the clock.
        static_cast<void>(
            platform::playSound(beat.accent ? kAccentSound : kBeatSound, platform::kSoundFileName));
        onset += state.music.wholeNoteMs / kBeatsPerWholeNote;
        if (onset < clockNowMs())
            onset = clockNowMs();  // fell a beat behind: start afresh rather than rush
        if (const int key = waitUntil(onset, threads))
            return key;
    }
    return 0;
}

// The metronome's own keys; false for any other.
bool metronomeKey(int key) {
    Parameters& p = shellState().parameters;
    if (isEntryKey(key, KeySlot::kmSpeedUp))
        increaseTempoOrPitch(kCoarseStep);
    else if (isEntryKey(key, KeySlot::kmSpeedDown))
        decreaseTempoOrPitch(kCoarseStep);
    else if (isEntryKey(key, KeySlot::kmFineUp))
        increaseTempoOrPitch(kFineStep);
    else if (isEntryKey(key, KeySlot::kmFineDown))
        decreaseTempoOrPitch(kFineStep);
    else if (isEntryKey(key, KeySlot::kmPitchDown))
        p.metronomeBeats = std::min(p.metronomeBeats + 1, kNoAccent);
    else if (isEntryKey(key, KeySlot::kmPitchUp))
        p.metronomeBeats = std::max(p.metronomeBeats - 1, kFewestBeats);
    else
        return false;
    return true;
}

}  // namespace

MetronomeBeat nextMetronomeBeat(int beatsSinceAccent, int32_t accentSetting) {
    if (beatsSinceAccent < accentSetting)
        return {false, beatsSinceAccent + 1};
    return {accentSetting < kNoAccent, 0};
}

void runMetronome() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    p.metronomeBeats = std::clamp(p.metronomeBeats, kFewestBeats, kNoAccent);
    state.music.wholeNoteMs = clampedWholeNoteMs(p.metronomePeriod);
    state.music.musicMode = 1;
    KeyPollScope poll(state.backgroundThreads);
    while (poll.running()) {
        int key = poll.takeLeftKey();
        if (key == 0)
            key = beatUntilKey(state.backgroundThreads);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            break;
        if (metronomeKey(key))
            continue;
        // Help and the global keys may read keys themselves: the poller rests meanwhile.
        poll.stop();
        if (isEntryKey(key, KeySlot::kmHelp))
            showHelp(u"metronom_help.txt");
        else
            offerGlobalKey(key);
        poll.restart();
    }
    poll.stop();
    state.music.musicMode = 0;
    p.metronomePeriod = state.music.wholeNoteMs;
}

}  // namespace shell
