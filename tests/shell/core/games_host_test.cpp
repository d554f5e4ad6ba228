// The games' host side over fakes of the speech manager, keyboard and neighbours: a fake games
// module takes the 17 callbacks from setUpGames and calls each; help and file choice save and
// restore the current file, or log once and give the back key without their neighbour; and
// resetBookState.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/book_state.h"
#include "shell/core/games_host.h"
#include "shell/core/help_and_files.h"
#include "shell/core/line_editor.h"
#include "shell/core/parameters.h"
#include "tests/shell/core/text_fakes.h"

namespace {

using Calls = std::vector<std::string>;

// Everything the fakes record or answer with sits in one object, so assigning a new Fakes in SetUp
// clears the log, the queued keys and the received callbacks together.
struct Fakes {
    Calls calls;
    std::deque<int> keys;    // getc_klaw's answers, then 0
    int systemSpeaking = 0;  // rh_isSpeaking of each stream
    int readingSpeaking = 0;
    GamesHostCallbacks received{};  // what the fake games module was handed
    int setUpCalls = 0;
    std::string helpFolder, helpFile;  // what the help viewer found current
    uint32_t fileManagerKey = 0;
} g_fake;

// Only the addresses of these two characters matter: they give two distinct stream pointers that
// the fakes compare and never dereference.
char g_systemHandle, g_readingHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);
SpeechStreamInfo* const kReading = reinterpret_cast<SpeechStreamInfo*>(&g_readingHandle);

std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// The temporary string made by pathFieldText lives until the end of the full expression, so its
// c_str() stays valid while the inner call copies it.
std::string ascii(const shell::PathField& field) {
    return ascii(shell::pathFieldText(field).c_str());
}

// A null or unexpected stream is logged as other, which makes a call on the wrong stream visible
// in the expected lists.
std::string streamName(SpeechStreamInfo* stream) {
    return stream == kSystem ? "system" : stream == kReading ? "reading" : "other";
}

int fakeStopAndSpeak(SpeechStreamInfo* s, const char16_t* text) {
    g_fake.calls.push_back("stopAndSpeak " + streamName(s) + " " + ascii(text));
    return 1;
}
int fakeStop(SpeechStreamInfo* s) {
    g_fake.calls.push_back("stop " + streamName(s));
    return 1;
}
int fakeMessage(SpeechStreamInfo* s, const char16_t*, unsigned short n) {
    g_fake.calls.push_back("message " + streamName(s) + " " + std::to_string(n));
    return 1;
}
// The raw field is returned, so a case can answer with a value other than 0 or 1.
int fakeIsSpeaking(SpeechStreamInfo* s) {
    return s == kSystem ? g_fake.systemSpeaking : s == kReading ? g_fake.readingSpeaking : 0;
}
// The value is left out of the log; the expected lists here check only which parameters are set,
// in which order and on which stream.
int fakeSetParameter(SpeechStreamInfo* s, int id, const void*) {
    g_fake.calls.push_back("setParameter " + streamName(s) + " " + std::to_string(id));
    return 1;
}
int fakeVoicesCount() {
    return 1;
}
const char* fakeSpeaker(int) {
    return "NVL";
}
int fakeGetc(int, int) {
    return test::takeKey(g_fake.keys);
}

// The current file is recorded during the call because the shell puts the old one back afterwards,
// when it could no longer be seen.
void fakeHelpViewer() {
    const shell::Parameters& p = shell::shellState().parameters;
    g_fake.helpFolder = ascii(p.currentFolder);
    g_fake.helpFile = ascii(p.currentFileName);
}

// Chooses "wybrany.txt" in "\SD Card\" when it starts from "*.txt".
uint32_t fakeFileManager(int mode) {
    shell::Parameters& p = shell::shellState().parameters;
    // Logged before the choice below changes the fields, so the line shows the folder and name the
    // shell passed in.
    g_fake.calls.push_back("fileManager " + std::to_string(mode) + " " + ascii(p.currentFolder) +
                           " " + ascii(p.currentFileName));
    // A choice is made only for this pattern; with any other name the fields stay as they were,
    // like a user leaving without choosing.
    if (ascii(p.currentFileName) == "*.txt") {
        shell::setPathField(p.currentFolder, u"\\SD Card\\");
        shell::setPathField(p.currentFileName, u"wybrany.txt");
    }
    return g_fake.fileManagerKey;
}

