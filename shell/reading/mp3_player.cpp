// The MP3 player's key loop over the engine's exports; the record is mp3_resume's.

#include "shell/reading/mp3_player.h"

#include <algorithm>
#include <string>

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/voice_settings.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/mp3_resume.h"

namespace shell {

namespace {

// Plays one file through the engine's function table and turns keys into seeks, pauses and volume
// changes until a back key or a sleep request. playMp3File marks the player active around
// Mp3Run::run(), which takes position and step from a matching resume record, starts the engine
// and then alternates between getKey and handle(). When the loop ends, the time reached decides
// whether the record is saved again or deleted.
constexpr int kCannotPlayMessage = 218;
constexpr int kStartMessage = 221;
constexpr int kEndMessage = 222;
constexpr int kStepMessage = 226;
// From the first step of 10000 ms, raising it gives 40000, then 70000.
constexpr int32_t kStepChangeMs = 30000;
constexpr uint32_t kAfterKeyMs = 100;
constexpr uint16_t kPauseKey = 0x8000;
constexpr uint16_t kNextItemKey = 0x1000;
constexpr uint16_t kPreviousItemKey = 0x4000;
constexpr uint16_t kStartKey = 0xD000;
constexpr uint16_t kVolumeDownKey = 0xC000;
constexpr uint16_t kVolumeUpKey = 0x9000;

TambloTable& engine() {
    return shellState().boundFunctions.mp3Engine();
}

// An export the engine lacks counts as 0, so a time or duration of 0 can also mean that nothing
// could be asked.
int32_t call(int32_t (*f)()) {
    return f ? f() : 0;
}

int musicProgressing() {
    return call(engine().tmb_isProgressing) != 0 ? 1 : 0;
}

// The key waits' idle inhibitor while the player runs.
class IdleInhibitor {
public:
    // The destructor sets null instead of restoring an earlier function, so two of these must not
    // be nested.
    IdleInhibitor() { shellState().keys.idleInhibitor = &musicProgressing; }
    ~IdleInhibitor() { shellState().keys.idleInhibitor = nullptr; }
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;
};

void startFrom(int32_t track, int32_t ms) {
    if (engine().tmb_startFrom)
        engine().tmb_startFrom(track, ms);
}

void sayStep(int32_t stepMs) {
    clearSpeechBuffer();
    appendMessage(kStepMessage);
    appendDuration(shellState().spokenTexts.speechBuffer, stepMs);
    speakComposed();
}

// Only the low 16 bits are compared: a code that arrives sign-extended, such as -32768, still
// equals 0x8000.
bool is(int key, uint16_t code) {
    return static_cast<uint16_t>(key) == code;
}

class Mp3Run {
public:
    explicit Mp3Run(const std::u16string& path) : m_path(path) {}

