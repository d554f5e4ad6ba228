// Application kit: the shell's applications may include this header.
// What the shell core calls in its neighbours (reading, editor and file manager, tools and games,
// Bluetooth and network, and the core's own applications), each null until its owner registers.
// The core never calls a null entry: it goes on as if the neighbour were absent.
#pragma once

#include <atomic>
#include <cstdint>

#include "Faroven.h"

namespace shell {

struct DateRecord;  // a day of the scheduler, owned by the tools
struct EventTable;  // a day's scheduler events, owned by the tools

// Functions of the reading applications.
struct ReadingServices {
    // 1 when some storage has a recordings folder: the current folder is then the chosen one.
    int (*chooseRecordingsFolder)(int preference) = nullptr;
    int (*handleBookKey)(uint16_t key) = nullptr;  // non-zero when the key was consumed
    int (*openBooksFolder)() = nullptr;            // 1 when a book was opened there
    void (*openDocumentAsBook)(const char16_t* path) = nullptr;
    int (*reopenLastAudioBook)() = nullptr;
    int (*reopenLastDaisyBook)() = nullptr;
    void (*reopenLastDocument)() = nullptr;
    void (*runBookReader)(int reopenResult) = nullptr;
    // 1 when a recording was made; both null: the dictaphone.
    int (*runRecorder)(const char16_t* folder, const char16_t* fileName) = nullptr;
    uint16_t (*runWavPlayer)(const char16_t* path) = nullptr;
    int (*unzipArchiveToFolder)(const char16_t* archive, const char16_t* folder) = nullptr;
    // 1 when every item of the archive is safe to extract under the folder and all fit there.
    int (*archiveFitsFolder)(const char16_t* archive, const char16_t* folder) = nullptr;
    // The document converters: 1 when the converted text was written beside the document.
    int (*convertDocxToText)(const char16_t* path) = nullptr;
    int (*convertEpubToText)(const char16_t* path, int maxCharacters) = nullptr;
    int (*convertHtmlToText)(const char16_t* path) = nullptr;
    int (*convertUtf8Text)(const char16_t* path) = nullptr;
    // The converted text's path for a document into name (260 units); 0 when none is made.
    int (*convertedTextName)(const char16_t* path, char16_t* name) = nullptr;
    void (*playMp3File)(const char16_t* path) = nullptr;
    // The document reader (0 always), and its reading of a text from a position (1 the first
    // character) for count characters: the next position, 0 on failure; the key that cut it.
    int (*runDocumentReader)() = nullptr;
    int32_t (*readDocumentPortion)(int32_t position, int32_t count, const char16_t* path,
                                   int* key) = nullptr;
    // The seven host callbacks handed to fv_initialize, in its order.
    FvBookEvent onBookEvent = nullptr;
    FvBookPosition onBookPosition = nullptr;
    FvReadingQuery getReadingPunctuationLevel = nullptr;
    FvReadingQuery isReadingSpeaking = nullptr;
    FvSpeakText speakTextForBook = nullptr;
    FvSpeakChar speakCharForBook = nullptr;
    FvStopSpeech stopReadingSpeech = nullptr;
};

// Functions of the text editor and file manager.
struct EditorServices {
    int (*deleteTree)(const char16_t* folder) = nullptr;  // 1 when the folder is gone
    const void* (*getBrailleTable)(int grade) = nullptr;  // grade 0..4; null when not loaded
    void (*runEditor)() = nullptr;
    uint32_t (*runFileManager)(int mode) = nullptr;  // the key that ended it
    void (*speakFreeSpace)(const char16_t* folder) = nullptr;
};

// Functions of the tools, clocks and games.
struct ToolServices {
    DateRecord* (*addDaysToDate)(DateRecord* date, int days) = nullptr;
    void (*announceTomorrowEvents)(int nextDay) = nullptr;
    void (*decreaseTempoOrPitch)(int step) = nullptr;
    void (*increaseTempoOrPitch)(int step) = nullptr;
    int (*readEventDay)(EventTable* events, DateRecord* date) = nullptr;  // events read
    void (*speakDayEvents)(DateRecord* date, int flags) = nullptr;
    // With text: evaluated silently; null: the interactive calculator. *resultCount is the room
    // of results on entry and the number of values on return; 1 when every value was found.
    int (*runCalculator)(const char16_t* text, double* results, int* resultCount) = nullptr;
    void (*formatCalculatorResult)(double value) = nullptr;  // speaks one result
    uint32_t (*runEntertainmentMenu)() = nullptr;  // the chosen entry's key, or the back key
    void (*runStopwatch)() = nullptr;
    void (*runCountdownTimer)() = nullptr;
    void (*runChessClock)() = nullptr;
    void (*runSudoku)() = nullptr;
    void (*runMinesweeper)() = nullptr;
    void (*runBattleship)() = nullptr;
    void (*runLudo)() = nullptr;
    void (*runDice)() = nullptr;
    void (*runScheduler)() = nullptr;
    void (*runMetronome)() = nullptr;
    void (*runColourTester)() = nullptr;
    void (*runLightDetector)() = nullptr;
    void (*schedulerAlarmThread)() = nullptr;  // runs until stopSchedulerAlarm
    void (*stopSchedulerAlarm)() = nullptr;    // asks the alarm thread to end; the core joins it
    int (*reloadTodayEvents)() = nullptr;      // today's events read again: their count
    void (*speakTodayEvents)() = nullptr;      // today's remaining events, when there are any
    void (*speakStopwatchTime)() = nullptr;
    void (*startStopwatch)() = nullptr;
    void (*stopStopwatch)() = nullptr;
    void (*stopCountdownAlarm)() = nullptr;  // stops and joins the alarm, silently
};

// Functions of Bluetooth and the network.
struct ConnectServices {
    void (*announceBluetoothMode)(int mode) = nullptr;
    int (*anyLinkOpen)() = nullptr;
    int (*chooseConnectedDevice)() = nullptr;  // 9 when none
    void (*clearAllLinks)() = nullptr;
    void (*clearBluetoothDevices)() = nullptr;
    int (*closeBluetoothLinks)() = nullptr;  // 1 when no link is left
    int (*closeDeviceLinks)(int device) = nullptr;
    int (*connectBluetoothDevice)(int device) = nullptr;  // mode 0..6, 7 on failure
    const char16_t* (*deviceName)(int device) = nullptr;  // the slot's name, "" when unused
    void (*hangUpCall)() = nullptr;
    void (*importPhoneBook)(int device) = nullptr;
    int (*loadBluetoothDevices)() = nullptr;  // used slots read
    int (*parseBluetoothList)(int device) = nullptr;
    void (*reconnectBluetoothDevices)() = nullptr;
    uint32_t (*runBluetoothKeyboard)() = nullptr;  // the key that ended it
    int (*runBluetoothMenu)() = nullptr;           // the chosen slot, 9 when none
    void (*runPhone)() = nullptr;
    int (*runWifiSetup)() = nullptr;   // non-zero when the set-up succeeded
    int (*reconnectWifi)() = nullptr;  // the joined flag after rejoining a known network
    // The current network's peer address into address (size bytes, terminated): its port, or 0
    // with no current network.
    int (*currentWifiPeer)(char* address, int size) = nullptr;
    void (*saveBluetoothDevices)() = nullptr;
    int (*selectHidLink)(int device) = nullptr;  // 1 when its HID link became the active one
    int (*selectNextHidDevice)() = nullptr;      // the new slot, 9 when none
    void (*sendBluetoothVolume)() = nullptr;     // the session's volume to the headset
};

// The core's own applications, built apart from it.
struct ApplicationServices {
    void (*runSettings)() = nullptr;
    uint32_t (*runToolsMenu)() = nullptr;  // the chosen tool's code, 0 on back
    uint32_t (*runPlaces)() = nullptr;     // the key that ended it
    void (*runHelpViewer)() = nullptr;
    uint32_t (*speakVersionInfo)() = nullptr;  // the next key
    void (*speakBatteryStatus)() = nullptr;
    void (*runStatusInfo)() = nullptr;
    void (*runFormatStorage)() = nullptr;
    int (*runSdCardUpgrade)() = nullptr;  // 1 when an upgrade was extracted
};

// Flags the neighbours raise and the core reads from its own threads (key reading, idle and
// power monitoring), hence atomic.
struct NeighbourFlags {
    std::atomic<int16_t> bookCallbackState{0};  // 3: a book is open outside the reader
    std::atomic<uint8_t> countdownAlarmActive{0};
    std::atomic<uint8_t> autoSleepInhibit{0};  // a transfer must not be cut by sleep
    std::atomic<uint8_t> hidKeyboardActive{0};
    std::atomic<uint8_t> hidKeyHold{0};
    // Set, a folder tree is deleted without asking (the user confirmed once, or the upgrade).
    std::atomic<uint8_t> deleteTreeConfirmed{0};
    std::atomic<uint8_t> stopwatchRunning{0};
    std::atomic<uint8_t> wifiConnected{0};  // suspend disconnects what is up
    std::atomic<uint8_t> lanConnected{0};
};

struct NeighbourServices {
    ReadingServices reading;
    EditorServices editor;
    ToolServices tools;
    ConnectServices connect;
    ApplicationServices applications;
    NeighbourFlags flags;
};

}  // namespace shell
