// shell-harness music on a generated test root: Braille music headers and notes as the tone
// synthesiser is asked to play them, and a key that ends a melody.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/text_lines.h"

namespace {

// One run's arguments, options first and the music text last, with the "note" lines it must print.
// Such a line holds an index in semitones (multiples of 12 are C), the length in milliseconds, and
// 1 when a dot follows the note.
struct NotesCase {
    std::vector<std::string> args;
    const char* notes;
};

class ShellMusic : public ::testing::Test {
protected:
    test::HarnessRun run(const std::vector<std::string>& args, const std::string& keys = "") {
        std::vector<std::string> all = {"music"};
        all.insert(all.end(), args.begin(), args.end());
        return test::runHarness(device, SHELL_HARNESS, all, keys);
    }

    // Each case's run prints the header, its notes and "music 0".
    template <std::size_t N>
    void expectNotes(const std::string& header, const NotesCase (&cases)[N]) {
        // The text must stay the last argument, since the trace takes it from there. A failed
        // status check returns from this helper, so the remaining cases are not run.
        for (const NotesCase& c : cases) {
            SCOPED_TRACE(c.args.back());
            const test::HarnessRun r = run(c.args);
            ASSERT_EQ(r.program.status, 0) << r.program.err;
            EXPECT_EQ(r.program.out, header + c.notes + "music 0\n");
        }
    }

