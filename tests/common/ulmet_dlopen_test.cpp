// The library in a program of its own, started with VONDREL_ROOT and loaded by a plain dlopen:
// each verbosity level's logs byte for byte, the critical entry and its cue in the transcript.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

std::string runProbe(const test::TempDeviceRoot& root, int level) {
    const std::string command = "VONDREL_ROOT='" + root.path() + "' VONDREL_TRANSCRIPT='" +
                                root.host("transcript.txt") +
                                "' VONDREL_CLOCK='2024-01-01 09:05:07' '" + ULMET_DLOPEN_PROBE +
                                "' '" + REAL_ULMET + "' " + std::to_string(level);
    return std::to_string(std::system(command.c_str()));
}

TEST(UlmetInItsOwnProgram, EachLevelWritesItsPrintersByteForByte) {
    const std::string always = "ul_report_printf|ul_report_println|\n";
    struct Case {
        int level;
        std::string report;
    };
    const Case cases[] = {
        {-1, always},
        {0, always + "ul_log0_printf|ul_log0_println|\n"},
        {1, always + "ul_log0_printf|ul_log0_println|\nul_log1_printf|ul_log1_println|\n"},
        {2, always + "ul_log0_printf|ul_log0_println|\nul_log1_printf|ul_log1_println|\n"
                     "ul_log2_printf|ul_log2_println|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        test::TempDeviceRoot root;
        root.writeFile("FlashDisk/Vondrel/Sounds/exclam.wav", "RIFF");  // unreadable: no cue
        ASSERT_EQ(runProbe(root, c.level), "0");
        EXPECT_EQ(root.readFile("FlashDisk/Vondrel/Reports.log"), c.report);
        const std::string errors = root.readFile("FlashDisk/Vondrel/Errors.log");
        const std::string printed = "ul_error_printf|ul_error_println|\n";
        ASSERT_EQ(errors.rfind(printed, 0), 0u) << errors;
        // The clock runs on from its setting, so only the stamp's start is certain.
        EXPECT_EQ(errors.substr(printed.size(), 18), "2024-01-01 09:05:0");
        EXPECT_EQ(errors.substr(printed.size() + 19),
                  " - Critical Error: Not enough memory to allocate: 'p'!\n"
                  "Source file: \"f.c\", line: 10\n");
    }
}

TEST(UlmetInItsOwnProgram, AssertionCueReachesTheTranscript) {
    test::TempDeviceRoot root;
    // 10 ms of 8-bit silence: a real cue for the null sink.
    std::string wav = "RIFF";
    const uint32_t data = 80, riff = data + 36;
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    wav += le32(riff) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
           le32(8000) + std::string("\x01\x00\x08\x00", 4) + "data" + le32(data) +
           std::string(data, '\x80');
    root.writeFile("FlashDisk/Vondrel/Sounds/exclam.wav", wav);
    ASSERT_EQ(runProbe(root, 0), "0");
    const std::string transcript = root.readFile("transcript.txt");
    EXPECT_NE(transcript.find("cue\t"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("exclam.wav\tsync"), std::string::npos) << transcript;
}

}  // namespace
