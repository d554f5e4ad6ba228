// The power monitor's loop over the bound gauge and clock exports, and the exhausted battery's
// power-off on its own thread. The cues are async, so a step never waits for a sound.

#include "shell/core/power_monitor.h"

#include "UlmetBinding.h"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/parameter_files.h"
#include "shell/core/power_off.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr char16_t kLowBatterySound[] = u"\\Flashdisk\\Vondrel\\Sounds\\bateria.wav";
constexpr char16_t kChargerOnSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\zasilacz_podlaczony.wav";
constexpr char16_t kChargerOffSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\zasilacz_odlaczony.wav";
constexpr int kPowerOffMessage = 121;
constexpr int kFullMillivolts = 4050;
constexpr int kFullBelowPercent = 90;
constexpr int kNearlyEmptyMillivolts = 3450;
constexpr int kNearlyEmptyAbovePercent = 5;
constexpr uint32_t kSilencePollMs = 100;

enum Quantity { kTemperature = 0, kMillivolts = 1, kMilliamperes = 2, kPercent = 3 };

bool isReading(int value) {
    return value != kNoGaugeReading && value != kFailedGaugeReading;
}

int gauge(int quantity) {
    const auto get = shellState().boundFunctions.keyboard.battery_get;
    return get ? get(quantity) : kNoGaugeReading;
}

void playAsync(const char16_t* path) {
    static_cast<void>(platform::playSound(path, platform::kSoundFileName | platform::kSoundAsync));
}

}  // namespace

void refreshClockFields() {
    ShellState& state = shellState();
    ClockState& clock = state.clock;
    const auto read = state.boundFunctions.keyboard.RTC_odczyt;
    if (!read)
        return;
    // Set before clockWriting is looked at, as the writer sets its flag before looking at
    // this one: one of the two always sees the other.
    clock.clockRefreshing = 1;
    if (clock.clockWriting == 0) {
        clock.day = read(5);
        clock.weekday = read(4);
        clock.month = read(6);
        clock.year = read(7);
        clock.hours = read(3);
        clock.minutes = read(2);
    }
    {
        std::lock_guard<std::mutex> lock(clock.refreshMutex);
        clock.clockRefreshing = 0;
    }
    clock.refreshEnded.notify_all();
}

PowerMonitor::~PowerMonitor() {
    stop();
}

bool PowerMonitor::start() {
    if (m_thread || !shellState().boundFunctions.keyboard.battery_get)
        return false;
    m_stop = false;
    m_wake.reset();
    m_thread = std::make_unique<platform::DeviceThread>("power monitor");
    m_thread->start([this] { run(); });
    return true;
}

void PowerMonitor::stop() {
    if (!m_thread)
        return;
    m_stop = true;
    m_wake.set();
    m_thread->stop();
    m_thread.reset();
}

bool PowerMonitor::pause(uint32_t ms) {
    m_wake.wait(ms);
    return !m_stop.load();
}

bool PowerMonitor::exhausted() {
    const PowerState& power = shellState().power;
    return power.batteryVoltage.load() <= kExhaustedMillivolts && power.batteryCurrent.load() <= 0;
}

void PowerMonitor::run() {
    PowerState& power = shellState().power;
    // Taken as just above the limit, so the loop starts with a real reading.
    power.batteryVoltage = kExhaustedMillivolts + 1;
    const int current = gauge(kMilliamperes);
    if (isReading(current))
        power.batteryCurrent = current;
    power.chargerConnected = power.batteryCurrent.load() > 0 ? 1 : 0;
    while (!exhausted()) {
        step();
        if (!pause(kStepMs))
            return;
    }
    powerOffExhausted();
}

void PowerMonitor::step() {
    PowerState& power = shellState().power;
    power.powerMonitorBusy = 1;
    if (power.suspendInProgress == 0) {
        bool valid = true;
        readGauge(valid);
        refreshClockFields();
        const int voltage = power.batteryVoltage;
        const int current = power.batteryCurrent;
        const int percent = power.batteryPercent;
        const auto& keyboard = shellState().boundFunctions.keyboard;
        if (current > 0)
            m_lowCalibrated = false;
        if (valid && voltage >= kFullMillivolts && current < 0 && percent < kFullBelowPercent &&
            keyboard.battery_set_100)
            keyboard.battery_set_100();
        if (valid) {
            if (percent <= shellState().parameters.lowBatteryWarnPercent && current < 0) {
                playAsync(kLowBatterySound);
                pause(kLowBatteryPauseMs);
            }
            if (voltage < kNearlyEmptyMillivolts && percent > kNearlyEmptyAbovePercent &&
                !m_lowCalibrated && keyboard.battery_set_2) {
                keyboard.battery_set_2();
                m_lowCalibrated = true;
            }
        }
        checkCharger(current);
    }
    power.powerMonitorBusy = 0;
}

// A failed quantity keeps the value it had, and marks the step's readings as not to be acted on.
void PowerMonitor::readGauge(bool& readingsValid) {
    PowerState& power = shellState().power;
    gauge(kMillivolts);  // the first reading after a pause can be stale: the second is kept
    const int voltage = gauge(kMillivolts);
    int percent = gauge(kPercent);
    const int current = gauge(kMilliamperes);
    const int temperature = gauge(kTemperature);
    readingsValid =
        isReading(voltage) && isReading(percent) && isReading(current) && isReading(temperature);
    if (isReading(voltage))
        power.batteryVoltage = voltage;
    if (isReading(percent)) {
        if (percent >= 1 && percent <= 9)
            --percent;
        power.batteryPercent = percent;
    }
    if (isReading(current))
        power.batteryCurrent = current;
}

void PowerMonitor::checkCharger(int current) {
    PowerState& power = shellState().power;
    if (current > 0) {
        if (power.chargerConnected == 0)
            playAsync(kChargerOnSound);
        power.chargerConnected = 1;
    } else if (current < 0) {
        if (power.chargerConnected != 0)
            playAsync(kChargerOffSound);
        power.chargerConnected = 0;
    }
}

void PowerMonitor::powerOffExhausted() {
    ShellState& state = shellState();
    restoreMutedVolume();
    // saveParameters serialises saves, so the main thread's own save cannot interleave.
    saveParameters(state.parameters);
    writePowerOffLog();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), kPowerOffMessage);
    if (!pause(kSilencePollMs))
        return;
    while (isSystemSpeaking())
        if (!pause(kSilencePollMs))
            return;
    const auto powerOff = state.boundFunctions.keyboard.power_off;
    // The latch cuts the supply; without it the thread waits here until it is stopped.
    do {
        if (powerOff)
            powerOff();
    } while (pause(kSilencePollMs));
}

}  // namespace shell
