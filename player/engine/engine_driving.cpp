// The engine driving over the binder's table. The started and stopped signals are flags under
// one mutex with a condition variable, so a wait never misses a callback that came first.

#include "player/engine/engine_driving.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "TambloBinding.h"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "platform/base/event.h"
#include "player/engine/immortal.h"
#include "player/engine/open_player.h"

namespace faroven {
namespace {

constexpr uint32_t kStartWaitMs = 2000;
constexpr uint32_t kMeasurePollMs = 20;
constexpr uint32_t kMeasureGiveUpMs = 30000;  // only a broken file or a hung engine gets here

struct EngineSignals {
    std::mutex mutex;  // guards both flags
    std::condition_variable changed;
    bool started = false;
    bool stopped = false;
};

EngineSignals& signals() {
    static EngineSignals* instance =
        makeImmortal<EngineSignals>();  // the engine may call back at exit
    return *instance;
}

std::mutex g_sourceMutex;
AudioSettingsSource g_source;  // guarded by g_sourceMutex

std::atomic<platform::Event*> g_playThreadWake{nullptr};

// Waits for a flag at most `ms` of device time.
bool waitFor(bool EngineSignals::*flag, uint32_t ms) {
    EngineSignals& s = signals();
    std::unique_lock<std::mutex> lock(s.mutex);
    return platform::waitForDevice(s.changed, lock, ms, [&] { return s.*flag; });
}

bool engineStopped() {
    EngineSignals& s = signals();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stopped;
}

void raise(bool EngineSignals::*flag) {
    EngineSignals& s = signals();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.*flag = true;
    s.changed.notify_all();
}

AudioSettingsSource source() {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return g_source;
}

int32_t rewindEngine(int (*jump)(int32_t), const char16_t* path, int32_t targetMs, int32_t stepMs) {
    if (isEnginePlaying()) {
        resetEngineSignals();
        if (jump)
            jump(stepMs);
        waitEngineStarted();
        return 0;
    }
    return startEnginePlayback(path, targetMs);
}

}  // namespace

void setAudioSettingsSource(const AudioSettingsSource& newSource) {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = newSource;
}

int32_t settingsAudioPlayingMode() {
    const AudioSettingsSource s = source();
    return s.audioPlayingMode ? s.audioPlayingMode() : 1;
}

double gainForVolume(uint16_t volume) {
    // Each test overrides the one before, as the table is read.
    double gain = 0.0;
    if (volume >= 90)
        gain = 4.0;
    static const struct {
        uint16_t volume;
        double gain;
    } kRows[] = {{80, 3.0}, {70, 2.0}, {60, 1.0}, {50, 0.0}, {40, -2.0}, {30, -4.0}, {20, -7.0}};
    for (const auto& row : kRows) {
        if (volume == row.volume)
            gain = row.gain;
    }
    if (volume <= 10)
        gain = -10.0;
    return gain;
}

double tempoForSpeed(int16_t speed) {
    if (speed < 0)
        return 1.0 - 0.015 * -speed;
    if (speed > 0)
        return 1.0 + 0.2 * speed;
    return 1.0;
}

int applyVolumeToEngine(uint16_t volume) {
    return g_tamblo.tmb_setAudioAdjustVolume
               ? g_tamblo.tmb_setAudioAdjustVolume(gainForVolume(volume))
               : 0;
}

int applyTempoToEngine(int16_t speed) {
    return g_tamblo.tmb_setTempo ? g_tamblo.tmb_setTempo(tempoForSpeed(speed)) : 0;
}

void resetEngineSignals() {
    EngineSignals& s = signals();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.started = false;
    s.stopped = false;
}

void waitEngineStarted() {
    waitFor(&EngineSignals::started, kStartWaitMs);
}

void waitEngineStopped() {
    waitFor(&EngineSignals::stopped, kStartWaitMs);
}

int32_t startEnginePlayback(const char16_t* path, int32_t startMs) {
    const AudioSettingsSource s = source();
    applyVolumeToEngine(s.audioVolume ? s.audioVolume() : 100);
    applyTempoToEngine(s.audioSpeed ? s.audioSpeed() : 0);
    resetEngineSignals();
    if (!g_tamblo.tmb_play || !g_tamblo.tmb_play(path, startMs, 0, onEngineStatus))
        return kEngineRefused;
    waitEngineStarted();
    return 0;
}

int32_t replayOrStartEngine(const char16_t* path) {
    if (isEnginePlaying()) {
        if (g_tamblo.tmb_replay)
            g_tamblo.tmb_replay();
        return 0;
    }
    return startEnginePlayback(path, 0);
}

int32_t rewindEngineBackward(const char16_t* path, int32_t currentMs, int32_t stepMs) {
    return rewindEngine(g_tamblo.tmb_rewindBackward, path, currentMs - stepMs, stepMs);
}

int32_t rewindEngineForward(const char16_t* path, int32_t currentMs, int32_t stepMs) {
    return rewindEngine(g_tamblo.tmb_rewindForward, path, currentMs + stepMs, stepMs);
}

int32_t measureFileDuration(const char16_t* path, int32_t& durationMs) {
    durationMs = g_tamblo.tmb_getRecordedDuration ? g_tamblo.tmb_getRecordedDuration(path) : 0;
    if (durationMs > 0)
        return 0;
    if (isEngineProgressing()) {
        stopEngine();
        waitEngineStopped();
    }
    resetEngineSignals();
    if (!g_tamblo.tmb_play || !g_tamblo.tmb_play(path, 0, 0, onEngineStatus))
        return kEngineRefused;
    waitEngineStarted();
    const uint32_t began = platform::tickCount();
    while (!engineStopped()) {
        waitFor(&EngineSignals::stopped, kMeasurePollMs);
        if (g_tamblo.tmb_getTrackDuration)
            durationMs = g_tamblo.tmb_getTrackDuration();
        if (durationMs > 0)
            stopEngine();
        if (!engineStopped() && platform::tickCount() - began >= kMeasureGiveUpMs) {
            stopEngine();
            return kEngineRefused;
        }
    }
    return 0;
}

int pauseEngine() {
    return g_tamblo.tmb_pause ? g_tamblo.tmb_pause() : 0;
}

int resumeEngine() {
    return g_tamblo.tmb_resume ? g_tamblo.tmb_resume() : 0;
}

int stopEngine() {
    return g_tamblo.tmb_stop ? g_tamblo.tmb_stop() : 0;
}

int isEngineProgressing() {
    return g_tamblo.tmb_isProgressing ? g_tamblo.tmb_isProgressing() : 0;
}

int isEnginePlaying() {
    return g_tamblo.tmb_isPlaying ? g_tamblo.tmb_isPlaying() : 0;
}

int32_t engineTrackTime() {
    if (!isEnginePlaying() || !g_tamblo.tmb_getTrackTime)
        return -1;
    return g_tamblo.tmb_getTrackTime();
}

void setPlayThreadWakeEvent(platform::Event* event) {
    g_playThreadWake = event;
}

void signalPlayThread() {
    if (platform::Event* event = g_playThreadWake.load())
        event->set();
}

void onEngineStatus(int32_t status, int32_t, int32_t valueMs) {
    if (status == 0)
        raise(&EngineSignals::started);
    else if (status == 1)
        raise(&EngineSignals::stopped);
    if (status == 0 || status == 2) {
        withCurrentPlayer([valueMs](OpenPlayer& player) {
            player.setCurrentItemIndex(valueMs);
            player.updateCurrentPosition();
        });
    }
    signalPlayThread();
}

}  // namespace faroven
