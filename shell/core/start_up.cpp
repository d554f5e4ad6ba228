// The start-up steps over the binders, the speech start, the board and the neighbours. Each step
// that cannot be done and is no reason to stop is logged or skipped, as the device goes on.
// The order of the calls, and which failure ends the run with which status, are the callers'.

#include "shell/core/start_up.h"

#include <ShellAssert>
#include <VStrings>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "UlmetBinding.h"
#include "drivers/keyboard/chord_table_file.h"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/device_clock.h"
#include "shell/core/file_prefix.h"
#include "shell/core/games_host.h"
#include "shell/core/library_binding.h"
#include "shell/core/menu_files.h"
#include "shell/core/message_lines.h"
#include "shell/core/parameter_files.h"
#include "shell/core/power_off.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/voice_settings.h"
#include "shell/core/volume_hand_over.h"

namespace shell {

namespace {

// The Polish folder is fixed here because startShellCore hands this path over before any voice,
// and so any language folder, has been chosen.
constexpr char16_t kMathOperationsPath[] =
    u"\\FlashDisk\\Vondrel\\languages\\polish\\math_operations.vdl";
constexpr char16_t kChordTableFile[] = u"braille_table.vdl";
// In bytes, 1,048,576: the bound passed to readFilePrefix, so a damaged or misplaced huge file is
// not read whole into memory.
constexpr uint32_t kLargestChordTable = 1 << 20;  // the shipped one is 3.5 KB
constexpr char16_t kGreetingSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\olm.wav";
constexpr char16_t kRData[] = u"\\FlashDisk\\RData";
constexpr int kRecordingsFolderMessage = 381;
constexpr int kPendingStartupMessage = 487;
constexpr int kStartupMessage = 134;
constexpr int kNoBluetoothMessage = 609;
// Set-up calls made in one start before the module is given up until the next one; they follow
// each other without a pause.
constexpr int kBluetoothSetUpAttempts = 5;
constexpr uint32_t kBluetoothPowerPauseMs = 1000;
constexpr uint32_t kBeforePowerOffMs = 100;

bool g_gaugeConfigured = false;  // main thread; calibrated once per run, never saved

// Always returns false, so a step can fill the failure and leave in one statement. With
// "rh_initialize" the person reads "orlam: cannot start: rh_initialize failed". The file field is
// not touched.
bool fail(StartFailure& failure, const char* function, int exitCode) {
    failure.function = function;
    failure.exitCode = exitCode;
    failure.what = std::string(function) + " failed";
    return false;
}

// For failures that a file explains. fail runs first because it writes its own text into what,
// which is then replaced by the caller's; the other way round the caller's text would be lost.
bool failOnFile(StartFailure& failure, const char* function, int exitCode, const char* what,
                std::u16string file) {
    fail(failure, function, exitCode);
    failure.what = what;
    failure.file = std::move(file);
    return false;
}

// The device asserts a missing book or calculator library into the error log, then ends.
bool failLibrary(StartFailure& failure, const char* function, const char* dll) {
    shellAssert(0, __FILE_NAME__, __LINE__, "Cannot load library: '%s'!", dll);
    return fail(failure, function, 1);
}

// A chord table missing or not loading whole leaves the keyboard on its built-in Polish table:
// said at once rather than found out.
void checkChordTable() {
    // languageFolder ends with a backslash, so the name is simply appended. startSystemLanguage
    // must have run, or the folder is still empty.
    const std::u16string path = shellState().speech.languageFolder + kChordTableFile;
    const std::optional<std::string> bytes = readFilePrefix(path.c_str(), kLargestChordTable);
    // The parsed table is thrown away: this is only a check, since the keyboard has already been
    // given the folder by startSystemLanguage.
    int16_t table[256] = {};
    const int badLine = bytes ? gorsen::parseChordTable(*bytes, table) : 0;
    if (bytes && badLine == 0)
        return;
    if (g_ulmet.ul_error_printf) {
        if (!bytes)
            g_ulmet.ul_error_printf("Cannot open chord table '%s'\n", utf16ToUtf8(path).c_str());
        else
            g_ulmet.ul_error_printf(
                "Chord table '%s' does not load at line %d: the built-in Polish table is used\n",
                utf16ToUtf8(path).c_str(), badLine);
    }
    // Played for both problems, even when there is no log function; start-up then goes on.
    playWarningSound();
}

// Brings speech up in dependency order: libraries, manager, parameters, streams, voice, then the
// files of that voice's language. Each failure returns at once and leaves what was done before it
// in place, to be released by the caller.
bool startSpeech(StartFailure& failure) {
    ShellState& state = shellState();
    if (!loadSpeechLibraries())
        return fail(failure, "loadSpeechLibraries", 0);
    if (!initializeSpeechManager())
        return fail(failure, "rh_initialize", 0);
    // Must come before startSpeechStreams, which clamps the saved voice indexes and picks the
    // streams by them.
    loadParameters(state.parameters, boundHandOver());
    // Only the case without a stream for voice 0 gives -2; a missing system or reading stream
    // gives 0, like the library failures above.
    switch (startSpeechStreams()) {
        case StreamStart::Started:
            break;
        case StreamStart::NoVoiceZeroStream:
            return fail(failure, "startSpeechStreams", -2);
        case StreamStart::NoStream:
            return fail(failure, "startSpeechStreams", 0);
    }
    // A system voice whose language has no messages would end every start: another one speaks.
    if (!chooseSystemVoiceWithMessages())
        return failOnFile(failure, "loadMenuFiles", 2, "no voice's language has its messages",
                          systemMessageFile());
    // Follows the voice choice because it takes languageFolder from systemStream, which that
    // choice may have changed. checkChordTable and loadMenuFiles below both read the folder it
    // sets.
    startSystemLanguage();
    checkChordTable();
    startReadingLanguage();
    detectAccessory();
    // firstUnloadedMenuFile looks at which texts are still absent, so the failure names one file
    // and not just the folder.
    if (!loadMenuFiles(state.speech.languageFolder))
        return failOnFile(failure, "loadMenuFiles", 2, "a message or menu file cannot be read",
                          state.speech.languageFolder + firstUnloadedMenuFile(state.menuTexts));
    // Comes after the last change of voice, so the saved settings reach the streams that will
    // really speak.
    pushVoiceSettings();
    return true;
}

// The flag is set only when battery_set reports a non-zero result, so a failed or absent
// calibration is tried again at the next call in the same run.
void configureGauge() {
    const auto set = shellState().boundFunctions.keyboard.battery_set;
    if (!g_gaugeConfigured && set && set() != 0)
        g_gaugeConfigured = true;
}

// The module's link and its set-up script; a module that cannot be set up leaves
// bluetoothUnavailable set, and the script runs again at the next start.
void setUpBluetoothModule() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    const BluetoothTable& radio = state.boundFunctions.bluetooth;
    const KeyboardTable& keyboard = state.boundFunctions.keyboard;
    if (p.bluetoothUnavailable)
        return;
    // Without the link no script can run, so the module is marked unavailable and its power is
    // left alone.
    if (!radio.WT32i_create_comm_connection || !radio.WT32i_create_comm_connection()) {
        p.bluetoothUnavailable = 1;
    } else {
        // The script is needed once: bluetoothConfigured is a parameter, and while it is set the
        // power cycle, the pause and the attempts are all skipped.
        if (!p.bluetoothConfigured) {
            if (keyboard.BLUETOOTH_POWER_OFF)
                keyboard.BLUETOOTH_POWER_OFF();
            if (keyboard.BLUETOOTH_POWER_ON)
                keyboard.BLUETOOTH_POWER_ON();
            platform::sleep(kBluetoothPowerPauseMs);
            // Assumed to fail until an attempt succeeds. If all five fail, or the function is not
            // bound, the flag simply stays 1.
            p.bluetoothUnavailable = 1;
            for (int attempt = 0; attempt < kBluetoothSetUpAttempts; ++attempt) {
                if (radio.WT32i_A2DP_HID_SET && radio.WT32i_A2DP_HID_SET()) {
                    p.bluetoothConfigured = 1;
                    p.bluetoothUnavailable = 0;
                    break;
                }
            }
        }
        // Set up or not, the module is left without power, and moduleOn is cleared to agree with
        // it.
        if (keyboard.BLUETOOTH_POWER_OFF)
            keyboard.BLUETOOTH_POWER_OFF();
        state.globalKeys.bluetooth.moduleOn = 0;
    }
    // Clearing this is what makes the script run again at a later start; left at 1, it would be
    // skipped.
    if (p.bluetoothUnavailable)
        p.bluetoothConfigured = 0;
}

void hideSystemFolders() {
    // Results are dropped because some of these paths may not exist on a given device, which is no
    // reason to stop.
    for (const char16_t* path : kHiddenSystemPaths)
        static_cast<void>(platform::setFileAttributes(path, platform::kAttributeHidden));
    // Two of the paths hidden above lie inside RData; the folder itself gets the archive attribute
    // in place of hidden, so it stays visible.
    static_cast<void>(platform::setFileAttributes(kRData, platform::kAttributeArchive));
}

// The games library greets a holiday once a day; the day is stored whether it did or not.
void greetHoliday() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    // Day and month in one number: 24 December gives 2412 and 1 March gives 103. A month is below
    // 100, so two dates never share a value. The clock fields must have been read, which
    // startPowerAndClock does.
    const int32_t today = state.clock.day * 100 + state.clock.month;
    const auto swieta = state.boundFunctions.games.Swieta;
    if (p.holidayGreetingEnabled && swieta && today != p.lastHolidayGreetingDay)
        swieta(0);
    p.lastHolidayGreetingDay = today;
}

}  // namespace

