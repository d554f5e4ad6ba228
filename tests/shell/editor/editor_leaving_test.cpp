// The copies a power-off leaves of unsaved notes: the first free "kopia" name, earlier copies
// kept, long names shortened, the flag when no name is free, and the copy's save cut at every
// byte leaving no half-written file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/note_file.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Checks what saveSafetyCopies leaves on disk when the shell is asked to sleep with an unsaved
// note open. The fixture binds silent speech functions, raises the sleep request and puts a
// changed document holding "nowa" in the session, over a temporary device folder. The tests then
// fill that folder with earlier copies, or cut the save short, and look at the files and at
// startupMessagePending, which is set when no copy could be made.
int quiet(SpeechStreamInfo*) {
    return 0;
}
int spoken(SpeechStreamInfo*, const char16_t*) {
    return 1;
}

class EditorLeaving : public testing::Test {
protected:
    void SetUp() override {
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.speech.rh_isSpeaking = quiet;
        s.boundFunctions.speech.rh_stop = quiet;
        s.boundFunctions.speech.rh_stopAndSpeak = spoken;
        s.keys = shell::KeyState{};
        s.keys.sleepRequested = 1;  // the power-off that asks for the copies
        // Starts at 0 because the tests read this flag as the result of the save.
        s.parameters.startupMessagePending = 0;
        root.makeFolder("FlashDisk/Notes");
        ASSERT_EQ(shell::initEditorDocument(session.documents[0], u"n.txt", shell::kNotesFolder),
                  1);
        shell::insertText(u"nowa", session.documents[0], 4, 0);
        session.modified = true;
    }
    void TearDown() override {
        shell::freeEditorDocument(session.documents[0]);
        shell::shellState().boundFunctions.speech = shell::SpeechTable{};
        shell::shellState().keys = shell::KeyState{};
    }
    std::string notes(const std::string& name) const {
        return root.readFile("FlashDisk/Notes/" + name);
    }

    test::TempDeviceRoot root;
    shell::EditorSession session;
};

TEST_F(EditorLeaving, TheCopyTakesTheFirstFreeNameAndShortensALongOne) {
    const std::u16string folder = shell::kNotesFolder;
    EXPECT_EQ(utf16ToUtf8(shell::safetyCopyName(folder, u"n.txt")), "kopia-n.txt");
    root.writeFile("FlashDisk/Notes/kopia-n.txt", "x");
    root.writeFile("FlashDisk/Notes/kopia2-n.txt", "x");
    // The first copy has no number and the second is numbered 2, so with both present the next
    // free name is "kopia3".
    EXPECT_EQ(utf16ToUtf8(shell::safetyCopyName(folder, u"n.txt")), "kopia3-n.txt");
    const std::u16string longName = std::u16string(250, u'a') + u".txt";
    const std::u16string shortened = shell::safetyCopyName(folder, longName);
    // Folder and name together may take 259 characters. The cut falls inside the long name, so
    // both the "kopia-" in front and the extension survive.
    EXPECT_EQ(shortened.size(), 259 - folder.size());
    EXPECT_EQ(utf16ToUtf8(shortened.substr(0, 7)), "kopia-a");
    EXPECT_EQ(utf16ToUtf8(shortened.substr(shortened.size() - 4)), ".txt");
    // With "kopia" and "kopia2" already there, this takes every name up to 99, and the empty
    // result says that none is free.
    for (int n = 3; n <= 99; ++n)
        root.writeFile("FlashDisk/Notes/kopia" + std::to_string(n) + "-n.txt", "x");
    EXPECT_TRUE(shell::safetyCopyName(folder, u"n.txt").empty());
}

TEST_F(EditorLeaving, APowerOffSavesACopyBesideTheNoteOrSetsTheFlag) {
    root.writeFile("FlashDisk/Notes/n.txt", "old");
    root.writeFile("FlashDisk/Notes/kopia-n.txt", "earlier");
    shell::saveSafetyCopies(session);
    EXPECT_EQ(notes("n.txt"), "old");
    EXPECT_EQ(notes("kopia-n.txt"), "earlier");
    // The bytes FF FE followed by four two-byte characters, low byte first. The length of 10 is
    // given because the text contains zero bytes, at which the string would otherwise end.
    EXPECT_EQ(notes("kopia2-n.txt"), std::string("\xFF\xFEn\0o\0w\0a\0", 10));
    EXPECT_EQ(shell::shellState().parameters.startupMessagePending, 0);

    for (int n = 2; n <= 99; ++n)
        root.writeFile("FlashDisk/Notes/kopia" + std::to_string(n) + "-n.txt", "x");
    // Set again so that the second save looks for copies of n.txt, whatever name the first one
    // left in the document.
    shell::setEditorFileName(session.documents[0], u"n.txt");
    shell::saveSafetyCopies(session);
    EXPECT_EQ(shell::shellState().parameters.startupMessagePending, 1);
    EXPECT_EQ(notes("n.txt"), "old");
}

TEST_F(EditorLeaving, PowerCutAtEveryByteOfTheCopyLeavesNoneOrTheWholeCopy) {
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([this] {
        shell::setEditorFileName(session.documents[0], u"n.txt");
        shell::saveSafetyCopies(session);
        // The flag still at 0 is how the save reports success to the loop.
        return shell::shellState().parameters.startupMessagePending == 0;
    });
    // The state before the save is no copy at all. A copy left from one round would send the next
    // to "kopia2-n.txt", and the file read back would not be the one just written.
    loop.restoreOld = [this] { std::filesystem::remove(root.host("FlashDisk/Notes/kopia-n.txt")); };
    loop.readBack = [] { return test::readDeviceFile(u"\\Flashdisk\\Notes\\kopia-n.txt"); };
    loop.newVersion = std::string("\xFF\xFEn\0o\0w\0a\0", 10);
    loop.listedFolders = {u"\\Flashdisk\\Notes"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // A run in which no cut was made would also show no faults, so at least one is required.
    EXPECT_GT(outcome.cuts, 0u);
}

}  // namespace
