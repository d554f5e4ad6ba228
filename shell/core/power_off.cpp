// The power-off sequences and their records over the platform's registry, files and board.
// Each step that cannot be done is logged and the sequence goes on: the device goes off anyway.

#include "shell/core/power_off.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "VStrings"
#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/base/stop_signals.h"
#include "platform/board/board.h"
#include "platform/board/system_power.h"
#include "platform/storage/files.h"
#include "platform/storage/registry.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/shell_state.h"
#include "shell/core/error_log.h"
#include "shell/core/parameter_files.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr int kPowerOffMessage = 121;
constexpr int kNotSavedMessage = 40;  // "the file could not be saved"
constexpr uint32_t kAfterSilenceMs = 500;
constexpr uint32_t kAfterSaveMs = 100;
constexpr uint32_t kSwitchRetryMs = 100;
constexpr uint32_t kAfterUpdateMs = 1000;
constexpr uint32_t kAfterRegEditMs = 2000;
constexpr uint32_t kAfterFinalUpdateMs = 2000;
constexpr char16_t kErrorLogPath[] = u"\\Flashdisk\\Vondrel\\Errors.log";
constexpr char16_t kReportLogPath[] = u"\\Flashdisk\\Vondrel\\Reports.log";
constexpr char16_t kUsbDrivers[] = u"HKLM\\Drivers\\USB\\FunctionDrivers";

void report(const std::string& text) {
    logError(__FILE_NAME__, __LINE__, "%s", text.c_str());
}

// Read from another thread's plain fields for a diagnostic record only.
template <typename T>
int snapshot(const T& field) {
    return static_cast<int>(__atomic_load_n(&field, __ATOMIC_RELAXED));
}

void setString(const std::u16string& key, const std::u16string& name, const std::u16string& text) {
    if (!platform::setRegistryString(key, name, text))
        report("registry value not written: " + utf16ToUtf8(key + u"\\" + name) + " (" +
               std::to_string(platform::lastError()) + ")");
}

void speakPowerOffAndWait() {
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(),
                        kPowerOffMessage);
    platform::sleep(kAfterSilenceMs);
}

void saveBluetoothDevices() {
    ConnectServices& connect = shellState().neighbours.connect;
    if (connect.saveBluetoothDevices)
        connect.saveBluetoothDevices();
}

void closeBook() {
    const BookPlayerTable& book = shellState().boundFunctions.bookPlayer;
    if (book.fv_closeDTBook)
        book.fv_closeDTBook(1, u"");  // the closing status word is clear in this shell
}

// False when the parameters could not be saved; the caller reports it.
bool saveAndRecord() {
    restoreMutedVolume();
    const bool saved = saveParameters(shellState().parameters);
    writePowerOffLog();
    platform::sleep(kAfterSaveMs);
    return saved;
}

void reportUnsavedParameters() {
    report("power-off: the parameters could not be saved");
}

// The user hears that the settings were not saved before the device goes quiet for good.
void tellUnsavedParameters() {
    playWarningSound();
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(),
                        kNotSavedMessage);
}

void deleteLog(const char16_t* path) {
    if (!platform::deleteFile(path) && platform::lastError() != 2)
        report("power-off: " + utf16ToUtf8(path) + " not deleted (" +
               std::to_string(platform::lastError()) + ")");
}

// The program, then its pause; one that cannot start is logged and skipped.
void runAndWait(const char16_t* program, const char16_t* arguments, uint32_t pauseMs) {
    if (!platform::runProcess(program, arguments)) {
        report("not started: " + utf16ToUtf8(program));
        return;
    }
    platform::sleep(pauseMs);
}

}  // namespace

void writePowerOffLog() {
    ShellState& state = shellState();
    const PowerState& power = state.power;
    const KeyState& keys = state.keys;
    char text[256];
    std::snprintf(text, sizeof text,
                  "napięcie=%d.\nprąd=%d.\nprocent=%d.\nczy wyłączyć=%d.\nbezczynność=%d.\n"
                  "do uśnięcia=%d\n",
                  power.batteryVoltage.load(), power.batteryCurrent.load(),
                  power.batteryPercent.load(), snapshot(keys.sleepRequested),
                  snapshot(keys.idleCounter), snapshot(keys.sleepCounter));
    if (!platform::replaceFile(kPowerOffLogPath, utf16ToCp1250(utf8ToUtf16(text))))
        report("par_wyl.txt not written (" + std::to_string(platform::lastError()) + ")");
}

