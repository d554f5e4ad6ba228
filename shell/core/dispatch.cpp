// DISPATCH: the key left by READ starts its application through the neighbour table, the
// global keys get their turn, and a key used up brings the main menu's announcement. A
// neighbour that is not there is logged and cued (applicationNotBuilt) and the key is cleared.

#include <cstdint>
#include <string>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/global_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/main_loop.h"
#include "shell/core/main_loop_internal.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/device_clock.h"

namespace shell {

namespace {

constexpr int kBackEntry = 1;
constexpr int kPreviousEntry = 2;
constexpr int kNextEntry = 3;
constexpr int kBluetoothEntry = 158;
constexpr int kAudioBookEntry = 21;
constexpr int kDaisyBookEntry = 96;
constexpr int kFileManagerEntry = 165;
constexpr int kPlacesEntry = 180;
constexpr int kRecordingsEntry = 163;
constexpr int kSchedulerEntry = 182;
constexpr int kOpenBookEntry = 29;
constexpr int kFindEntry = 46;
constexpr uint16_t kGlobalKeyClears = 32814;
constexpr uint16_t kFlashcardsSlot = 70;
constexpr uint16_t kTimerSlot = 51;
constexpr uint16_t kMetronomeSlot = 77;
constexpr uint16_t kBooksFolderKeys[] = {0x1000, 0x4000};
constexpr int kEmptyPlacesMessage = 509;
constexpr int kNoFileMessage = 496;
constexpr uint32_t kAfterRecordingsMs = 100;
constexpr uint32_t kKeyPollMs = 10;

enum class BookKind : int16_t { None = 0, Audio = 1, Daisy = 2, Document = 3 };

ShellState& state() {
    return shellState();
}

// Entries and slots whose application is a plain call of a neighbour.
struct PlainApplication {
    int entry;  // -1 when the key is a slot code
    uint16_t slot;
    const char* name;
    void (*ToolServices::*tool)();
};
const PlainApplication kToolApplications[] = {
    {23, 0, "runStopwatch", &ToolServices::runStopwatch},
    {24, 0, "runCountdownTimer", &ToolServices::runCountdownTimer},
    {185, 0, "runChessClock", &ToolServices::runChessClock},
    {184, 0, "runSudoku", &ToolServices::runSudoku},
    {-1, 80, "runMinesweeper", &ToolServices::runMinesweeper},
    {-1, 66, "runBattleship", &ToolServices::runBattleship},
    {186, 0, "runLudo", &ToolServices::runLudo},
    {183, 0, "runDice", &ToolServices::runDice},
    {kSchedulerEntry, 0, "runScheduler", &ToolServices::runScheduler},
    {-1, kMetronomeSlot, "runMetronome", &ToolServices::runMetronome},
};

struct CoreApplication {
    int entry;
    const char* name;
    void (*ApplicationServices::*run)();
};
const CoreApplication kCoreApplications[] = {
    {17, "runStatusInfo", &ApplicationServices::runStatusInfo},
    {18, "runFormatStorage", &ApplicationServices::runFormatStorage},
    {95, "runSettings", &ApplicationServices::runSettings},
};

// The outside games, each run only when the games library gave its entry.
struct Game {
    uint16_t slot;
    int (*GamesTable::*run)();
};
const Game kGames[] = {
    {74, &GamesTable::JakaToLiczba}, {112, &GamesTable::Puzzle},     {347, &GamesTable::GeoRadar},
    {78, &GamesTable::Monopoly},     {87, &GamesTable::JakiToWyraz}, {35, &GamesTable::Gra_33},
    {85, &GamesTable::Ukladanka},    {76, &GamesTable::Labirynt},    {84, &GamesTable::Testy},
};

bool matches(uint16_t key, int entry, uint16_t slot) {
    return entry >= 0 ? isEntry(key, entry) : key == slot;
}

bool bookOpen() {
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    return book.fv_isOpen && book.fv_isOpen();
}

// Reopens the last book of a kind and reads it; false when nothing opened (or no reader).
bool reopenAndRead(BookKind kind) {
    ReadingServices& reading = state().neighbours.reading;
    auto reopen =
        kind == BookKind::Audio ? reading.reopenLastAudioBook : reading.reopenLastDaisyBook;
    const char* name = kind == BookKind::Audio ? "reopenLastAudioBook" : "reopenLastDaisyBook";
    if (!neighbourThere(reopen, name))
        return false;
    const int opened = reopen();
    if (!opened)
        return false;
    if (neighbourThere(reading.runBookReader, "runBookReader"))
        reading.runBookReader(opened);
    return true;
}

void lastBook(BookKind kind) {
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    if (book.fv_closeDTBook)
        book.fv_closeDTBook(0, u"");
    if (reopenAndRead(kind))
        state().parameters.lastBookKind = static_cast<int16_t>(kind);
    applySystemVoiceSettings();
}

void bluetooth(LoopState& loop) {
    ShellState& s = state();
    if (!s.parameters.bluetoothUnavailable)
        applicationNotBuilt("runBluetoothMenu");
    loop.key = 0;
}

uint16_t fileManager() {
    ShellState& s = state();
    s.parameters.currentFileName.fill(0);
    EditorServices& editor = s.neighbours.editor;
    if (!neighbourThere(editor.runFileManager, "runFileManager"))
        return 0;
    const auto key = static_cast<uint16_t>(editor.runFileManager(0));
    return isEntry(key, kBackEntry) ? 0 : key;
}

void recordings() {
    ShellState& s = state();
    NeighbourServices& n = s.neighbours;
    const PathField savedFolder = s.parameters.currentFolder;
    if (n.reading.chooseRecordingsFolder && n.editor.runFileManager) {
        n.reading.chooseRecordingsFolder(0);
        s.parameters.currentFileName.fill(0);
        n.editor.runFileManager(0);
        platform::sleep(kAfterRecordingsMs);
        while (isSystemSpeaking() &&
               s.boundFunctions.keyboard.getc_klaw(kKeyPollMs, s.parameters.keyboardMode) == 0) {
        }
    } else {
        applicationNotBuilt("chooseRecordingsFolder");
    }
    s.parameters.currentFolder = savedFolder;
}

void waitSilenceReadingKeys() {
    ShellState& s = state();
    while (isSystemSpeaking() &&
           s.boundFunctions.keyboard.getc_klaw(kKeyPollMs, s.parameters.keyboardMode) == 0) {
    }
}

// The chosen place opens as a book, in the reading voice's settings.
void openChosenPlace() {
    ShellState& s = state();
    Parameters& p = s.parameters;
    std::u16string path = std::u16string(p.currentFolder.data()) + p.currentFileName.data();
    applyReadingVoiceSettings();
    if (!path.empty() && path.back() == u'*')
        path.resize(path.size() >= 4 ? path.size() - 4 : 0);
    p.lastBookPath.fill(0);
    path.copy(p.lastBookPath.data(), p.lastBookPath.size() - 1);
    if (neighbourThere(s.neighbours.reading.openDocumentAsBook, "openDocumentAsBook"))
        s.neighbours.reading.openDocumentAsBook(path.c_str());
    applySystemVoiceSettings();
}

void places(LoopState& loop) {
    ShellState& s = state();
    ApplicationServices& apps = s.neighbours.applications;
    loop.key = 0xFFFF;
    while (loop.key == 0xFFFF) {
        if (!neighbourThere(apps.runPlaces, "runPlaces")) {
            loop.key = 0;
            return;
        }
        const bool wasEmpty = usedPlaceCount(s.places.table) == 0;
        auto key = static_cast<uint16_t>(apps.runPlaces());
        if (isEntry(key, kBackEntry)) {
            if (wasEmpty) {
                sayMessage(kEmptyPlacesMessage);
                waitForSystemSilence();
            }
        } else if (isEntry(key, kOpenBookEntry) || isEntry(key, kFindEntry) || key == 0x8000) {
            openChosenPlace();
            key = entryKey(kBackEntry);
        } else {
            const uint32_t result =
                neighbourThere(s.neighbours.editor.runFileManager, "runFileManager")
                    ? s.neighbours.editor.runFileManager(0)
                    : entryKey(kBackEntry);
            key = static_cast<uint16_t>(result);
            if (result >= 0xFFFF) {
                sayMessage(kNoFileMessage);
                waitSilenceReadingKeys();
                key = 0xFFFF;
            }
        }
        loop.key = isEntry(key, kBackEntry) ? 0 : key;
    }
}

void resumeLastBook() {
    ShellState& s = state();
    Parameters& p = s.parameters;
    switch (static_cast<BookKind>(p.lastBookKind)) {
        case BookKind::Audio:
        case BookKind::Daisy:
            if (!reopenAndRead(static_cast<BookKind>(p.lastBookKind)))
                p.lastBookKind = 0;
            break;
        case BookKind::Document:
            if (neighbourThere(s.neighbours.reading.reopenLastDocument, "reopenLastDocument"))
                s.neighbours.reading.reopenLastDocument();
            break;
        default:
            p.lastBookKind = 0;
            if (!bookOpen() &&
                neighbourThere(s.neighbours.reading.openBooksFolder, "openBooksFolder"))
                s.neighbours.reading.openBooksFolder();
            break;
    }
    applySystemVoiceSettings();
}

// Flashcards may change the reading voice: readingStream follows it.
void flashcards() {
    ShellState& s = state();
    Parameters& p = s.parameters;
    const int32_t before = p.readingVoiceIndex;
    s.boundFunctions.games.Fiszki();
    if (p.readingVoiceIndex != before) {
        SpeechState& speech = s.speech;
        if (p.readingVoiceIndex != 0) {
            speech.readingStream = speech.readingVoiceStream;
            s.boundFunctions.speech.rh_setVoice(speech.readingStream, p.readingVoiceIndex);
        } else {
            speech.readingStream = speech.baseStream;
        }
    }
    applySystemVoiceSettings();
}

// DISPATCH steps 2-10: one application per key, each clearing the key unless it gives one.
void startApplications(LoopState& loop) {
    ShellState& s = state();
    NeighbourServices& n = s.neighbours;
    if (isEntry(loop.key, kAudioBookEntry)) {
        lastBook(BookKind::Audio);
        loop.key = 0;
    }
    if (isEntry(loop.key, kDaisyBookEntry)) {
        lastBook(BookKind::Daisy);
        loop.key = 0;
    }
    for (const PlainApplication& app : kToolApplications) {
        if (matches(loop.key, app.entry, app.slot)) {
            if (neighbourThere(n.tools.*app.tool, app.name))
                (n.tools.*app.tool)();
            loop.key = 0;
        }
    }
    for (const CoreApplication& app : kCoreApplications) {
        if (isEntry(loop.key, app.entry)) {
            if (neighbourThere(n.applications.*app.run, app.name))
                (n.applications.*app.run)();
            loop.key = 0;
        }
    }
    if (isEntry(loop.key, 91)) {
        showHelp(u"main_menu_help.txt");
        loop.key = 0;
    }
    if (isEntry(loop.key, 26)) {
        if (neighbourThere(n.reading.reopenLastDocument, "reopenLastDocument"))
            n.reading.reopenLastDocument();
        loop.key = 0;
    }
    if (isEntry(loop.key, 12)) {
        if (neighbourThere(n.reading.runRecorder, "runRecorder"))
            n.reading.runRecorder(nullptr, nullptr);
        loop.key = 0;
    }
    if (isEntry(loop.key, 94)) {
        if (neighbourThere(n.tools.runCalculator, "runCalculator"))
            n.tools.runCalculator(0, nullptr, nullptr);
        loop.key = 0;
    }
    if (isEntry(loop.key, kFileManagerEntry) ||
        (!loop.menuCopy && (isEntry(loop.key, kNextEntry) || isEntry(loop.key, kPreviousEntry))))
        loop.key = fileManager();
    for (const Game& game : kGames) {
        if (loop.key != 0 && loop.key == game.slot) {
            if (s.boundFunctions.games.*game.run)
                (s.boundFunctions.games.*game.run)();
            loop.key = 0;
        }
    }
    if (loop.key == 346) {
        if (s.boundFunctions.games.Swieta)
            s.boundFunctions.games.Swieta(1);
        loop.key = 0;
    }
    if (loop.key == kFlashcardsSlot) {
        if (s.boundFunctions.games.Fiszki)
            flashcards();
        loop.key = 0;
    }
    if (isEntry(loop.key, kRecordingsEntry)) {
        recordings();
        loop.key = 0;
    }
    if (isEntry(loop.key, kPlacesEntry))
        places(loop);
}

}  // namespace

Station dispatch(LoopState& loop) {
    ShellState& s = state();
    if (isEntry(loop.key, kBluetoothEntry))
        bluetooth(loop);
    startApplications(loop);
    // The global keys: a key they used up is done with.
    if (loop.key != 0 && handleGlobalKey(static_cast<int16_t>(loop.key)) &&
        loop.key == kGlobalKeyClears)
        loop.key = 0;
    if (loop.key == kPauseSlot && !bookOpen()) {
        resumeLastBook();
        loop.key = 0;
    }
    for (uint16_t booksKey : kBooksFolderKeys) {
        if (loop.key == booksKey && !bookOpen()) {
            if (neighbourThere(s.neighbours.reading.openBooksFolder, "openBooksFolder"))
                s.neighbours.reading.openBooksFolder();
            loop.key = 0;
        }
    }
    if (loop.key == kTimerSlot) {
        if (s.boundFunctions.games.Czasomierz) {
            s.boundFunctions.games.Czasomierz();
            setSystemClock();
        }
        loop.key = 0;
    }
    if (loop.key == 0 && !s.keys.sleepRequested) {
        s.parameters.currentFileName.fill(0);
        loop.menuCopy = s.parameters.mainMenuActive;
        announceMainMenu(loop);
    }
    return Station::Read;
}

}  // namespace shell
