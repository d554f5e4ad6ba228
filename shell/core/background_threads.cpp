// The volume keeper, the key poller and the busy tick, each on a platform thread owner that is
// made at start and joined at stop. Which application starts them around what is the caller's.

#include "shell/core/background_threads.h"

#include "platform/audio/sound_cue.h"
#include "platform/audio/wave_out.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"

namespace shell {

namespace {

constexpr char16_t kZegar1Path[] = u"\\Flashdisk\\Vondrel\\Sounds\\zegar1.wav";
constexpr char16_t kZegar2Path[] = u"\\Flashdisk\\Vondrel\\Sounds\\zegar2.wav";
constexpr char16_t kBookmarkPath[] = u"\\Flashdisk\\Vondrel\\Sounds\\bookmark.wav";

void writeMasterVolume() {
    writeCodecVolume(sharedMasterVolume());
}

void report(const char* text) {
    logError(__FILE_NAME__, __LINE__, "%s", text);
}

// Stops and forgets one owner; nothing when none runs.
void endThread(std::unique_ptr<platform::DeviceThread>& owner, platform::Event* wake) {
    if (!owner)
        return;
    if (wake)
        wake->set();
    owner->stop();
    owner.reset();
}

}  // namespace

int16_t sharedMasterVolume() {
    return __atomic_load_n(&shellState().parameters.masterVolume, __ATOMIC_RELAXED);
}

void setSharedMasterVolume(int16_t volume) {
    __atomic_store_n(&shellState().parameters.masterVolume, volume, __ATOMIC_RELAXED);
}

BackgroundThreads::~BackgroundThreads() {
    stopSchedulerAlarm();
    stopKeyPoll();
    stopBusyTick();
    stopVolumeKeeper();
}

bool BackgroundThreads::startVolumeKeeper() {
    if (m_volumeKeeper)
        return false;
    volumeKeeperStop = 0;
    m_volumeKeeperWake.reset();
    m_volumeKeeper = std::make_unique<platform::DeviceThread>("volume keeper");
    m_volumeKeeper->start([this] { volumeKeeperThread(); });
    return true;
}

void BackgroundThreads::stopVolumeKeeper() {
    volumeKeeperStop = 1;
    endThread(m_volumeKeeper, &m_volumeKeeperWake);
}

bool BackgroundThreads::startSchedulerAlarm(void (*body)(), void (*stop)()) {
    if (m_schedulerAlarm || !body || !stop)
        return false;
    m_schedulerAlarmStop = stop;
    m_schedulerAlarm = std::make_unique<platform::DeviceThread>("scheduler alarm");
    m_schedulerAlarm->start(body);
    return true;
}

void BackgroundThreads::stopSchedulerAlarm() {
    if (!m_schedulerAlarm)
        return;
    m_schedulerAlarmStop();  // the body's own stop: the thread owner's flag is not its
    endThread(m_schedulerAlarm, nullptr);
}

bool BackgroundThreads::startKeyPoll() {
    if (m_keyPoll) {
        report("key poll already runs");
        return false;
    }
    const auto getcKlaw = shellState().boundFunctions.keyboard.getc_klaw;
    if (!getcKlaw) {
        report("key poll not started: getc_klaw is not bound");
        return false;
    }
    // Read here, on the main thread that owns the parameters; a long action keeps its mode.
    const int mode = shellState().parameters.keyboardMode;
    keyPollStop = 0;
    keyPollSlot = 0;
    m_keyPoll = std::make_unique<platform::DeviceThread>("key poll");
    m_keyPoll->start([this, getcKlaw, mode] { keyPollThread(getcKlaw, mode); });
    return true;
}

int16_t BackgroundThreads::takeKeyPollKey() {
    return static_cast<int16_t>(keyOrBackOnPowerRequest(keyPollSlot.exchange(0)));
}

void BackgroundThreads::stopKeyPoll() {
    keyPollStop = 1;
    endThread(m_keyPoll, nullptr);
}

KeyPollScope::KeyPollScope(BackgroundThreads& threads) : m_threads(threads) {
    restart();
}

void KeyPollScope::restart() {
    if (!m_threads.keyPollRunning())
        m_owned = m_threads.startKeyPoll();
}

void KeyPollScope::stop() {
    if (!m_owned)
        return;
    m_threads.stopKeyPoll();
    m_owned = false;
    if (const int key = m_threads.takeKeyPollKey())
        m_leftKey = key;
}

int KeyPollScope::takeLeftKey() {
    const int key = m_leftKey;
    m_leftKey = 0;
    return key;
}

bool BackgroundThreads::startBusyTick(BusyTickSound sound) {
    if (m_busyTick)
        return false;
    busyTickZegar1 = sound == BusyTickSound::Zegar1;
    busyTickZegar2 = sound == BusyTickSound::Zegar2;
    busyTickStop = 0;
    busyTickEnabled = 1;
    m_busyTickWake.reset();
    m_busyTick = std::make_unique<platform::DeviceThread>("busy tick");
    m_busyTick->start([this] { busyTickThread(); });
    return true;
}

void BackgroundThreads::stopBusyTick() {
    busyTickStop = 1;
    endThread(m_busyTick, &m_busyTickWake);
}

void BackgroundThreads::volumeKeeperThread() {
    while (!volumeKeeperStop) {
        if (volumeKeeperEnabled)
            writeMasterVolume();
        m_volumeKeeperWake.wait(kVolumeKeeperPeriodMs);
    }
}

// Reads in short rounds so a stop is seen between them; no pause after an empty round, since
// a key that goes down between two reads would be taken for one held from before and skipped.
void BackgroundThreads::keyPollThread(int (*getcKlaw)(int, int), int keyboardMode) {
    while (!keyPollStop) {
        if (keyPollSlot.load() == 0) {
            const auto key = static_cast<int16_t>(getcKlaw(kKeyPollLimit, keyboardMode));
            if (key == 0)
                continue;
            // Only this thread fills the slot, and only when it is empty: the application
            // empties it after reading, so each key is handed over once.
            keyPollSlot.store(key);
        }
        platform::sleep(kKeyPollSleepMs);
    }
}

void BackgroundThreads::busyTickThread() {
    while (!busyTickStop) {
        if (busyTickEnabled) {
            writeMasterVolume();
            if (busyTickZegar1)
                platform::playSound(kZegar1Path, platform::kSoundFileName);
            else if (busyTickZegar2)
                platform::playSound(kZegar2Path, platform::kSoundFileName);
            else
                platform::playSound(kBookmarkPath,
                                    platform::kSoundFileName | platform::kSoundAsync);
        }
        m_busyTickWake.wait(kBusyTickPeriodMs);
    }
}

}  // namespace shell