void writeCurrentLog() {
    const PowerState& power = shellState().power;
    char text[96];
    const int length = std::snprintf(text, sizeof text, "prad=%d.zasilacz_podlaczony=%d.\n",
                                     power.batteryCurrent.load(), power.chargerConnected.load());
    if (!platform::appendToFile(kCurrentLogPath, text, static_cast<std::size_t>(length)))
        report("prad.txt not written (" + std::to_string(platform::lastError()) + ")");
}

void applyShutdownRegistry() {
    setString(kUsbDrivers, u"DefaultClientDriver", u"Serial_Class");
}

void applyShutdownRegistryZa61() {
    setString(kUsbDrivers, u"DefaultClientDriver", u"Mass_Storage_Class");
    setString(u"HKLM\\Drivers\\USB\\FunctionDrivers\\Mass_Storage_Class", u"DeviceName",
              u"SD Card");
    setString(u"HKLM\\SYSTEM\\PM\\Suspend", u"WakeupSources", u"pin63r");
    if (!platform::deleteRegistryValue(u"HKLM\\Comm\\ENET", u"ImagePath") &&
        platform::lastError() != 2)
        report("registry value not deleted: HKLM\\Comm\\ENET\\ImagePath (" +
               std::to_string(platform::lastError()) + ")");
}

int applyBspSettingsUpdate() {
    if (platform::fileAttributes(kBspSettingsPath) == platform::kInvalidAttributes)
        return 0;
    runAndWait(u"\\Windows\\update.exe", u"/cu", kAfterUpdateMs);
    runAndWait(u"\\Windows\\RegEdit.exe", u"/S \\Flashdisk\\za61v17_setting.reg", kAfterRegEditMs);
    setString(u"HKCU\\ControlPanel\\Volume", u"Mute", u"3");
    runAndWait(u"\\Windows\\update.exe", u"/fu", kAfterFinalUpdateMs);
    return 1;
}

void stopShellThreads() {
    ShellState& state = shellState();
    state.powerMonitor.stop();
    if (state.neighbours.tools.stopCountdownAlarm)  // it writes the codec and plays: first
        state.neighbours.tools.stopCountdownAlarm();
    BackgroundThreads& threads = state.backgroundThreads;
    threads.stopSchedulerAlarm();
    threads.stopKeyPoll();
    threads.stopBusyTick();
    threads.stopVolumeKeeper();
}

void prepareOrderlyPowerOff(int32_t mainMenuActive) {
    saveBluetoothDevices();
    ConnectServices& connect = shellState().neighbours.connect;
    if (connect.closeBluetoothLinks)
        connect.closeBluetoothLinks();
    closeBook();
    stopShellThreads();
    shellState().parameters.mainMenuActive = mainMenuActive;
    if (platform::moduleType() == platform::kModuleZa61)
        applyShutdownRegistryZa61();
    else
        applyShutdownRegistry();
    const bool saved = saveAndRecord();
    if (!saved)
        tellUnsavedParameters();
    speakPowerOffAndWait();
    deleteLog(kErrorLogPath);
    deleteLog(kReportLogPath);
    if (!saved)
        reportUnsavedParameters();  // after the deletion: the next start finds it
}

void prepareLowBatteryPowerOff() {
    saveBluetoothDevices();
    speakPowerOffAndWait();
    closeBook();
    stopShellThreads();
    shellState().parameters.mainMenuActive = 1;
    if (!saveAndRecord())
        reportUnsavedParameters();
}

void switchOff() {
    const auto powerOff = shellState().boundFunctions.keyboard.power_off;
    for (;;) {
        if (powerOff)
            powerOff();
        platform::sleep(kSwitchRetryMs);
    }
}

namespace {

// Set once the orderly power-off has begun: a key wait during its steps never starts another.
std::atomic<bool> g_orderlyPowerOffBegun{false};

}  // namespace

void orderlyPowerOff(int32_t mainMenuActive) {
    g_orderlyPowerOffBegun = true;
    prepareOrderlyPowerOff(mainMenuActive);
    switchOff();
}

void lowBatteryPowerOff() {
    prepareLowBatteryPowerOff();
    switchOff();
}

void powerOffFromKeyWait() {
    // The first key reader is the program's thread: a power-off from any other would join the
    // threads from inside one of them.
    static const std::thread::id keyThread = std::this_thread::get_id();
    if (std::this_thread::get_id() != keyThread || g_orderlyPowerOffBegun.exchange(true))
        return;
    orderlyPowerOff(shellState().parameters.mainMenuActive);
}

void powerOffIfStopRequested() {
    if (platform::stopRequested())
        powerOffFromKeyWait();
}

}  // namespace shell
