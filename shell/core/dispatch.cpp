// DISPATCH: the key left by READ starts its application through the neighbour table, the
// global keys get their turn, and a key used up brings the main menu's announcement. A
// neighbour that is not there is logged and cued (applicationNotBuilt) and the key is cleared.

#include <cstdint>
#include <string>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "shell/core/bluetooth_branch.h"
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

constexpr int kEmptyPlacesMessage = 509;
constexpr int kNoFileMessage = 496;
constexpr int kBookNotOpenedMessage = 346;
constexpr uint32_t kAfterRecordingsMs = 100;
constexpr uint32_t kKeyPollMs = 10;

enum class BookKind : int16_t { None = 0, Audio = 1, Daisy = 2, Document = 3 };

ShellState& state() {
    return shellState();
}

bool bookOpen() {
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    return book.fv_isOpen && book.fv_isOpen();
}

// Reopens the last book of a kind and reads it; false when nothing opened (or no reader). A book
// that does not reopen is said before the main menu speaks over it: silence would sound as if
// the key had not been taken.
bool reopenAndRead(BookKind kind) {
    ReadingServices& reading = state().neighbours.reading;
    auto reopen =
        kind == BookKind::Audio ? reading.reopenLastAudioBook : reading.reopenLastDaisyBook;
    const char* name = kind == BookKind::Audio ? "reopenLastAudioBook" : "reopenLastDaisyBook";
    if (!neighbourThere(reopen, name))
        return false;
    const int opened = reopen();
    if (!opened) {
        sayMessage(kBookNotOpenedMessage);
        waitForSystemSilence();
        return false;
    }
    if (neighbourThere(reading.runBookReader, "runBookReader"))
        reading.runBookReader(opened);
    return true;
}

// True when a book was reopened and read.
bool lastBook(BookKind kind) {
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    if (book.fv_closeDTBook)
        book.fv_closeDTBook(0, u"");
    const bool read = reopenAndRead(kind);
    if (read)
        state().parameters.lastBookKind = static_cast<int16_t>(kind);
    applySystemVoiceSettings();
    return read;
}

uint16_t bluetooth(LoopState&) {
    return runBluetoothBranch();
}

uint16_t fileManager() {
    ShellState& s = state();
    s.parameters.currentFileName.fill(0);
    EditorServices& editor = s.neighbours.editor;
    if (!neighbourThere(editor.runFileManager, "runFileManager"))
        return 0;
    const auto key = static_cast<uint16_t>(editor.runFileManager(0));
    return isEntry(key, KeySlot::kmBack) ? 0 : key;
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

uint16_t places(LoopState&) {
    ShellState& s = state();
    ApplicationServices& apps = s.neighbours.applications;
    uint16_t next = 0xFFFF;
    while (next == 0xFFFF) {
        if (!neighbourThere(apps.runPlaces, "runPlaces"))
            return 0;
        const bool wasEmpty = usedPlaceCount(s.places.table) == 0;
        auto key = static_cast<uint16_t>(apps.runPlaces());
        if (isEntry(key, KeySlot::kmBack)) {
            if (wasEmpty) {
                sayMessage(kEmptyPlacesMessage);
                waitForSystemSilence();
            }
        } else if (isEntry(key, KeySlot::kmOpenBook) || isEntry(key, KeySlot::kmFind) ||
                   key == kPauseSlot) {
            openChosenPlace();
            key = entryKey(KeySlot::kmBack);
        } else {
            const uint32_t result =
                neighbourThere(s.neighbours.editor.runFileManager, "runFileManager")
                    ? s.neighbours.editor.runFileManager(0)
                    : entryKey(KeySlot::kmBack);
            key = static_cast<uint16_t>(result);
            if (result >= 0xFFFF) {
                sayMessage(kNoFileMessage);
                waitSilenceReadingKeys();
                key = 0xFFFF;
            }
        }
        next = isEntry(key, KeySlot::kmBack) ? 0 : key;
    }
    return next;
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
            speech.readingStream = voiceZeroReadingStream(speech);
        }
    }
    applySystemVoiceSettings();
}

// The last book's entries use up their key whether a book reopened or not: a key left set would
// skip the next key read and come back here for ever, or go on to an application that shares
// its code (the default map gives the last DAISY book's entry Sudoku's code). A key chosen in
// the tools or entertainment menu names a tool or a game, never a book.
uint16_t audioBook(LoopState& loop) {
    if (loop.chosenInSubmenu)
        return loop.key;
    lastBook(BookKind::Audio);
    return 0;
}

uint16_t daisyBook(LoopState& loop) {
    if (loop.chosenInSubmenu)
        return loop.key;
    lastBook(BookKind::Daisy);
    return 0;
}