// Message 381 without its last character names the recordings folder for the book library;
// without the message the name is empty (getMessageText logged it).
void initializeBookLibrary() {
    ShellState& state = shellState();
    const BookPlayerTable& book = state.boundFunctions.bookPlayer;
    MessageLineBuffer& buffer = state.spokenTexts.messageLineBuffer;
    if (getMessageText(kRecordingsFolderMessage)) {
        // The text is shortened in place, so ten characters become nine. An empty text is left
        // alone, as length is unsigned and 0 - 1 would index far outside the buffer.
        const std::size_t length = lengthTcs(buffer.data());
        if (length > 0)
            buffer[length - 1] = 0;
    } else {
        buffer[0] = 0;
    }
    if (!book.fv_initialize)
        return;
    const ReadingServices& r = state.neighbours.reading;
    // The library receives the address of the shared line buffer, which later message lines
    // overwrite.
    book.fv_initialize(r.onBookEvent, r.onBookPosition, r.getReadingPunctuationLevel,
                       r.isReadingSpeaking, r.speakTextForBook, r.speakCharForBook,
                       r.stopReadingSpeech, buffer.data());
}

void reportStartFailure(const StartFailure& failure) {
    // A failure with a file reads "cannot start: what (file)"; without one the brackets are left
    // out.
    std::string line = "cannot start: " + failure.what;
    if (!failure.file.empty())
        line += " (" + utf16ToUtf8(failure.file) + ")";
    std::fprintf(stderr, "orlam: %s\n", line.c_str());
    // Null until the common library is bound, so an earlier failure reaches stderr only. The line
    // goes in as an argument, so a percent sign in a file name is not taken as a format.
    if (g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("%s\n", line.c_str());
}

bool startShellCore(StartFailure& failure) {
    ShellState& state = shellState();
    BoundFunctionTable& table = state.boundFunctions;
    // First, because the log used by the later steps comes from this library, and reporting is
    // initialised right after it.
    if (!loadCommonLibrary())
        return fail(failure, "loadCommonLibrary", 1);
    g_ulmet.ul_initReporting(0, kReportLogPath, kErrorLogPath);
    if (!loadBookPlayerLibrary())
        return failLibrary(failure, "loadBookPlayerLibrary", "Faroven.dll");
    if (!loadMp3Engine(kMp3EnginePath, kMp3EngineLog))
        return fail(failure, "loadMp3Engine", 0);
    if (!loadBluetoothLibrary())
        return fail(failure, "loadBluetoothLibrary", 0);
    if (!loadCalculatorLibrary())
        return failLibrary(failure, "loadCalculatorLibrary", "Zeffan.dll");
    table.calculator.zf_initMathOperations(kMathOperationsPath);
    // Read once, so the keyboard binding and the codec set-up work from the same module type.
    const uint32_t moduleType = platform::moduleType();
    if (!bindKeyboardLibrary(moduleType))
        return fail(failure, "bindKeyboardLibrary", 0);
    bindGamesLibrary();  // both optional: their users test each pointer
    bindWifiLibrary();
    setUpAudioCodec(moduleType);
    return startSpeech(failure);
}

void resetRunTimeState() {
    ShellState& state = shellState();
    state.keys.idleCounter = 0;
    state.keys.sleepCounter = 0;
    state.keys.sleepRequested = 0;
    state.spokenTexts.readingMode = 0;
    state.globalKeys.bluetooth.hidLink = 0;
    state.globalKeys.bluetooth.selectedDevice = kNoBluetoothDevice;
    // Needs the parameters loaded. unmuteForSuspend later returns to this level when a temporary
    // volume is active.
    state.globalKeys.savedMasterVolume = state.parameters.masterVolume;
}

void checkBatteryAtStart() {
    ShellState& state = shellState();
    const KeyboardTable& keyboard = state.boundFunctions.keyboard;
    if (!keyboard.battery_get)
        return;
    // Reading 2 is the current, negative while discharging. A charging or idle battery passes
    // whatever its voltage, and the failed-reading value is tested apart so it is not taken for a
    // discharge.
    const int current = keyboard.battery_get(2);
    if (current >= 0 || current == kFailedGaugeReading)
        return;
    const int voltage = keyboard.battery_get(1);
    // Only a voltage from 1 up to kExhaustedMillivolts goes on to the power-off; zero, negative
    // and no-gauge values count as no reading.
    if (voltage == kNoGaugeReading || voltage <= 0 || voltage > kExhaustedMillivolts)
        return;
    // Stored before writePowerOffLog, which takes no arguments, so the state holds the readings
    // that caused the power-off.
    state.power.batteryVoltage = voltage;
    state.power.batteryCurrent = current;
    writePowerOffLog();
    if (state.boundFunctions.bookPlayer.fv_closeDTBook)
        state.boundFunctions.bookPlayer.fv_closeDTBook(1, u"");
    platform::sleep(kBeforePowerOffMs);
    switchOff();
}

void startPowerAndClock() {
    ShellState& state = shellState();
    // Before the battery check, which may write a power-off record and never come back.
    readClockFields();
    checkBatteryAtStart();
    state.powerMonitor.start();
    setSystemClock();
    if (state.boundFunctions.keyboard.audio_power_on)
        state.boundFunctions.keyboard.audio_power_on();
    // Read once so that the codec and the engines get the same level, after the audio power is on.
    const int volume = sharedMasterVolume();
    writeCodecVolume(volume);
    setEnginesVolume(volume);
}

void startShellServices() {
    ShellState& state = shellState();
    const KeyboardTable& keyboard = state.boundFunctions.keyboard;
    resetRunTimeState();
    state.neighbours.flags.hidKeyHold = state.parameters.hidKeyHold != 0 ? 1 : 0;
    // Before startPowerAndClock, whose battery check reads the gauge.
    configureGauge();
    setUpBluetoothModule();
    startPowerAndClock();
    initializeBookLibrary();
    setUpGames();  // when the games library is there
    ToolServices& tools = state.neighbours.tools;
    if (tools.reloadTodayEvents)
        tools.reloadTodayEvents();
    state.backgroundThreads.startVolumeKeeper();
    state.backgroundThreads.volumeKeeperEnabled = 1;
    hideSystemFolders();
    state.backgroundThreads.startSchedulerAlarm(tools.schedulerAlarmThread,
                                                tools.stopSchedulerAlarm);
    static_cast<void>(platform::deleteFile(kCurrentLogPath));  // absent is as good as deleted
    loadPlaces();
    if (tools.announceTomorrowEvents)
        tools.announceTomorrowEvents(1);
    // The session ends start-up cleared: with moduleOn at 0, closeBluetooth has no links to close
    // until something switches the module on.
    if (keyboard.BLUETOOTH_POWER_OFF)
        keyboard.BLUETOOTH_POWER_OFF();
    state.globalKeys.bluetooth.moduleOn = 0;
    state.globalKeys.bluetooth.hidLink = 0;
    state.globalKeys.bluetooth.selectedDevice = kNoBluetoothDevice;
    writeCodecVolume(sharedMasterVolume());
    ConnectServices& connect = state.neighbours.connect;
    // A zero from status_klaw means no key is down, so holding one at start skips the
    // reconnection. Without the function there is no reconnection either.
    if (keyboard.status_klaw && keyboard.status_klaw() == 0 && connect.reconnectBluetoothDevices)
        connect.reconnectBluetoothDevices();
}

void speakGreeting() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    if (p.greetingSoundEnabled)
        static_cast<void>(platform::playSound(kGreetingSound, platform::kSoundFileName));
    // A borrowed pointer: menuTexts keeps the text, which has to stay loaded while messages are
    // spoken from it.
    const char16_t* messages = state.menuTexts.systemComments.get();
    if (p.startupMessagePending) {
        // Waits, so the texts that follow do not cut it short; the flag is then cleared and the
        // message is not repeated.
        speakMessageAndWait(state.speech.systemStream, messages, kPendingStartupMessage);
        p.startupMessagePending = 0;
    }
    greetHoliday();
    const ToolServices& tools = state.neighbours.tools;
    if (tools.speakTodayEvents)
        tools.speakTodayEvents();  // says nothing when today has no events
    speakMessage(state.speech.systemStream, messages,
                 p.bluetoothUnavailable ? kNoBluetoothMessage : kStartupMessage);
}

}  // namespace shell