    // GoogleTest builds a new fixture for each test, so the generated root is shared only by the
    // runs inside one test.
    const test::TestDevice device;
};

// The measure is in equal units: #d/ is 4 beats of 8, so 32, and #f( is 6 of 4, so 24. The tempo
// counts quarters a minute: #abj is 120, and 4 * 60000 / 120 gives 2000 ms; #bjj is 200 and gives
// 1200. The values 14 and 500 leave the default of 2000. Sharps and flats are semitones above C,
// so 0,5 means C and F. Without a measure sign closed by a line end, music stays 0.
TEST_F(ShellMusic, HeadersGiveMeasureTempoAndKeySignature) {
    const struct {
        const char* text;
        const char* header;
    } kCases[] = {
        {"#d/\\r\\n", "header measure=32 whole=2000 sharps= flats= music=1"},
        {"#c/\\r\\n", "header measure=24 whole=2000 sharps= flats= music=1"},
        {"#f(\\r\\n", "header measure=24 whole=2000 sharps= flats= music=1"},
        {"#f)\\r\\n", "header measure=24 whole=2000 sharps= flats= music=1"},
        {"ćć #d/\\r\\n", "header measure=32 whole=2000 sharps=0,5 flats= music=1"},
        {"#dł #d/\\r\\n", "header measure=32 whole=2000 sharps= flats=2,4,9,11 music=1"},
        {"ń=#abj\\r\\n", "header measure=0 whole=2000 sharps= flats= music=0"},
        {"ń=#bjj\\r\\n", "header measure=0 whole=1200 sharps= flats= music=0"},
        {"#d/ ń=#ad\\r\\n", "header measure=32 whole=2000 sharps= flats= music=1"},
        {"#d/ ń=#ejj\\r\\n", "header measure=32 whole=2000 sharps= flats= music=1"},
        {"#d", "header measure=0 whole=2000 sharps= flats= music=0"},
        {"#d/", "header measure=0 whole=2000 sharps= flats= music=0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const test::HarnessRun r = run({c.text});
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_EQ(r.program.out, std::string(c.header) + "\nmusic 0\n");
    }
}

// Positions for --from and --note count from 0 with each \r and \n as one character: in the first
// text ń is 5, so --from 6 starts at ę. Lengths depend on the measure: y and z together are
// sixteenths of 125 ms, but each alone between spaces fills its measure with 2000 ms. A $ raises
// only the next note, so i goes from 21 to 33 while d stays 24.
TEST_F(ShellMusic, NotesOctavesAccidentalsAndLengths) {
    const std::string header = "header measure=32 whole=2000 sharps= flats= music=1\n";
    const NotesCase kCases[] = {
        {{"#d/\\r\\nńęw"}, "note 12 500 0\nnote 14 500 0\nnote 11 500 0\n"},
        {{"#d/\\r\\nid"}, "note 21 250 0\nnote 24 250 0\n"},
        {{"#d/\\r\\n$id"}, "note 33 250 0\nnote 24 250 0\n"},
        {{"#d/\\r\\n$ćj"}, "note 36 250 0\n"},
        {{"#d/\\r\\nyz "}, "note 12 125 0\nnote 14 125 0\n"},
        {{"#d/\\r\\ny z\\r\\n"}, "note 12 2000 0\nnote 14 2000 0\n"},
        {{"#d/\\r\\ni."}, "note 21 250 1\n"},
        {{"#d/\\r\\nx"}, "note 36 250 0\n"},
        {{"--from", "6", "#d/\\r\\nńęw"}, "note 14 500 0\nnote 11 500 0\n"},
        {{"--note", "6", "#d/\\r\\nid"}, "note 24 250 0\n"},
        {{"--note", "5", "#d/\\r\\ny z"}, "note 12 125 0\n"},
    };
    expectNotes(header, kCases);
}

// The key signature ł flattens B, index 23, to 22, and a ć before the note overrides it with 24.
// That sign holds for the second j as well and lapses at the space, where 22 returns. With --note
// 9 the j is played alone, yet it must still find the ć earlier in its measure.
TEST_F(ShellMusic, KeySignatureAndSignsInTheMeasure) {
    const std::string header = "header measure=32 whole=2000 sharps= flats=11 music=1\n";
    const NotesCase kCases[] = {
        {{"ł #d/\\r\\nćj"}, "note 24 250 0\n"},
        {{"--note", "8", "ł #d/\\r\\nćj"}, "note 24 250 0\n"},
        {{"ł #d/\\r\\nj"}, "note 22 250 0\n"},
        {{"--note", "7", "ł #d/\\r\\nj"}, "note 22 250 0\n"},
        {{"ł #d/\\r\\nćjj j"}, "note 24 250 0\nnote 24 250 0\nnote 22 250 0\n"},
        {{"--note", "9", "ł #d/\\r\\nćjj j"}, "note 24 250 0\n"},
        {{"--note", "11", "ł #d/\\r\\nćjj j"}, "note 22 250 0\n"},
    };
    expectNotes(header, kCases);
}

TEST_F(ShellMusic, BadTextsPlayNothingOutOfRange) {
    // The fastest tempo, so 5000 sixteenths pass quickly.
    std::string many = "ń=#dii #d/\\r\\n";
    for (int i = 0; i < 5000; ++i)
        many += "ć$y";
    const char* kTexts[] = {"#", "ć", "#d/\\r\\nćłą", "#d/\\r\\n$$|", "$ćj$ćj", many.c_str()};
    for (const char* text : kTexts) {
        // Cut to 20 bytes so that the long generated text does not flood a failure message.
        SCOPED_TRACE(std::string(text).substr(0, 20));
        const test::HarnessRun r = run({text});
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        for (const std::string& line : test::lines(r.program.out)) {
            // The header and the closing "music" line carry no index, so they are skipped.
            if (line.rfind("note ", 0) != 0)
                continue;
            // Offset 5 is just past "note "; stoi stops at the space before the length.
            const int index = std::stoi(line.substr(5));
            EXPECT_TRUE(index >= 0 && index <= 36) << line;
        }
    }
    // Bad music still exits with 0, but a --note value that is no number is a usage error and
    // exits with 2.
    EXPECT_EQ(run({"--note", "x", "abc"}).program.status, 2);
}

TEST_F(ShellMusic, AKeyEndsTheMelody) {
    // Each y stands alone in its measure, so it lasts 2000 ms. The closing 120 is the code of 'x',
    // where a melody played to its end gives 0.
    const test::HarnessRun r =
        run({"#d/\\r\\ny y y y "}, "wait 3000\npress " + test::chordKeys('x') + "\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // The key comes 3 s of device time after the start-up, during the second 2 s note: the
    // melody ends there, with the key's result, and no third note is asked for.
    EXPECT_EQ(r.program.out,
              "header measure=32 whole=2000 sharps= flats= music=1\nnote 12 2000 0\nnote 12 2000 "
              "0\nmusic 120\n");
}

TEST(ShellMusicNames, NotesSignsAndMarksAreNamedRestsAreNot) {
    const test::TestDevice device{{.testVoice = true}};
    const test::HarnessRun r =
        test::runHarness(device, SHELL_HARNESS, {"music", "--names", "dńżć(|)$x#/a"}, "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    std::vector<std::string> named;
    // Signs without a name add nothing to the list: 12 characters give 10 entries, with none for x
    // and a. Both d and ń start with m470 because both are C; their second message differs with
    // the length.
    for (const std::string& text : r.spoken)
        if (!text.empty())
            named.push_back(text);
    const std::vector<std::string> expected = {"m470. m480.", "m470. m479.", "m472. m481.", "m457.",
                                               "m468.",       "m462.",       "m468.",       "m464.",
                                               "m460.",       "m467."};
    EXPECT_EQ(named, expected);
}

}  // namespace
