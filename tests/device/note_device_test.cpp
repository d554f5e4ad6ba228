// shell-harness doc loading and saving notes on a test device: the encodings as the user's files
// hold them, written back as UTF-16LE.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

class ShellNotes : public ::testing::Test {
protected:
    void SetUp() override { device.root().makeFolder("FlashDisk/Notes"); }
    std::string script(const std::string& text) const {
        const std::string path = device.path() + "/notes.script";
        std::ofstream(path) << text;
        return path;
    }
    test::HarnessRun runDoc(const std::string& text, std::vector<std::string> global = {},
                            const std::string& keys = "") {
        global.insert(global.end(), {"doc", script(text)});
        return test::runHarness(device, SHELL_HARNESS, global, keys);
    }
    std::string note(const std::string& name) const {
        return device.root().readFile("FlashDisk/Notes/" + name);
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(ShellNotes, NotesLoadInTheirEncodingAndSaveAsUtf16) {
    device.root().writeFile("FlashDisk/Notes/w.txt", "\xB9\x8C\x9F\x84\x96\x80\na");
    device.root().writeFile("FlashDisk/Notes/u.txt",
                            "\xE2\x80\x9EZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xF0\x9F\x8E\xB5");
    const test::HarnessRun run = runDoc(
        "load \\Flashdisk\\Notes\\w.txt\nname \\Flashdisk\\Notes\\w2.txt\nsave\n"
        "load \\Flashdisk\\Notes\\u.txt\nprint\nname \\Flashdisk\\Notes\\u2.txt\nsave\n"
        "load \\Flashdisk\\Notes\\missing.txt\n");
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(
        run.program.out,
        "load 1 9 1\nname 1\nsave 0\nload 1 10 1\nprint \xE2\x80\x9EZa\xC5\xBC\xC3\xB3\xC5\x82"
        "\xC4\x87 \\uD83C\\uDFB5\nname 1\nsave 0\nload 0 0 1\n");
    EXPECT_EQ(note("w2.txt"), utf16le(u"\u0105\u015A\u017A\u201E\u2013\u20AC\r\na"));
    EXPECT_EQ(note("u2.txt"), utf16le(u"\u201EZa\u017C\u00F3\u0142\u0107 \U0001F3B5"));
}

}  // namespace