// A tool or game of the neighbours, started by a plain call.
uint16_t runTool(void (*ToolServices::*tool)(), const char* name) {
    ToolServices& tools = state().neighbours.tools;
    if (neighbourThere(tools.*tool, name))
        (tools.*tool)();
    return 0;
}

uint16_t runApplication(void (*ApplicationServices::*run)(), const char* name) {
    ApplicationServices& apps = state().neighbours.applications;
    if (neighbourThere(apps.*run, name))
        (apps.*run)();
    return 0;
}

// An outside game, run only when the games library gave its entry.
uint16_t runGame(int (*GamesTable::*run)()) {
    const GamesTable& games = state().boundFunctions.games;
    if (games.*run)
        (games.*run)();
    return 0;
}

uint16_t mainMenuHelp(LoopState&) {
    showHelp(u"main_menu_help.txt");
    return 0;
}

uint16_t lastDocument(LoopState&) {
    ReadingServices& reading = state().neighbours.reading;
    if (neighbourThere(reading.reopenLastDocument, "reopenLastDocument"))
        reading.reopenLastDocument();
    return 0;
}

uint16_t recorder(LoopState&) {
    ReadingServices& reading = state().neighbours.reading;
    if (neighbourThere(reading.runRecorder, "runRecorder"))
        reading.runRecorder(nullptr, nullptr);
    return 0;
}

uint16_t calculator(LoopState&) {
    ToolServices& tools = state().neighbours.tools;
    if (neighbourThere(tools.runCalculator, "runCalculator"))
        tools.runCalculator(nullptr, nullptr, nullptr);
    return 0;
}

uint16_t holidays(LoopState&) {
    const GamesTable& games = state().boundFunctions.games;
    if (games.Swieta)
        games.Swieta(1);
    return 0;
}

uint16_t flashcardsIfThere(LoopState&) {
    if (state().boundFunctions.games.Fiszki)
        flashcards();
    return 0;
}

uint16_t recordingsFolder(LoopState&) {
    recordings();
    return 0;
}

// The global keys: a key they used up is done with.
uint16_t globalKey(LoopState& loop) {
    if (handleGlobalKey(static_cast<int16_t>(loop.key)) && loop.key == kPhoneSlot)
        return 0;
    return loop.key;
}

// The pause key resumes the last book when none is open.
uint16_t pauseKey(LoopState& loop) {
    if (bookOpen())
        return loop.key;
    resumeLastBook();
    return 0;
}

uint16_t booksFolder(LoopState& loop) {
    if (bookOpen())
        return loop.key;
    ReadingServices& reading = state().neighbours.reading;
    if (neighbourThere(reading.openBooksFolder, "openBooksFolder"))
        reading.openBooksFolder();
    return 0;
}

uint16_t timer(LoopState&) {
    const GamesTable& games = state().boundFunctions.games;
    if (games.Czasomierz) {
        games.Czasomierz();
        setSystemClock();
    }
    return 0;
}

// The key a step answers: a key-map entry's current key, a fixed code, any key, or the file
// manager's entry, whose application the arrows start too while the main menu is not read.
struct StepKey {
    enum class Kind { Entry, Code, AnyKey, EntryOrArrows } kind;
    uint16_t value;
};

constexpr StepKey onEntry(KeySlot entry) {
    return {StepKey::Kind::Entry, static_cast<uint16_t>(entry)};
}

constexpr StepKey onCode(uint16_t code) {
    return {StepKey::Kind::Code, code};
}

bool answers(const StepKey& step, const LoopState& loop) {
    switch (step.kind) {
        case StepKey::Kind::Entry:
            return isEntry(loop.key, static_cast<KeySlot>(step.value));
        case StepKey::Kind::Code:
            return loop.key != 0 && loop.key == step.value;
        case StepKey::Kind::AnyKey:
            return loop.key != 0;
        case StepKey::Kind::EntryOrArrows:
            return isEntry(loop.key, static_cast<KeySlot>(step.value)) ||
                   (!loop.menuCopy &&
                    (isEntry(loop.key, KeySlot::kmNext) || isEntry(loop.key, KeySlot::kmPrevious)));
    }
    return false;
}

// One step of DISPATCH: the key it answers, and what runs, giving the key that goes on down
// the table (0 when the key is used up).
struct DispatchStep {
    StepKey key;
    uint16_t (*run)(LoopState& loop);
};

