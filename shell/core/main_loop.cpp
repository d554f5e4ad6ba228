// The main loop's stations TOP, READ and POWER, the main menu and the keyboard lock. DISPATCH
// and the service functions are in their own files; the power-offs and suspend are power_off.h's.

#include "shell/core/main_loop.h"

#include <cstdlib>
#include <string>

#include "UlmetBinding.h"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/main_loop_internal.h"
#include "shell/core/message_lines.h"
#include "shell/core/parameter_files.h"
#include "shell/core/output_loss_report.h"
#include "shell/core/power_off.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr int menuEntry(KeySlot entry) {
    return static_cast<int>(entry);
}

}  // namespace

const int kMainMenuKeys[kMainMenuItems] = {
    menuEntry(KeySlot::kmFileManager),   menuEntry(KeySlot::kmFmItem11),
    menuEntry(KeySlot::kmRecordings),    kEntrySlotFlag | kNotesFileManagerSlot,
    menuEntry(KeySlot::kmFmReturnCode),  menuEntry(KeySlot::kmBluetooth),
    menuEntry(KeySlot::kmAudioBook),     menuEntry(KeySlot::kmDaisyBook),
    menuEntry(KeySlot::kmLastDocument),  menuEntry(KeySlot::kmTools),
    menuEntry(KeySlot::kmSettings),      menuEntry(KeySlot::kmStatusInfo),
    menuEntry(KeySlot::kmEntertainment), menuEntry(KeySlot::kmHelp)};