// The games module's SetUpGames: it keeps what it is given.
int fakeSetUpGames(GamesGetKey getKey, GamesGetKey readKeyNow, GamesHandleGlobalKey global,
                   GamesGetMessageText messageText, GamesSpeakMessage speakMessage,
                   GamesStopStream stopSystem, GamesStopStream stopReading,
                   GamesSpeakText speakText, GamesSpeakTextInVoice inVoice,
                   GamesIsSpeaking systemSpeaking, GamesIsSpeaking readingSpeaking,
                   GamesShowHelp help, GamesChooseFile choose, GamesEditTextLine edit,
                   char16_t* line, uint8_t* readingMode, uint8_t* sleepRequested) {
    ++g_fake.setUpCalls;
    // The values must follow the field order of GamesHostCallbacks. Several neighbours share a
    // type, such as the two stop functions and the two speaking queries, so the compiler would
    // accept them swapped; the test that calls each one would not.
    g_fake.received = {getKey,          readKeyNow,    global,    messageText, speakMessage,
                       stopSystem,      stopReading,   speakText, inVoice,     systemSpeaking,
                       readingSpeaking, help,          choose,    edit,        line,
                       readingMode,     sleepRequested};
    return 1;
}

class GamesHost : public ::testing::Test {
protected:
    // Runs before each test and gives a known current file, notatka.txt in the Notes folder, which
    // expectCurrentFileKept later looks for. The default parameters are set first because the path
    // fields are then written over them.
    void SetUp() override {
        g_fake = Fakes{};
        shell::ShellState& state = shell::shellState();
        shell::SpeechTable& speech = state.boundFunctions.speech;
        speech.rh_stopAndSpeak = fakeStopAndSpeak;
        speech.rh_stop = fakeStop;
        speech.przeczytaj_komentarz = fakeMessage;
        speech.rh_isSpeaking = fakeIsSpeaking;
        speech.rh_setParameter = fakeSetParameter;
        speech.rh_getVoicesCount = fakeVoicesCount;
        speech.rh_getVoiceSpeakerName = fakeSpeaker;
        state.boundFunctions.keyboard.getc_klaw = fakeGetc;
        state.speech.systemStream = kSystem;
        state.speech.readingStream = kReading;
        state.speech.baseStream = kReading;  // the built-in voice's, games voice 0
        // Help files are looked up below this folder, so the folder expected by the help test is
        // built from it.
        state.speech.languageFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(10));
        state.prompts = shell::PromptState{};
        state.keys = shell::KeyState{};
        shell::setDefaultParameters(state.parameters);
        shell::setPathField(state.parameters.currentFolder, u"\\Flashdisk\\Notes\\");
        shell::setPathField(state.parameters.currentFileName, u"notatka.txt");
    }
    // The tables, streams and neighbours belong to the global shell state. Clearing them keeps
    // fakes and handle pointers from reaching other tests, and the tests on absent neighbours rely
    // on runHelpViewer and runFileManager being null again.
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.boundFunctions.games = shell::GamesTable{};
        state.neighbours.applications.runHelpViewer = nullptr;
        state.neighbours.editor.runFileManager = nullptr;
        state.speech.systemStream = state.speech.readingStream = state.speech.baseStream = nullptr;
        state.menuTexts.systemComments.reset();
        state.prompts = shell::PromptState{};
    }

    // Help and file choice borrow the current folder and name for their own use, so both have to
    // read as SetUp left them once the call returns.
    void expectCurrentFileKept() const {
        const shell::Parameters& p = shell::shellState().parameters;
        EXPECT_EQ(ascii(p.currentFolder), "\\Flashdisk\\Notes\\");
        EXPECT_EQ(ascii(p.currentFileName), "notatka.txt");
    }
};