// Walked in order, each step seeing the key the steps before it left.
const DispatchStep kDispatchSteps[] = {
    {onEntry(KeySlot::kmBluetooth), bluetooth},
    {onEntry(KeySlot::kmAudioBook), audioBook},
    {onEntry(KeySlot::kmDaisyBook), daisyBook},
    {onEntry(KeySlot::kmStopwatch),
     [](LoopState&) { return runTool(&ToolServices::runStopwatch, "runStopwatch"); }},
    {onEntry(KeySlot::kmCountdownTimer),
     [](LoopState&) { return runTool(&ToolServices::runCountdownTimer, "runCountdownTimer"); }},
    {onEntry(KeySlot::kmChessClock),
     [](LoopState&) { return runTool(&ToolServices::runChessClock, "runChessClock"); }},
    {onEntry(KeySlot::kmSudoku),
     [](LoopState&) { return runTool(&ToolServices::runSudoku, "runSudoku"); }},
    {onCode(kMinesweeperSlot),
     [](LoopState&) { return runTool(&ToolServices::runMinesweeper, "runMinesweeper"); }},
    {onCode(kBattleshipSlot),
     [](LoopState&) { return runTool(&ToolServices::runBattleship, "runBattleship"); }},
    {onEntry(KeySlot::kmLudo),
     [](LoopState&) { return runTool(&ToolServices::runLudo, "runLudo"); }},
    {onEntry(KeySlot::kmDice),
     [](LoopState&) { return runTool(&ToolServices::runDice, "runDice"); }},
    {onEntry(KeySlot::kmScheduler),
     [](LoopState&) { return runTool(&ToolServices::runScheduler, "runScheduler"); }},
    {onCode(kMetronomeSlot),
     [](LoopState&) { return runTool(&ToolServices::runMetronome, "runMetronome"); }},
    {onEntry(KeySlot::kmStatusInfo),
     [](LoopState&) {
         return runApplication(&ApplicationServices::runStatusInfo, "runStatusInfo");
     }},
    {onEntry(KeySlot::kmFormatStorage),
     [](LoopState&) {
         return runApplication(&ApplicationServices::runFormatStorage, "runFormatStorage");
     }},
    {onEntry(KeySlot::kmSettings),
     [](LoopState&) { return runApplication(&ApplicationServices::runSettings, "runSettings"); }},
    {onEntry(KeySlot::kmHelp), mainMenuHelp},
    {onEntry(KeySlot::kmLastDocument), lastDocument},
    {onEntry(KeySlot::kmLongPress), recorder},
    {onEntry(KeySlot::kmCalculator), calculator},
    {{StepKey::Kind::EntryOrArrows, static_cast<uint16_t>(KeySlot::kmFileManager)},
     [](LoopState&) { return fileManager(); }},
    {onCode(kJakaToLiczbaSlot), [](LoopState&) { return runGame(&GamesTable::JakaToLiczba); }},
    {onCode(kPuzzleSlot), [](LoopState&) { return runGame(&GamesTable::Puzzle); }},
    {onCode(kGeoRadarSlot), [](LoopState&) { return runGame(&GamesTable::GeoRadar); }},
    {onCode(kMonopolySlot), [](LoopState&) { return runGame(&GamesTable::Monopoly); }},
    {onCode(kJakiToWyrazSlot), [](LoopState&) { return runGame(&GamesTable::JakiToWyraz); }},
    {onCode(kGra33Slot), [](LoopState&) { return runGame(&GamesTable::Gra_33); }},
    {onCode(kUkladankaSlot), [](LoopState&) { return runGame(&GamesTable::Ukladanka); }},
    {onCode(kLabiryntSlot), [](LoopState&) { return runGame(&GamesTable::Labirynt); }},
    {onCode(kTestySlot), [](LoopState&) { return runGame(&GamesTable::Testy); }},
    {onCode(kSwietaSlot), holidays},
    {onCode(kFlashcardsSlot), flashcardsIfThere},
    {onEntry(KeySlot::kmRecordings), recordingsFolder},
    {onEntry(KeySlot::kmFmItem11), places},
    {{StepKey::Kind::AnyKey, 0}, globalKey},
    {onCode(kPauseSlot), pauseKey},
    {onCode(kBooksFolderSlots[0]), booksFolder},
    {onCode(kBooksFolderSlots[1]), booksFolder},
    {onCode(kTimerSlot), timer},
};

}  // namespace

Station dispatch(LoopState& loop) {
    ShellState& s = state();
    for (const DispatchStep& step : kDispatchSteps) {
        // An application left for a power request: nothing else starts before POWER.
        if (s.keys.powerRequest != PowerRequest::None)
            break;
        if (answers(step.key, loop))
            loop.key = step.run(loop);
    }
    loop.chosenInSubmenu = false;
    if (loop.key == 0 && !s.keys.sleepRequested) {
        s.parameters.currentFileName.fill(0);
        loop.menuCopy = s.parameters.mainMenuActive;
        announceMainMenu(loop);
    }
    return Station::Read;
}

}  // namespace shell