namespace {

constexpr int kLongHoldMs = 1000;
constexpr int kPowerOffHoldMs = 3200;
constexpr int kLowBatteryPercent = 11;
constexpr uint32_t kBeforeSuspendMs = 500;

constexpr int kQuickSleepOnMessage = 695;
constexpr int kQuickSleepOffMessage = 696;
constexpr int kLockedMessage = 174;
constexpr int kUnlockedMessage = 175;
constexpr int kMainMenuMessage = 172;
constexpr int kMainMenuHintMessage = 238;
constexpr int kSuspendMessage = 417;

constexpr char16_t kNotesFolder[] = u"\\Flashdisk\\Notes\\";
constexpr char16_t kClickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";

ShellState& state() {
    return shellState();
}

uint16_t powerKey() {
    return entryKey(KeySlot::kmPower);
}

int previousIndex(int index) {
    return index <= 0 ? kMainMenuItems - 1 : index - 1;
}

// The key a main-menu item turns into.
uint16_t menuItemKey(int index) {
    const int target = kMainMenuKeys[index];
    if (target & kEntrySlotFlag)
        return static_cast<uint16_t>(target & 0xFFFF);
    return entryKey(static_cast<KeySlot>(target));
}

void sayMenuItem(int index) {
    speakMessage(state().speech.systemStream, state().menuTexts.mainMenu.get(), index);
}

// The neighbour runs with currentFolder pointed at the notes for its run.
template <typename Run>
void inNotesFolder(Run run) {
    PathField& folder = state().parameters.currentFolder;
    const PathField saved = folder;
    folder.fill(0);
    std::u16string(kNotesFolder).copy(folder.data(), folder.size() - 1);
    run();
    folder = saved;
}

// A neighbour's key result: the back key means "nothing", any other is started by DISPATCH.
uint16_t keyFromApplication(uint32_t result) {
    const auto key = static_cast<uint16_t>(result);
    return key == entryKey(KeySlot::kmBack) ? 0 : key;
}

void toggleLock(LoopState& loop) {
    loop.keysLocked = !loop.keysLocked;
    sayMessage(loop.keysLocked ? kLockedMessage : kUnlockedMessage);
}

// The main loop's own key reads: the power key keeps its meaning here (POWER decides).
class MainLoopReading {
public:
    MainLoopReading() { state().keys.mainLoopReading = true; }
    ~MainLoopReading() { state().keys.mainLoopReading = false; }
    MainLoopReading(const MainLoopReading&) = delete;
    MainLoopReading& operator=(const MainLoopReading&) = delete;
};

uint16_t readLoopKey(const LoopState& loop) {
    ShellState& s = state();
    if (!loop.quickSleepActive) {
        const MainLoopReading reading;
        return static_cast<uint16_t>(getKey(1000));
    }
    // Asleep: the raw read, without idle counting; a timeout is no key.
    uint16_t key = 0;
    while (key == 0) {
        powerOffIfStopRequested();
        reportLostSoundOutput();
        key = static_cast<uint16_t>(
            s.boundFunctions.keyboard.getc_klaw(1000, s.parameters.keyboardMode));
    }
    return key;
}

// READ steps 3-10: the new key, after quick sleep, the option toggle, the long back key and
// the keyboard lock have had their say.
void takeNewKey(LoopState& loop) {
    ShellState& s = state();
    loop.key = readLoopKey(loop);
    if (loop.key == kPowerSlot)
        loop.key = powerKey();
    if (loop.quickSleepActive) {
        if (loop.key == kSelectKey) {
            loop.quickSleepActive = false;
            loop.menuIndex = previousIndex(loop.menuIndex);
            loop.key = entryKey(KeySlot::kmNext);  // the menu says the same item again
        } else {
            loop.key = powerKey();
            s.keys.sleepRequested = 1;
        }
    }
    stopSpeaking(s.speech.systemStream);
    if (loop.key == kQuickSleepSlot) {
        s.parameters.quickSleepEnabled = s.parameters.quickSleepEnabled ? 0 : 1;
        sayMessage(s.parameters.quickSleepEnabled ? kQuickSleepOnMessage : kQuickSleepOffMessage);
    }
    if (isEntry(loop.key, KeySlot::kmBack)) {
        const int held = pressTime();
        if (held > kLongHoldMs && held < kPowerOffHoldMs) {
            if (s.parameters.quickSleepEnabled)
                loop.quickSleepActive = true;
            loop.key = powerKey();
        }
    }
    if (loop.key == kLockSlot && pressTime() > kLongHoldMs) {
        toggleLock(loop);
        loop.key = kKeyLocked;
    }
    if (loop.keysLocked && isOrdinaryKey(loop.key) && loop.key != powerKey())
        loop.key = kKeyLocked;
}

// READ step 12: the menu moves and speaks its item; the key becomes KEY_PREVIOUS or KEY_NEXT.
bool moveInMenu(LoopState& loop) {
    if (!loop.menuCopy)
        return false;
    if (isEntry(loop.key, KeySlot::kmPrevious)) {
        loop.key = kKeyPrevious;
        loop.menuIndex = previousIndex(loop.menuIndex);
    } else if (isEntry(loop.key, KeySlot::kmNext)) {
        loop.key = kKeyNext;
        loop.menuIndex = loop.menuIndex >= kMainMenuItems - 1 ? 0 : loop.menuIndex + 1;
    } else if (!isEntry(loop.key, KeySlot::kmMenu)) {
        return false;
    }
    sayMenuItem(loop.menuIndex);
    return true;
}

// READ steps 13-17: the chosen item, the menu-only keys and the applications READ starts.
void startFromMenu(LoopState& loop) {
    ShellState& s = state();
    NeighbourServices& n = s.neighbours;
    if (loop.menuCopy && loop.key == kSelectKey && pressTime() < kLongHoldMs)
        loop.key = menuItemKey(loop.menuIndex);
    if (loop.menuCopy && isEntry(loop.key, KeySlot::kmTools)) {
        const auto run = n.applications.runToolsMenu;
        loop.key = neighbourThere(run, "runToolsMenu") ? keyFromApplication(run()) : 0;
        loop.chosenInSubmenu = true;
    } else if (loop.menuCopy && isEntry(loop.key, KeySlot::kmEntertainment)) {
        const auto run = n.tools.runEntertainmentMenu;
        loop.key = neighbourThere(run, "runEntertainmentMenu") ? keyFromApplication(run()) : 0;
        loop.chosenInSubmenu = true;
    }
    if (isEntry(loop.key, KeySlot::kmNewNote) || isEntry(loop.key, KeySlot::kmFmReturnCode)) {
        if (neighbourThere(n.editor.runEditor, "runEditor")) {
            inNotesFolder([&] { n.editor.runEditor(); });
            applySystemVoiceSettings();
        }
        loop.key = 0;
    } else if (loop.key == kNotesFileManagerSlot) {
        // No start name: a file of another folder would end the manager before it spoke. The
        // key it ends with is started as entry 165's is (the places chosen in its menu).
        uint32_t result = entryKey(KeySlot::kmBack);
        s.parameters.currentFileName.fill(0);
        if (neighbourThere(n.editor.runFileManager, "runFileManager"))
            inNotesFolder([&] { result = n.editor.runFileManager(0); });
        loop.key = result >= 0xFFFF ? 0 : keyFromApplication(result);
    }
    if (isEntry(loop.key, KeySlot::kmColourTester)) {
        if (neighbourThere(n.tools.runColourTester, "runColourTester"))
            n.tools.runColourTester();
        loop.key = 0;
    } else if (loop.key == kLightDetectorSlot) {
        if (neighbourThere(n.tools.runLightDetector, "runLightDetector"))
            n.tools.runLightDetector();
        loop.key = 0;
    }
    if (isEntry(loop.key, KeySlot::kmUpgrade)) {
        // An extracted upgrade keeps the key: POWER then ends the program.
        const auto upgrade = n.applications.runSdCardUpgrade;
        if (!neighbourThere(upgrade, "runSdCardUpgrade") || upgrade() == 0)
            loop.key = 0;
    }
}

Station read(LoopState& loop) {
    ShellState& s = state();
    if (isEntry(loop.key, KeySlot::kmCalibrateColours) || loop.key == powerKey() ||
        s.keys.sleepRequested || isEntry(loop.key, KeySlot::kmUpgrade))
        return Station::Power;
    if (loop.spinWithoutKeys)
        return Station::Read;
    if (!isEntry(loop.key, KeySlot::kmAudioBook) && !isEntry(loop.key, KeySlot::kmFmReturnCode))
        takeNewKey(loop);
    // A long previous key in the menu closes an open book.
    if (loop.menuCopy && isEntry(loop.key, KeySlot::kmPrevious) && pressTime() > kLongHoldMs) {
        const BookPlayerTable& book = s.boundFunctions.bookPlayer;
        if (book.fv_isOpen && book.fv_isOpen()) {
            book.fv_closeDTBook(1, u"");
            static_cast<void>(platform::playSound(kClickSound, platform::kSoundFileName));
            loop.key = 0;
        }
    }
    if (!moveInMenu(loop))
        startFromMenu(loop);
    return Station::Dispatch;
}

// POWER step 3.2: the service key (or an upgrade) saves what a power-off would, then waits for
// the key that says what to do.
Station serviceKey(LoopState& loop) {
    ShellState& s = state();
    if (s.globalKeys.temporaryVolumeActive)
        s.parameters.masterVolume = s.globalKeys.savedMasterVolume;
    if (!saveParameters(s.parameters) && g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("service key: the parameters could not be saved\n");
    ConnectServices& connect = s.neighbours.connect;
    if (connect.saveBluetoothDevices)
        connect.saveBluetoothDevices();
    if (connect.closeBluetoothLinks)
        connect.closeBluetoothLinks();
    if (isEntry(loop.key, KeySlot::kmUpgrade))
        return Station::End;
    loop.key = readKey();
    if (!isEntry(loop.key, KeySlot::kmDelete))
        return Station::Top;
    runServiceFunctions();
    return Station::End;
}

// POWER step 4: suspend, or power-off when the battery is too low to wake again.
Station suspend(LoopState& loop) {
    ShellState& s = state();
    const bool powerKeyAsked =
        (loop.key == powerKey() && !s.keys.sleepRequested && !loop.quickSleepActive) ||
        s.keys.powerRequest == PowerRequest::Suspend;
    if (s.power.batteryPercent < kLowBatteryPercent)
        lowBatteryPowerOff();
    if (!(loop.quickSleepActive && s.keys.sleepRequested))
        sayMessage(kSuspendMessage);
    loop.keysLocked = false;
    waitForSystemSilence();
    platform::sleep(kBeforeSuspendMs);
    writePowerOffLog();
    s.power.powerKeySuspend = powerKeyAsked ? 1 : 0;
    suspendDevice();
    loop.key = 0;
    s.parameters.mainMenuActive = 1;
    s.keys.sleepRequested = 0;
    s.keys.powerRequest = PowerRequest::None;
    loop.key = entryKey(KeySlot::kmBluetooth);
    return s.globalKeys.bluetooth.hidLink ? Station::Dispatch : Station::Top;
}

Station power(LoopState& loop) {
    ShellState& s = state();
    // The power key held inside an application, or a stop signal: the application has left.
    if (s.keys.powerRequest == PowerRequest::PowerOff)
        orderlyPowerOff(s.parameters.mainMenuActive);
    const int held = pressTime();
    const bool isPower = loop.key == powerKey();
    if (isPower && held < kLongHoldMs && !s.keys.sleepRequested) {
        s.parameters.mainMenuActive = 1;
        loop.menuCopy = 1;
        announceMainMenu(loop);
        loop.key = 0;
        return Station::Top;
    }
    if ((!isPower || held >= kPowerOffHoldMs) && !s.keys.sleepRequested && !loop.quickSleepActive) {
        if (isPower)
            orderlyPowerOff(s.parameters.mainMenuActive);
        return serviceKey(loop);
    }
    return suspend(loop);
}

}  // namespace

uint16_t entryKey(KeySlot entry) {
    return state().keyMap.slot(entry);
}

bool isEntry(uint16_t key, KeySlot entry) {
    return key != 0 && key == entryKey(entry);
}

int pressTime() {
    const auto held = state().boundFunctions.keyboard.getc_klaw_press_time;
    return held ? held() : 0;
}

void sayMessage(int message) {
    speakMessage(state().speech.systemStream, state().menuTexts.systemComments.get(), message);
}

void announceMainMenu(const LoopState& loop) {
    ShellState& s = state();
    std::u16string text;
    if (getMessageText(kMainMenuMessage))
        text = s.spokenTexts.messageLineBuffer.data();
    if (loop.menuCopy && getMessageText(kMainMenuHintMessage))
        text +=
            (text.empty() ? u"" : u" ") + std::u16string(s.spokenTexts.messageLineBuffer.data());
    stopSpeaking(s.speech.systemStream);
    speakText(s.speech.systemStream, text.c_str());
}

uint16_t readKey() {
    const MainLoopReading reading;
    const auto key = static_cast<uint16_t>(getKey(1000));
    stopSpeaking(state().speech.systemStream);
    return key;
}

int runMainLoop(uint16_t firstKey) {
    LoopState loop;
    loop.key = firstKey;
    // A test switch: READ goes round without reading a key, as a loop stuck on a key would.
    loop.spinWithoutKeys = std::getenv("VONDREL_TEST_SPIN_MAIN_LOOP") != nullptr;
    Station at = state().globalKeys.bluetooth.hidLink ? Station::Dispatch : Station::Top;
    for (;;) {
        // A stop signal reaches the loop even when no station reads a key: POWER carries it out.
        if (powerRequestPending() && at != Station::Power && at != Station::End)
            at = Station::Power;
        switch (at) {
            case Station::Top:
                state().parameters.mainMenuActive = 1;
                loop.menuCopy = 1;
                at = Station::Read;
                break;
            case Station::Read:
                at = read(loop);
                break;
            case Station::Dispatch:
                at = dispatch(loop);
                break;
            case Station::Power:
                at = power(loop);
                break;
            case Station::End:
                return endProgram(isEntry(loop.key, KeySlot::kmUpgrade));
        }
    }
}

}  // namespace shell