// Hands the callbacks to the fake module and then calls them through the received pointers, as a
// games library would. This covers both the argument order and what each function does.
TEST_F(GamesHost, AFakeGamesModuleGetsTheCallbacksInOrderAndEachWorks) {
    shell::ShellState& state = shell::shellState();
    EXPECT_FALSE(shell::setUpGames()) << "no games library: nothing to hand over";
    state.boundFunctions.games.SetUpGames = fakeSetUpGames;
    // These two checks are ASSERTs because the cases below call through the received pointers,
    // which are still null if the hand-over did not happen.
    ASSERT_TRUE(shell::setUpGames());
    ASSERT_EQ(g_fake.setUpCalls, 1);
    // This is a reference into g_fake, so the loop may clear single fields such as calls but must
    // not assign a new Fakes, which would wipe the callbacks.
    const GamesHostCallbacks& c = g_fake.received;
    state.neighbours.applications.runHelpViewer = fakeHelpViewer;
    state.neighbours.editor.runFileManager = fakeFileManager;

    // Some results pack two checks into one number: in case 10, 1 * 10 + 0 means that the system
    // stream speaks and the reading stream does not. Case 3 masks the lowest bit, so both 0 and 1
    // are accepted.
    const struct {
        const char* label;
        std::function<int()> call;
        int result;
        Calls calls;
    } kCases[] = {
        {"1 getKey waits for a key (a key read stops the prompt)",
         [&] {
             // The first queued answer, 0, means no key yet. getKey goes on reading until 0x61
             // arrives, and reading that key stops the system stream.
             return g_fake.keys = {0, 0x61}, c.getKey(1000);
         },
         0x61,
         {"stop system"}},
        {"2 readKeyNow reads once",
         [&] {
             // The single read takes the leading 0 and returns it; 0x62 stays in the queue, which
             // shows that there was no second read.
             return g_fake.keys = {0, 0x62}, c.readKeyNow(10);
         },
         0,
         {}},
        {"3 handleGlobalKey: the power key is no game's",
         [&] { return c.handleGlobalKey(0) & ~1; },
         0,
         {}},
        {"4 getMessageText fills the line buffer",
         [&] { return c.getMessageText(7) * 10 + (ascii(c.messageLineBuffer) == "m7."); },
         11,
         {}},
        {"5 speakSystemMessage",
         [&] { return c.speakSystemMessage(3), 0; },
         0,
         {"message system 3"}},
        {"6 stopSystemStream", [&] { return c.stopSystemStream(), 0; }, 0, {"stop system"}},
        {"7 stopReadingStream", [&] { return c.stopReadingStream(), 0; }, 0, {"stop reading"}},
        {"8 speakSystemText: the system voice's settings, then the text",
         [&] { return c.speakSystemText(u"gra"), 0; },
         0,
         {"setParameter system 1", "setParameter system 2", "setParameter system 3",
          "stopAndSpeak system gra"}},
        {"9 speakTextInVoice stops both streams and speaks on the reading one",
         [&] { return c.speakTextInVoice(u"hej", 0), 0; },
         0,
         {"stop reading", "stop system", "setParameter reading 1", "setParameter reading 2",
          "setParameter reading 3", "stopAndSpeak reading hej"}},
        {"10 isSystemStreamSpeaking",
         [&] {
             // The fake answers 7, and the callback has to turn it into 1: passed on unchanged, it
             // would give 70 instead of 10.
             return g_fake.systemSpeaking = 7,
                    c.isSystemStreamSpeaking() * 10 + c.isReadingStreamSpeaking();
         },
         10,
         {}},
        {"11 isReadingStreamSpeaking",
         [&] {
             // The two flags are now the other way round, so a callback bound to the wrong stream
             // would give 1 instead of 10.
             return g_fake.systemSpeaking = 0, g_fake.readingSpeaking = 1,
                    c.isReadingStreamSpeaking() * 10 + c.isSystemStreamSpeaking();
         },
         10,
         {}},
        {"12 showHelp runs the help viewer",
         [&] { return c.showHelp(u"gra_help.txt"), g_fake.helpFile == "gra_help.txt"; },
         1,
         {}},
        {"13 chooseFile runs the file manager in selection mode",
         [&] {
             // Both buffers carry a value in and out, and they hold kChosenPathUnits units because
             // a chosen name or folder is written back into them.
             char16_t name[shell::kChosenPathUnits] = u"*.txt";
             char16_t folder[shell::kChosenPathUnits] = u"\\FlashDisk\\";
             g_fake.fileManagerKey = 0x0005;
             return c.chooseFile(name, folder);
         },
         0x0005,
         {"fileManager 1 \\FlashDisk\\ *.txt"}},
        {"14 editTextLine ends on its first key",
         [&] {
             char16_t buffer[shell::kEntryUnits] = u"ab";
             // With no key queued, the back key passed as the third argument is what ends the
             // edit, and the result is -1.
             g_fake.keys = {};
             return c.editTextLine(buffer, 0, state.keyMap.slot(shell::KeySlot::kmBack));
         },
         -1,
         {}},
        {"15-17 the addresses of the line buffer, readingMode and sleepRequested",
         [&] {
             // Each matching address adds 1, so 3 means that all three agree. Addresses are
             // compared because the module works on the shell's own fields and not on copies.
             return (c.messageLineBuffer == state.spokenTexts.messageLineBuffer.data()) +
                    (c.readingMode == &state.spokenTexts.readingMode) +
                    (c.sleepRequested == &state.keys.sleepRequested);
         },
         3,
         {}},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.label);
        // Only the log is cleared; the received callbacks and queued keys carry over from case to
        // case.
        g_fake.calls.clear();
        EXPECT_EQ(k.call(), k.result);
        EXPECT_EQ(g_fake.calls, k.calls);
    }
    // Cases 12 and 13 went through help and file choice, so by now the current file has been
    // replaced and restored.
    expectCurrentFileKept();
}

