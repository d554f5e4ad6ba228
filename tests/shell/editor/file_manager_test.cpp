// runFileManager over fake keys and speech: opening a text reads it through the neighbour
// table, and a reader not built yet is logged and cued while the manager goes on.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/editor/file_manager.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using Texts = std::vector<std::string>;

// The counts start at -1 because a real read starts at 0; a reader that was not called can thus be
// told apart.
struct Fakes {
    Texts logged;
    std::u16string readPath;
    int readStart = -1;
    int readCount = -1;
} g_fake;

// Formats the message as the real logger would, so tests compare the finished text. Messages over
// 255 characters are cut.
void fakeErrorPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_fake.logged.push_back(line);
}
// Claims to have read the full count and reports no key, which lets the manager see a read that
// was not interrupted.
int32_t fakeReadPortion(int32_t start, int32_t count, const char16_t* path, int* key) {
    g_fake.readStart = start;
    g_fake.readCount = count;
    g_fake.readPath = path;
    *key = 0;
    return count;
}

// Runs the manager on a folder with a.txt and b.txt. The table of readers starts empty, so a test
// that wants a reader has to plug one in.
class FileManagerLoop : public testing::Test {
protected:
    void SetUp() override {
        g_fake = Fakes{};
        shell::ShellState& s = shell::shellState();
        s.neighbours.reading = shell::ReadingServices{};
        // The logger sits in a global table; it is kept here and put back in TearDown so that
        // later tests log as before.
        m_savedPrintf = g_ulmet.ul_error_printf;
        g_ulmet.ul_error_printf = fakeErrorPrintf;
        shell::setPathField(s.parameters.currentFolder, u"\\Flashdisk\\Notes\\");
        // With an empty name the manager starts on the first file.
        shell::setPathField(s.parameters.currentFileName, u"");
        root.writeFile("FlashDisk/Notes/a.txt", "alfa");
        root.writeFile("FlashDisk/Notes/b.txt", "beta");
    }
    void TearDown() override {
        shell::ShellState& s = shell::shellState();
        s.neighbours.reading = shell::ReadingServices{};
        g_ulmet.ul_error_printf = m_savedPrintf;
    }
    static int key(shell::KeySlot slot) { return test::FakeEditorIo::key(slot); }

    test::FakeEditorIo fakes;
    test::EditorIo& io = fakes.io();
    test::TempDeviceRoot root;
    decltype(g_ulmet.ul_error_printf) m_savedPrintf = nullptr;
};

TEST_F(FileManagerLoop, ATextWithoutItsReaderIsLoggedAndTheManagerGoesOn) {
    io.keys = {' ', key(shell::KeySlot::kmNext), key(shell::KeySlot::kmBack)};
    EXPECT_EQ(shell::runFileManager(0), static_cast<uint32_t>(key(shell::KeySlot::kmBack)));
    EXPECT_EQ(g_fake.logged, Texts{"application 'readDocumentPortion' not built yet\n"});
    // Each entry is said as name, position, m232 and the number of entries. After the failed
    // opening a.txt is said again, which shows the manager still on the same file.
    EXPECT_EQ(io.spoken, (Texts{"a.txt 1 m232 2.", "a.txt 1 m232 2.", "b.txt 2 m232 2."}));
}

TEST_F(FileManagerLoop, ATextIsReadFromItsStartAndTheManagerLeaves) {
    shell::shellState().neighbours.reading.readDocumentPortion = fakeReadPortion;
    io.keys = {key(shell::KeySlot::kmNext), ' '};
    // No back key was queued: the manager itself returns that code after a completed read.
    EXPECT_EQ(shell::runFileManager(0), static_cast<uint32_t>(key(shell::KeySlot::kmBack)));
    EXPECT_EQ(g_fake.readPath, u"\\Flashdisk\\Notes\\b.txt");
    EXPECT_EQ(g_fake.readStart, 0);
    EXPECT_EQ(g_fake.readCount, 10000);
    EXPECT_TRUE(g_fake.logged.empty());
    EXPECT_EQ(shell::shellState().keys.sleepRequested, 0);  // it left before the keys ran out
}

TEST_F(FileManagerLoop, AStartNameNotInTheFolderEndsItAtOnce) {
    shell::setPathField(shell::shellState().parameters.currentFileName, u"zzz.txt");
    EXPECT_EQ(shell::runFileManager(0), shell::kStartNameMissing);
    EXPECT_TRUE(io.spoken.empty());
    // The start name is matched without regard to case, and the name is spoken as the folder has
    // it. The earlier run ended without a word, so the log holds this one line.
    shell::setPathField(shell::shellState().parameters.currentFileName, u"B.TXT");
    io.keys = {key(shell::KeySlot::kmBack)};
    shell::runFileManager(0);
    EXPECT_EQ(io.spoken, Texts{"b.txt 2 m232 2."});
}

// The first key read takes the folder away, as a pulled card would; the next key leaves.
std::string g_vanishingFolder;
// Clearing the path after the removal is what sends the second call to the back key. The next key
// in between makes the manager move within a folder that is already gone.
int keyAfterTheFolderWent(int, int) {
    if (!g_vanishingFolder.empty()) {
        std::filesystem::remove_all(g_vanishingFolder);
        g_vanishingFolder.clear();
        return shell::shellState().keyMap.slot(shell::KeySlot::kmNext);
    }
    return shell::shellState().keyMap.slot(shell::KeySlot::kmBack);
}

TEST_F(FileManagerLoop, AFolderThatVanishesIsSaidEmptyAndItsParentListed) {
    root.writeFile("FlashDisk/Notes/Sub/c.txt", "c");
    shell::setPathField(shell::shellState().parameters.currentFolder, u"\\Flashdisk\\Notes\\Sub\\");
    g_vanishingFolder = root.host("FlashDisk/Notes/Sub");
    // Takes the place of the fixture's key source, as a plain list of keys could not remove a
    // folder between two reads.
    shell::shellState().boundFunctions.keyboard.getc_klaw = keyAfterTheFolderWent;
    shell::runFileManager(0);
    // Sub has gone, so the parent lists just its two files and starts again at the first. The
    // stored current folder must follow to the parent, not keep the lost path.
    EXPECT_EQ(io.spoken, (Texts{"c.txt 1 m232 1.", "m32.", "a.txt 1 m232 2."}));
    EXPECT_EQ(shell::pathFieldText(shell::shellState().parameters.currentFolder),
              u"\\Flashdisk\\Notes\\");
}

}  // namespace
