// make-sounds: every cue written, the same bytes on every run, the format and length limits the
// device relies on, and a bad recipe or an unwritable folder failing the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tools/make-sounds/sound_recipes.h"

namespace {

namespace fs = std::filesystem;

// The make-sounds program is run into two folders and its WAV files compared byte for byte, then
// the recipe code it shares is called in-process to check lengths, levels and rejected recipes.
// le32 reads header fields as little-endian words at the fixed offsets of a 44-byte header, so the
// caller must first make sure that at + 3 lies inside the bytes.
uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    // The highest byte goes in first and is shifted up by the rest: 22 56 00 00 gives 0x5622, or
    // 22050. Without the unsigned cast a byte of 0x80 or more would be sign-extended and spoil the
    // upper bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(MakeSounds, WritesEveryCueTheSameOnEveryRun) {
    test::TempDeviceRoot first, second;
    ASSERT_EQ(0, test::runProgram({MAKE_SOUNDS, first.path()}, second.path()).status);
    ASSERT_EQ(0, test::runProgram({MAKE_SOUNDS, second.path()}, first.path()).status);
    const auto& recipes = sounds::cueRecipes();
    // Adding or removing a cue means changing this count too.
    EXPECT_EQ(47u, recipes.size());
    for (const sounds::Recipe& recipe : recipes) {
        const std::string name = std::string(recipe.name) + ".wav";
        const std::string bytes = first.readFile(name);
        // Fatal, because the header reads below go up to byte 43.
        ASSERT_GT(bytes.size(), 44u) << name;
        EXPECT_EQ(bytes, second.readFile(name)) << name;
        EXPECT_EQ("RIFF", bytes.substr(0, 4)) << name;
        // One word at offset 20 holds two 16-bit fields: the format in its low half and the
        // channel count in its high half.
        EXPECT_EQ(1u, le32(bytes, 20) & 0xFFFF) << name;        // PCM
        EXPECT_EQ(1u, le32(bytes, 20) >> 16) << name;           // mono
        EXPECT_EQ(22050u, le32(bytes, 24)) << name;             // rate
        // The bit depth sits at offset 34, the high half of the word at 32.
        EXPECT_EQ(16u, le32(bytes, 32) >> 16) << name;          // bits
        EXPECT_EQ(bytes.size() - 44, le32(bytes, 40)) << name;  // data size
    }
    // The names the device looks for, Polish letters in UTF-8.
    EXPECT_TRUE(first.exists("gong_początku.wav"));
    EXPECT_TRUE(first.exists("błąd_wiersza.wav"));
    EXPECT_TRUE(first.exists("przełączanie.wav"));
}

TEST(MakeSounds, CuesKeepTheirLengthsAndLevels) {
    // An unknown name returns 0, which would pass the upper limits below, so it is reported as a
    // failure here.
    const auto samplesOf = [](const char* name) {
        for (const sounds::Recipe& recipe : sounds::cueRecipes())
            if (std::string(recipe.name) == name)
                return sounds::render(recipe).size();
        ADD_FAILURE() << name;
        return std::size_t{0};
    };
    // 149 ms: the metronome subtracts that much from each beat's wait.
    EXPECT_EQ(3286u, samplesOf("21"));
    // 149 ms at 22050 Hz is 3285.45 samples, so 3286 is the next whole one.
    EXPECT_EQ(3286u, samplesOf("22"));
    // At most 60 ms, or 1323 samples. Multiplying before dividing keeps the integer result exact.
    for (const char* tick : {"pyk", "zegar1", "zegar2"})
        EXPECT_LE(samplesOf(tick), 22050u * 60 / 1000) << tick;
    for (const char* prompt :
         {"bookmark", "highlight", "parameter_max", "parameter_min", "parameter_default"})
        EXPECT_LE(samplesOf(prompt), 22050u * 200 / 1000) << prompt;
    EXPECT_LE(samplesOf("olm"), 22050u * 1500 / 1000);
    // An empty string is checkCue's way of saying that the cue passes.
    for (const sounds::Recipe& recipe : sounds::cueRecipes())
        EXPECT_EQ("", sounds::checkCue(recipe, sounds::render(recipe))) << recipe.name;
}

TEST(MakeSounds, BadRecipesAndUnwritableFoldersFail) {
    const struct {
        const char* label;
        sounds::Recipe recipe;
        // A part of the expected message, so its remaining wording may change.
        const char* reason;
    } cases[] = {
        {"silent", {"hush", {{440, 440, 50, 0.0}}}, "silent"},
        {"too loud", {"loud", {{440, 440, 50, 0.9}}}, "-3 dBFS"},
        {"too long", {"long", {{440, 440, 300, 0.5}}, 0, 200}, "longer than 200 ms"},
        {"no parts", {"empty", {}}, "no sound parts"},
        {"above the band", {"high", {{12000, 12000, 50, 0.5}}}, "bad frequency"},
    };
    // Even the recipe without parts goes through render first, so render has to cope with an empty
    // list. The 12000 Hz case lies above 11025 Hz, half the sample rate.
    for (const auto& c : cases) {
        const std::string reason = sounds::checkCue(c.recipe, sounds::render(c.recipe));
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.label << ": " << reason;
    }
    test::TempDeviceRoot scratch;
    // Exit status 1 means the output could not be written. The missing argument below is bad usage
    // and gives 2.
    EXPECT_EQ(
        1, test::runProgram({MAKE_SOUNDS, scratch.host("missing/folder")}, scratch.path()).status);
    EXPECT_EQ(2, test::runProgram({MAKE_SOUNDS}, scratch.path()).status);
}

}  // namespace