TEST_F(GamesHost, HelpAndFileChoiceRestoreTheCurrentFile) {
    shell::ShellState& state = shell::shellState();
    state.neighbours.applications.runHelpViewer = fakeHelpViewer;
    state.neighbours.editor.runFileManager = fakeFileManager;
    // The viewer finds the file in the Pomoc folder below the language folder, although the call
    // names only the file.
    shell::showHelp(u"editor_help.txt");
    EXPECT_EQ(g_fake.helpFolder, "\\FlashDisk\\Vondrel\\Languages\\Polish\\Pomoc\\");
    EXPECT_EQ(g_fake.helpFile, "editor_help.txt");
    expectCurrentFileKept();

    // In the first case the fake manager picks a file and the choice is copied to the caller's
    // buffers. In the second the name is not the pattern, so the fake changes nothing and both
    // buffers come back as they went in.
    const struct {
        const char* label;
        const char16_t* name;
        uint32_t key;  // the file manager's ending key
        const char* chosenFolder;
        const char* chosenName;
    } kCases[] = {
        {"a file chosen", u"*.txt", 0x0005, "\\SD Card\\", "wybrany.txt"},
        {"left: the buffers keep what they had", u"stary.txt", 0x001A, "\\FlashDisk\\",
         "stary.txt"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        char16_t name[shell::kChosenPathUnits] = {};
        // At most kChosenPathUnits - 1 units are copied into a zeroed array, so the text is
        // terminated whatever its length.
        std::u16string(c.name).copy(name, shell::kChosenPathUnits - 1);
        char16_t folder[shell::kChosenPathUnits] = u"\\FlashDisk\\";
        g_fake.fileManagerKey = c.key;
        // The return value is the key that ended the file manager, passed through unchanged.
        EXPECT_EQ(shell::chooseFile(name, folder), static_cast<int>(c.key));
        EXPECT_EQ(ascii(folder), c.chosenFolder);
        EXPECT_EQ(ascii(name), c.chosenName);
        expectCurrentFileKept();
    }
}

// Neither neighbour is set here, so both functions take their fallback path. The back key makes
// the caller act as if the user had left the file choice.
TEST_F(GamesHost, WithoutTheirNeighbourHelpAndFileChoiceLogOnceAndGiveTheBackKey) {
    // The capture has to exist before the first call, or the lines written in the first round
    // would be missed.
    const test::ErrorLogCapture log;
    char16_t name[shell::kChosenPathUnits] = u"a.txt";
    char16_t folder[shell::kChosenPathUnits] = u"\\FlashDisk\\";
    const int back = shell::shellState().keyMap.slot(shell::KeySlot::kmBack);
    for (int round = 0; round < 2; ++round) {
        shell::showHelp(u"editor_help.txt");
        EXPECT_EQ(shell::chooseFile(name, folder), back);
    }
    EXPECT_EQ(ascii(name), "a.txt");
    EXPECT_EQ(ascii(folder), "\\FlashDisk\\");
    expectCurrentFileKept();
    // Four calls leave two lines: one for help and one for file choice, with nothing added in the
    // second round.
    EXPECT_EQ(log.lines().size(), 2u) << ::testing::PrintToString(log.lines());

    // With the file manager in place, the null buffer is the only reason left to refuse. The empty
    // log then shows that the manager was not started.
    shell::shellState().neighbours.editor.runFileManager = fakeFileManager;
    EXPECT_EQ(shell::chooseFile(nullptr, folder), back) << "a null buffer";
    EXPECT_TRUE(g_fake.calls.empty());
}

TEST_F(GamesHost, ResetBookStateForgetsTheBook) {
    shell::ShellState& state = shell::shellState();
    static char bookmark;
    // Only the address is used, as a bookmark pointer that differs from null.
    auto* const mark = reinterpret_cast<FvBookmark*>(&bookmark);
    state.book.bookmarkReached = mark;
    state.book.highlightBookmark = mark;
    state.book.highlightEnded = 1;
    state.book.highlightPlaying = 1;
    state.book.bookmarkListState = 2;
    // 0x2F has bit 0x10 clear, so the expected 0x10 can only come from assigning the value and not
    // from masking the old one.
    state.book.bookmarkAnnounceMask = 0x2F;
    state.prompts.bookWasPlaying = 1;
    state.neighbours.flags.bookCallbackState = 3;
    state.parameters.lastBookKind = 2;
    shell::resetBookState();
    EXPECT_EQ(state.book.bookmarkReached.load(), nullptr);
    EXPECT_EQ(state.book.highlightBookmark.load(), nullptr);
    // The three fields start at 1, 1 and 2, a sum of 4; one check of the sum covers all of them.
    EXPECT_EQ(
        state.book.highlightEnded + state.book.highlightPlaying + state.book.bookmarkListState, 0);
    EXPECT_EQ(state.book.bookmarkAnnounceMask, 0x10);
    EXPECT_EQ(state.prompts.bookWasPlaying, 0);
    EXPECT_EQ(state.neighbours.flags.bookCallbackState.load(), 0);
    EXPECT_EQ(state.parameters.lastBookKind, 0);
}

}  // namespace
