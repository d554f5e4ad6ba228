// make-test-language: the generated folder as the shell reads it (texts, chord table, cues, the
// test voice), cues already there kept, and its exit codes.

#include <gtest/gtest.h>

#include <VStrings>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "shell/core/menu_files.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

// The make-test-language program fills a temporary device root, and the tests read the result back
// partly by decoding the bytes and partly through the shell's own menu loader and the platform's
// WAV parser. run() starts the program on a given root, and deviceLines() turns a device text into
// UTF-8 lines while checking its byte order mark and line ends. Files placed in the root before
// the run show what the program keeps or renames. The path ends in a slash so that file names can
// be appended directly.
const std::string kPolish = "FlashDisk/Vondrel/Languages/Polish/";

// The lines of a device text: BOM, UTF-16LE, each line ended by CR LF (checked here).
std::vector<std::string> deviceLines(const std::string& bytes) {
    EXPECT_EQ(0, bytes.compare(0, 2, "\xFF\xFE"));
    const std::u16string text = utf16leToUtf16(bytes.substr(2));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each step moves start past the two characters of CR LF. After the last line it equals the
    // text's size only if that line was ended too, which is what the check after the loop relies
    // on.
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2)
        lines.push_back(utf16ToUtf8(text.substr(start, end - start)));
    EXPECT_EQ(text.size(), start) << "a last line without CR LF";
    return lines;
}

test::ProgramRun run(const test::TempDeviceRoot& root, std::vector<std::string> args) {
    // The program and its root go before the caller's arguments, in the order listed.
    args.insert(args.begin(), {MAKE_TEST_LANGUAGE, "--root", root.path()});
    return test::runProgram(args, root.path());
}

TEST(MakeTestLanguage, WritesAFolderWhoseLinesSayWhatTheyAre) {
    test::TempDeviceRoot root;
    // Deliberately not a WAV, so any rewriting of this cue would show in its content.
    root.writeFile("FlashDisk/Vondrel/Sounds/pyk.wav", "kept");
    root.writeFile("FlashDisk/TTS-DATA/Acapela_voices/Ania.voice", "name=Ania\n");
    ASSERT_EQ(0, run(root, {"--test-voice", "--long", "7"}).status);

    const auto messages = deviceLines(root.readFile(kPolish + "system_comments.vdl"));
    // Fatal, because the lines below index up to 999.
    ASSERT_EQ(1000u, messages.size());
    EXPECT_EQ("0\tm0.", messages[0]);
    EXPECT_EQ("134\tm134.", messages[134]);
    EXPECT_EQ("999\tm999.", messages[999]);
    // --long 7 replaces the usual "m7." with 100 letters: three alphabets of 26 and the first 22
    // letters of a fourth.
    EXPECT_EQ(std::string("7\t") + "abcdefghijklmnopqrstuvwxyz" + "abcdefghijklmnopqrstuvwxyz" +
                  "abcdefghijklmnopqrstuvwxyz" + "abcdefghijklmnopqrstuv",
              messages[7]);
    const auto menu = deviceLines(root.readFile(kPolish + "sheduler_menu.vdl"));
    ASSERT_EQ(30u, menu.size());
    EXPECT_EQ("0\tsheduler_menu 0.", menu[0]);
    EXPECT_EQ("29\tsheduler_menu 29.", menu[29]);
    for (const std::string& line : deviceLines(root.readFile(kPolish + "spelling.vdl")))
        EXPECT_NE(std::string::npos, line.find('=')) << line;
    EXPECT_FALSE(deviceLines(root.readFile(kPolish + "Pomoc/main_menu_help.txt")).empty());

    shell::MenuTexts texts;
    // The loader is given a device path with backslashes, as the shell would use, not a host path.
    EXPECT_TRUE(shell::loadMenuFiles(texts, u"\\FlashDisk\\Vondrel\\Languages\\Polish\\"));

    // Each chord's dots give back its code: dot d is bit d of the chord mask's dot order.
    const uint8_t dotBits[8] = {0x04, 0x02, 0x01, 0x08, 0x40, 0x20, 0x80, 0x10};
    const std::string table = root.readFile(kPolish + "braille_table.vdl");
    int records = 0;
    for (std::size_t at = table.find('#'); at != std::string::npos; at = table.find('#', at + 1)) {
        // A record is '#', four hex digits and then the dot numbers, so the dots start at at + 5.
        // For #0007 the dots 1, 2 and 3 give 0x04 + 0x02 + 0x01 = 7.
        const int code = std::stoi(table.substr(at + 1, 4), nullptr, 16);
        int mask = 0;
        // Stops at the first character outside 1 to 8, or at the end of the table.
        for (std::size_t i = at + 5; i < table.size() && table[i] >= '1' && table[i] <= '8'; ++i)
            mask |= dotBits[table[i] - '1'];
        EXPECT_EQ(code, mask) << table.substr(at, 12);
        ++records;
    }
    // Eight dots have 2^8 - 1 = 255 combinations with at least one dot.
    EXPECT_EQ(255, records);

    EXPECT_EQ("kept", root.readFile("FlashDisk/Vondrel/Sounds/pyk.wav"));
    int cues = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(root.host("FlashDisk/Vondrel/Sounds"))) {
        // Skipped because its planted content would not parse as a WAV.
        if (entry.path().filename() == "pyk.wav")
            continue;
        platform::WavContents wav;
        ASSERT_TRUE(platform::parseWav(test::readHostFile(entry.path()), wav)) << entry.path();
        // A tenth of the bytes per second, so the check holds for whatever format the cue
        // declares.
        EXPECT_EQ(wav.format.averageBytesPerSecond / 10, wav.dataBytes) << "100 ms";
        ++cues;
    }
    EXPECT_EQ(12, cues);

    EXPECT_NE(std::string::npos,
              root.readFile("FlashDisk/TTS-DATA/Acapela_voices/Test.voice").find("engine=test"));
    // With --test-voice a voice already installed is set aside by renaming, not deleted.
    EXPECT_FALSE(root.exists("FlashDisk/TTS-DATA/Acapela_voices/Ania.voice"));
    EXPECT_TRUE(root.exists("FlashDisk/TTS-DATA/Acapela_voices/Ania.voice.off"));
}

TEST(MakeTestLanguage, ExitCodes) {
    test::TempDeviceRoot root;
    EXPECT_EQ(0, run(root, {"--help"}).status);
    EXPECT_NE(std::string::npos, run(root, {"--help"}).out.find("usage: make-test-language"));
    // The messages end at 999, so 1000 is the first number out of range.
    EXPECT_EQ(2, run(root, {"--long", "1000"}).status);
    EXPECT_EQ(2, run(root, {"--long", "x"}).status);
    EXPECT_EQ(2, run(root, {"extra"}).status);
    // Has to come before the file planted below, which takes the place of the folder's parent.
    EXPECT_FALSE(root.exists(kPolish)) << "bad usage writes nothing";
    // A file where the language folder should be: nothing can be written.
    root.writeFile("FlashDisk/Vondrel/Languages", "not a folder");
    // The arguments are valid here, so the failure to write gives 1, not the 2 of bad usage.
    EXPECT_EQ(1, run(root, {}).status);
}

}  // namespace
