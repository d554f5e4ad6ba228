// Registration over the applications' headers; a neighbour not built yet stays null.

#include "shell/neighbour_registration.h"

#include "shell/core/shell_state.h"
#include "shell/system/format_storage.h"
#include "shell/system/help_viewer.h"
#include "shell/system/places_app.h"
#include "shell/system/sd_upgrade.h"
#include "shell/system/settings_app.h"
#include "shell/system/status_info.h"
#include "shell/system/tools_menu.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/file_manager.h"
#include "shell/editor/editor_app.h"
#include "shell/editor/folder_tree.h"
#include "shell/editor/free_space.h"
#include "shell/reading/book_callbacks.h"
#include "shell/reading/book_keys.h"
#include "shell/reading/book_openers.h"
#include "shell/reading/book_reader.h"
#include "shell/reading/mp3_player.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/document_portion.h"
#include "shell/reading/document_reader.h"
#include "shell/reading/docx_text.h"
#include "shell/reading/epub_text.h"
#include "shell/reading/html_text.h"
#include "shell/reading/recorder.h"
#include "shell/reading/recording_place.h"
#include "shell/reading/unzip_archive.h"
#include "shell/reading/utf8_text.h"
#include "shell/reading/wav_player.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/bluetooth_menu.h"
#include "shell/connect/hands_free.h"
#include "shell/connect/phone_book_import.h"
#include "shell/connect/hid_keyboard.h"
#include "shell/connect/wifi_join.h"
#include "shell/connect/wifi_setup.h"
#include "shell/tools/calculator.h"
#include "shell/tools/calculator_speech.h"
#include "shell/tools/tempo.h"
#include "shell/tools/colour_tester.h"
#include "shell/tools/scheduler_alarm.h"
#include "shell/tools/scheduler_app.h"
#include "shell/tools/scheduler_speech.h"
#include "shell/tools/scheduler_today.h"
#include "shell/games/battleship_app.h"
#include "shell/games/dice.h"
#include "shell/games/entertainment_menu.h"
#include "shell/games/ludo_app.h"
#include "shell/games/minesweeper_app.h"
#include "shell/games/sudoku_app.h"
#include "shell/tools/chess_clock.h"
#include "shell/tools/countdown_timer.h"
#include "shell/tools/stopwatch.h"
#include "shell/tools/metronome.h"
#include "shell/tools/light_detector.h"

