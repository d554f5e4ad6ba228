// Deleting folder trees (asked once, read-only files asked each, nothing deleted without a yes),
// saying a drive's free space, and the tempo keys on the voice speed.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/disk_space.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "shell/editor/folder_tree.h"
#include "shell/editor/free_space.h"
#include "shell/tools/tempo.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

struct Fakes {
    std::deque<int> keys;
    std::vector<std::string> spoken;
    std::vector<int> speeds;  // values given to the speed parameter
} g_fake;

std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

int fakeGetc(int, int) {
    return test::takeKey(g_fake.keys);
}
int fakeStopAndSpeak(SpeechStreamInfo*, const char16_t* text) {
    g_fake.spoken.push_back(ascii(text));
    return 1;
}
int fakeMessage(SpeechStreamInfo*, const char16_t*, unsigned short n) {
    g_fake.spoken.push_back("message " + std::to_string(n));
    return 1;
}
int fakeQuiet(SpeechStreamInfo*) {
    return 0;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
int fakeSetParameter(SpeechStreamInfo*, int id, const void* value) {
    if (id == 2)
        g_fake.speeds.push_back(*static_cast<const int16_t*>(value));
    return 1;
}

class EditorServices : public testing::Test {
protected:
    void SetUp() override {
        g_fake = Fakes{};
        shell::ShellState& s = shell::shellState();
        shell::SpeechTable& speech = s.boundFunctions.speech;
        speech.rh_stopAndSpeak = fakeStopAndSpeak;
        speech.przeczytaj_komentarz = fakeMessage;
        speech.rh_isSpeaking = fakeQuiet;
        speech.rh_stop = fakeStop;
        speech.rh_setParameter = fakeSetParameter;
        s.boundFunctions.keyboard.getc_klaw = fakeGetc;
        s.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(900));
        s.parameters.idleLimit = 1000;
        s.parameters.sleepLimit = shell::kSleepLimitNever;
        s.keys = shell::KeyState{};
        s.prompts = shell::PromptState{};
        s.neighbours.flags.deleteTreeConfirmed = 0;
        root.makeFolder("FlashDisk");
        root.makeFolder("SD Card/Autorun/Pod");
        root.writeFile("SD Card/Autorun/a.txt", "a");
        root.writeFile("SD Card/Autorun/Pod/b.txt", "b");
        root.writeFile("SD Card/keep.txt", "k");
    }
    void TearDown() override {
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.keyboard = shell::KeyboardTable{};
        s.boundFunctions.speech = shell::SpeechTable{};
        s.menuTexts.systemComments.reset();
    }
    int yesKey() const { return shell::shellState().keyMap.slot(shell::KeySlot::kmYes); }

    test::TempDeviceRoot root;
};

TEST_F(EditorServices, ATreeIsDeletedOnlyAfterAYes) {
    g_fake.keys = {'x'};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun\\"), 0);
    EXPECT_EQ(g_fake.spoken, std::vector<std::string>{"m488."});
    EXPECT_TRUE(fs::exists(root.host("SD Card/Autorun/Pod/b.txt")));

    g_fake.keys = {yesKey()};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun\\"), 1);
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun")));
    EXPECT_TRUE(fs::exists(root.host("SD Card/keep.txt")));
    EXPECT_EQ(shell::shellState().neighbours.flags.deleteTreeConfirmed, 1);
}

TEST_F(EditorServices, AConfirmedDeletionAsksOnlyForReadOnlyFiles) {
    shell::shellState().neighbours.flags.deleteTreeConfirmed = 1;
    ASSERT_TRUE(platform::setFileAttributes(u"\\SD Card\\Autorun\\Pod\\b.txt",
                                            platform::kAttributeReadOnly));
    g_fake.keys = {'n'};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun"), 0);
    EXPECT_EQ(g_fake.spoken, std::vector<std::string>{"m861. b.txt"});
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun/a.txt")));  // the walk went on
    EXPECT_TRUE(fs::exists(root.host("SD Card/Autorun/Pod/b.txt")));

    g_fake.keys = {yesKey()};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun"), 1);
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun")));
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Nothing\\"), 0);
}

TEST_F(EditorServices, FreeSpaceIsSaidInBinaryUnits) {
    struct Case {
        uint64_t bytes;
        std::string said;
    };
    const Case cases[] = {
        {(3ull << 30) + (5ull << 20) + 7, "m161. SD Card 3 m162. 5 m163. 7 m165."},
        {1024, "m161. SD Card 1 m164."},
    };
    for (const Case& c : cases) {
        g_fake.spoken.clear();
        platform::sim::setFreeSpace(u"SD Card", c.bytes);
        shell::speakFreeSpace(u"\\SD Card\\Ksiazki\\");
        ASSERT_EQ(g_fake.spoken.size(), 1u);
        EXPECT_EQ(g_fake.spoken[0], c.said);
    }
    platform::sim::clearFreeSpace();

    g_fake.spoken.clear();
    shell::speakFreeSpace(u"\\USB HD\\");  // not there: the flash instead, as the current folder
    ASSERT_EQ(g_fake.spoken.size(), 1u);
    EXPECT_EQ(g_fake.spoken[0].rfind("m161. Flashdisk", 0), 0u) << g_fake.spoken[0];
    EXPECT_EQ(ascii(shell::shellState().parameters.currentFolder.data()), "\\Flashdisk\\");

    fs::remove_all(root.host("FlashDisk"));
    g_fake.spoken.clear();
    shell::speakFreeSpace(u"\\USB HD\\");
    EXPECT_EQ(g_fake.spoken, std::vector<std::string>{"message 888"});
}

TEST_F(EditorServices, TempoKeysStepTheActiveVoiceWithinItsRange) {
    shell::ShellState& s = shell::shellState();
    s.parameters.systemVoiceSpeed = 95;
    s.parameters.readingVoiceSpeed = 5;
    s.spokenTexts.readingMode = 0;
    shell::increaseTempoOrPitch(10);
    s.spokenTexts.readingMode = 1;
    shell::decreaseTempoOrPitch(10);
    shell::increaseTempoOrPitch(10);
    s.spokenTexts.readingMode = 0;
    EXPECT_EQ(s.parameters.systemVoiceSpeed, 100);
    EXPECT_EQ(s.parameters.readingVoiceSpeed, 10);
    EXPECT_EQ(g_fake.speeds, (std::vector<int>{100, 0, 10}));
}

}  // namespace