    void run() {
        ShellState& state = shellState();
        // There is one record for all files, so a record of another path is dropped here, and so
        // is a stored file that does not parse.
        if (const auto record = readMp3Resume()) {
            if (record->path == m_path) {
                m_positionMs = record->positionMs;
                m_stepMs = record->stepMs;
            } else {
                deleteMp3Resume();
            }
        } else {
            deleteMp3Resume();
        }
        // A missing export and a result of 0 are both a refusal. The engine is still released, and
        // a record of this same file stays as it was.
        if (!engine().tmb_play ||
            engine().tmb_play(m_path.c_str(), m_positionMs, 0, nullptr) == 0) {
            saySystemMessage(kCannotPlayMessage);
            waitForSystemSilence();
            call(engine().tmb_release);
            return;
        }
        {
            // Music playing is not idleness: the device must not suspend mid-track. Asked at
            // every step of the wait, so a track that ends by itself lets the idle limit run.
            const IdleInhibitor inhibitor;
            while (true) {
                const int key = getKey(kKeyWaitMs);
                // Tested before handle(), so the key that ends the player neither pauses nor
                // seeks.
                if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
                    break;
                handle(key);
            }
        }
        // Both values are read before stop and release, while the engine still has the track.
        const int32_t timeMs = call(engine().tmb_getTrackTime);
        const int32_t durationMs = call(engine().tmb_getTrackDuration);
        call(engine().tmb_stop);
        call(engine().tmb_release);
        // Only a place strictly inside the track is worth keeping: 45000 of 180000 is saved, while
        // 0 or 180000 deletes the record and the next run starts at 0.
        if (timeMs > 0 && timeMs < durationMs)
            saveMp3Resume({m_path, timeMs, m_stepMs});
        else
            deleteMp3Resume();
    }

private:
    // Keys other than space and pause first pause the track, so the time read below holds still
    // while the target is worked out. Seeks then restart play through startFrom.
    void handle(int key) {
        if (is(key, kSpaceKey) || is(key, kPauseKey))
            call(engine().tmb_pauseResume);
        else
            call(engine().tmb_pause);
        const int32_t durationMs = call(engine().tmb_getTrackDuration);
        const int32_t timeMs = call(engine().tmb_getTrackTime);
        const int32_t track = call(engine().tmb_getTrackNum);
        if (isEntryKey(key, KeySlot::kmNext) || is(key, kNextItemKey)) {
            // The sum is made in 64 bits so that a large step cannot overflow. With a step of
            // 40000 in a 200000 track, 100000 moves to 140000, but 170000 would reach 210000, so
            // only the end message is said.
            if (timeMs + static_cast<int64_t>(m_stepMs) < durationMs)
                startFrom(track, timeMs + m_stepMs);
            else
                saySystemMessage(kEndMessage);
        } else if (isEntryKey(key, KeySlot::kmPrevious) || is(key, kPreviousItemKey)) {
            // With a step of 40000, 65000 goes back to 25000; from 25000 the target would be
            // negative, so the start is announced and play begins at 0.
            if (timeMs >= m_stepMs) {
                startFrom(track, timeMs - m_stepMs);
            } else {
                saySystemMessage(kStartMessage);
                startFrom(track, 0);
            }
        } else if (isEntryKey(key, KeySlot::kmFirst) || is(key, kStartKey)) {
            saySystemMessage(kStartMessage);
            startFrom(track, 0);
        } else if (isEntryKey(key, KeySlot::kmLast)) {
            saySystemMessage(kEndMessage);
            startFrom(track, durationMs);
        } else if (isEntryKey(key, KeySlot::kmVolumeDown) || is(key, kVolumeDownKey)) {
            decreaseMasterVolume();
            // Undoes the pause made at the top, since a volume change does not restart the track
            // itself.
            call(engine().tmb_pauseResume);
        } else if (isEntryKey(key, KeySlot::kmVolumeUp) || is(key, kVolumeUpKey)) {
            increaseMasterVolume();
            call(engine().tmb_pauseResume);
        } else if (isEntryKey(key, KeySlot::kmRewindStepUp)) {
            m_stepMs += kStepChangeMs;
            sayStep(m_stepMs);
        } else if (isEntryKey(key, KeySlot::kmRewindStepDown)) {
            // The step never falls below the first one, which parseMp3Resume also demands of a
            // stored record: 40000 goes to 10000, and 10000 stays there.
            m_stepMs = std::max(kMp3FirstStepMs, m_stepMs - kStepChangeMs);
            sayStep(m_stepMs);
        }
        platform::sleep(kAfterKeyMs);
        const int32_t nowMs = call(engine().tmb_getTrackTime);
        // The time is asked again because the key may have moved it. Without the test for a
        // positive duration, an engine reporting 0 for both would announce the end after each key.
        if (durationMs > 0 && nowMs >= durationMs)
            saySystemMessage(kEndMessage);
    }

    std::u16string m_path;
    int32_t m_positionMs = 0;
    int32_t m_stepMs = kMp3FirstStepMs;
};

}  // namespace

void playMp3File(const char16_t* path) {
    if (!path || !path[0])
        return;
    ShellState& state = shellState();
    state.book.mp3PlayerActive = 1;
    Mp3Run(path).run();
    state.book.mp3PlayerActive = 0;
}

}  // namespace shell