namespace shell {

namespace {

int archiveFitsFolder(const char16_t* archive, const char16_t* folder) {
    return checkArchive(archive, folder) == ArchiveCheck::Fits ? 1 : 0;
}

}  // namespace

void registerShellNeighbours() {
    NeighbourServices& n = shellState().neighbours;
    ApplicationServices& apps = n.applications;
    apps.runSettings = runSettings;
    apps.runToolsMenu = runToolsMenu;
    apps.runPlaces = runPlaces;
    apps.runHelpViewer = runHelpViewer;
    apps.speakVersionInfo = speakVersionInfo;
    apps.speakBatteryStatus = speakBatteryStatus;
    apps.runStatusInfo = runStatusInfo;
    apps.runFormatStorage = runFormatStorage;
    apps.runSdCardUpgrade = runSdCardUpgrade;
    n.editor.deleteTree = deleteTree;
    n.editor.getBrailleTable = getBrailleTable;
    n.editor.runFileManager = runFileManager;
    n.editor.runEditor = runEditor;
    n.editor.speakFreeSpace = speakFreeSpace;
    n.reading.unzipArchiveToFolder = unzipArchiveToFolder;
    n.reading.archiveFitsFolder = archiveFitsFolder;
    n.reading.convertDocxToText = convertDocxToText;
    n.reading.convertEpubToText = convertEpubToText;
    n.reading.convertHtmlToText = convertHtmlToText;
    n.reading.convertUtf8Text = convertUtf8Text;
    n.reading.convertedTextName = convertedTextName;
    n.reading.runWavPlayer = runWavPlayer;
    n.reading.runRecorder = runRecorder;
    n.reading.chooseRecordingsFolder = chooseRecordingsFolder;
    n.reading.runDocumentReader = runDocumentReader;
    n.reading.readDocumentPortion = readDocumentPortion;
    n.reading.handleBookKey = handleBookKey;
    n.reading.onBookEvent = onBookEvent;
    n.reading.onBookPosition = onBookPosition;
    n.reading.getReadingPunctuationLevel = getReadingPunctuationLevel;
    n.reading.isReadingSpeaking = isReadingSpeaking;
    n.reading.speakTextForBook = speakTextForBook;
    n.reading.speakCharForBook = speakCharForBook;
    n.reading.stopReadingSpeech = stopReadingSpeech;
    n.reading.runBookReader = runBookReader;
    n.reading.reopenLastAudioBook = reopenLastAudioBook;
    n.reading.reopenLastDaisyBook = reopenLastDaisyBook;
    n.reading.reopenLastDocument = reopenLastDocument;
    n.reading.openDocumentAsBook = openDocumentAsBook;
    n.reading.openBooksFolder = openBooksFolder;
    n.reading.playMp3File = playMp3File;
    n.tools.increaseTempoOrPitch = increaseTempoOrPitch;
    n.tools.runColourTester = runColourTester;
    n.tools.decreaseTempoOrPitch = decreaseTempoOrPitch;
    n.tools.runCalculator = runCalculator;
    n.tools.formatCalculatorResult = formatCalculatorResult;
    n.connect.runWifiSetup = runWifiSetup;
    n.connect.reconnectWifi = reconnectWifi;
    n.connect.currentWifiPeer = currentWifiPeer;
    n.connect.saveBluetoothDevices = [] { static_cast<void>(saveBluetoothDevices()); };
    n.connect.closeBluetoothLinks = closeBluetoothLinks;
    n.connect.clearAllLinks = clearAllLinks;
    n.connect.anyLinkOpen = anyLinkOpen;
    n.connect.clearBluetoothDevices = clearBluetoothDevices;
    n.connect.sendBluetoothVolume = sendBluetoothVolume;
    n.connect.loadBluetoothDevices = loadBluetoothDevices;
    n.connect.parseBluetoothList = parseBluetoothList;
    n.connect.closeDeviceLinks = closeDeviceLinks;
    n.connect.deviceName = bluetoothDeviceName;
    n.connect.connectBluetoothDevice = connectBluetoothDevice;
    n.connect.announceBluetoothMode = announceBluetoothMode;
    n.connect.chooseConnectedDevice = chooseConnectedDevice;
    n.connect.reconnectBluetoothDevices = [] { static_cast<void>(reconnectBluetoothDevices()); };
    n.connect.selectHidLink = selectHidLink;
    n.connect.selectNextHidDevice = selectNextHidDevice;
    n.connect.runBluetoothMenu = runBluetoothMenu;
    n.connect.runBluetoothKeyboard = runBluetoothKeyboard;
    n.connect.runPhone = runPhone;
    n.connect.hangUpCall = hangUpCall;
    n.connect.importPhoneBook = importPhoneBook;
    n.tools.addDaysToDate = addDaysToDate;
    n.tools.readEventDay = readEventDayEntry;
    n.tools.speakDayEvents = speakDayEventsEntry;
    n.tools.announceTomorrowEvents = announceTomorrowEventsEntry;
    n.tools.schedulerAlarmThread = schedulerAlarmThread;
    n.tools.stopSchedulerAlarm = stopSchedulerAlarm;
    n.tools.reloadTodayEvents = reloadTodayEvents;
    n.tools.speakTodayEvents = speakTodayEvents;
    n.tools.runScheduler = runScheduler;
    n.tools.runEntertainmentMenu = runEntertainmentMenu;
    n.tools.runDice = runDice;
    n.tools.runSudoku = runSudoku;
    n.tools.runLudo = runLudo;
    n.tools.runMinesweeper = runMinesweeper;
    n.tools.runStopwatch = runStopwatch;
    n.tools.speakStopwatchTime = speakStopwatchTime;
    n.tools.startStopwatch = startStopwatch;
    n.tools.stopStopwatch = stopStopwatch;
    n.tools.runCountdownTimer = runCountdownTimer;
    n.tools.stopCountdownAlarm = stopCountdownAlarm;
    n.tools.runChessClock = runChessClock;
    n.tools.runBattleship = runBattleship;
    n.tools.runMetronome = runMetronome;
    n.tools.runLightDetector = runLightDetector;
}

}  // namespace shell
