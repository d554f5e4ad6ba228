// shell-harness keys and app over a text book opened with --open on the image's book library:
// the book keys while no reader runs, bookmarks announced while reading passes them, the
// bookmark browser with its filters, notes and removals, the announcement settings and the
// bookmark lists. Bookmarks are made beforehand with fv-play, as a user's earlier session would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;
using test::press;
using test::presses;
using test::typed;

using test::kParameterFile;
constexpr char kPlayerSettings[] = "FlashDisk/Vondrel_parametry/Faroven.vdl";
constexpr char kBookFolder[] = "FlashDisk/Books/m381/[book.txt]/";  // message 381, cut
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kBookPath[] = "\\FlashDisk\\Books\\book.txt";
constexpr const char* kStart = test::kEverydayStart;

// Default codes of the key-map entries the scripts use.
constexpr uint16_t kMenu = 0x008E;
constexpr uint16_t kBack = 0x001A;
constexpr uint16_t kPrevious = 0x0082;
constexpr uint16_t kNext = 0x009E;
constexpr uint16_t kConfirm = 0x0005;
constexpr uint16_t kSelect = 0x0020;   // entry 73
constexpr uint16_t kRemove = 0x0004;   // entry 76
constexpr uint16_t kNote = 0x0057;     // entry 123
constexpr uint16_t kClip = 0x00D6;     // entry 124
constexpr uint16_t kFilter = 0x007A;   // entry 149
constexpr uint16_t kNewList = 0x000E;  // entry 150
constexpr uint16_t kYes = 0x0074;      // entry 159
constexpr uint16_t kMember = 0x00DF;   // entry 178
constexpr uint16_t kLast = 0x001F;     // entry 87: the line's end

// "w0 w1 w2 ..." cut to exactly `size` characters: every place in it is easy to tell.
std::string wordBook(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "w" + std::to_string(i) + " ";
    return text.substr(0, size);
}

// One say line of the transcript: its stream number and text.
struct Said {
    std::string stream;
    std::string text;
};

std::vector<Said> saids(const Texts& transcript) {
    std::vector<Said> out;
    for (const std::string& line : transcript) {
        const Texts fields = test::splitText(line, '\t');
        if (fields.size() >= 4 && fields[0] == "say") {
            std::string text = fields[3];
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
                text.resize(text.size() - 2);  // the transcript's escaped line end
            out.push_back({fields[1], text});
        }
    }
    return out;
}

class Book : public ::testing::Test {
protected:
    Book() {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
        device.root().makeFolder("FlashDisk/Books");
        device.root().writeFile("FlashDisk/Books/book.txt", wordBook(3000));
    }
    // Faroven.vdl: text playing, bookmarks announced or not, volumes 100, rewind steps first.
    void writePlayerSettings(bool announce) const {
        device.root().writeFile(kPlayerSettings, std::string("~\n~\n~\n0\n") +
                                                     (announce ? "1" : "0") +
                                                     "\n100\n0\n0\n100\n0\n0\n0\n0\n0\n0\n");
    }
    // Runs an fv-play script on the device, as an earlier reading session.
    void fvPlay(const std::string& script) const {
        const std::string folder = device.path() + "/.fvplay";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/script.txt") << script;
        const test::ScopedEnv root("VONDREL_ROOT", device.path());
        const test::ScopedEnv scale("VONDREL_TIME_SCALE", "20");
        const test::ProgramRun r =
            test::runProgram({FV_PLAY, "--recordings", "m381", folder + "/script.txt"}, folder);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    test::HarnessRun keys(const std::string& script) const {
        return test::runHarness(device, SHELL_HARNESS, {"keys", "--open", kBookPath},
                                kStart + script);
    }
    test::HarnessRun app(const std::string& row, const std::string& script) const {
        return test::runHarness(device, SHELL_HARNESS, {"app", "--open", kBookPath, row},
                                kStart + std::string("wait 3000\n") + script);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const { return device.root().exists(relative); }
    Texts errors(const std::string& word) const {
        return exists(kErrorLog) ? test::linesWith(file(kErrorLog), word) : Texts{};
    }

    const test::TestDevice device{{.imageBookLibrary = true, .testVoice = true}};
};

// A line of the book's own text ("w0 w1 ..."), as the reading voice says it.
bool isBookText(const std::string& text) {
    return text.size() > 1 && text[0] == 'w' && std::isdigit(static_cast<unsigned char>(text[1]));
}

// The stream that said the book's text, and what every other stream said, in order.
struct Streams {
    std::string reading;
    Texts system;  // everything said on another stream than the book's text
    std::vector<Said> all;
};

Streams streams(const test::HarnessRun& r) {
    Streams s;
    s.all = saids(r.transcript);
    for (const Said& said : s.all)
        if (isBookText(said.text) && s.reading.empty())
            s.reading = said.stream;
    for (const Said& said : s.all)
        if (said.stream != s.reading)
            s.system.push_back(said.text);
    return s;
}

// The index of the n-th (from 1) say line with this text on this stream; all.size() when none.
std::size_t indexOf(const std::vector<Said>& all, const std::string& text, int n = 1) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].text == text && --n == 0)
            return i;
    return all.size();
}

bool bookTextBetween(const std::vector<Said>& all, std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to && i < all.size(); ++i)
        if (isBookText(all[i].text))
            return true;
    return false;
}

Texts cues(const test::HarnessRun& r) {
    Texts names;
    for (const std::string& line : r.transcript)
        if (line.rfind("cue\t", 0) == 0)
            names.push_back(
                line.substr(line.rfind("\\\\") + 2, line.rfind('\t') - line.rfind("\\\\") - 2));
    return names;
}

constexpr uint16_t kMarker = 0x0041;  // no book key: the harness answers "m109. 65"
constexpr char kMarkerText[] = "m109. 65";

// The book keys while no reader runs: pause and resume, an item back at the start, the next
// mode and element, the reading volume at its limits and the reader entered and left.
TEST_F(Book, KeysWorkOnTheOpenBookOutsideTheReader) {
    writePlayerSettings(false);
    const test::HarnessRun r =
        keys("wait 500\n" + press(0x4000) + press(0x8000) + press(kMarker) + press(kMarker) +
             press(0x8000) + press(kMarker) + press(0x809E) + press(0x5000) + press(0x9000) +
             presses(0xC000, 9) + press(0x8082) + press(kBack) + press(kMarker) + "press power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    const Streams s = streams(r);
    ASSERT_FALSE(s.reading.empty()) << "the book's text is read";
    const std::string system = s.all.at(indexOf(s.all, "m134.")).stream;
    EXPECT_NE(system, s.reading);
    EXPECT_EQ(s.all.at(indexOf(s.all, "m221.")).stream, system) << "an item back at the start";

    const std::size_t paused = indexOf(s.all, kMarkerText);
    const std::size_t beforeResume = indexOf(s.all, kMarkerText, 2);
    const std::size_t afterResume = indexOf(s.all, kMarkerText, 3);
    ASSERT_LT(afterResume, s.all.size());
    EXPECT_FALSE(bookTextBetween(s.all, paused, beforeResume)) << "0x8000 paused the reading";
    EXPECT_TRUE(bookTextBetween(s.all, beforeResume, afterResume)) << "0x8000 resumed it";

    Texts volume;
    for (const Said& said : s.all)
        if (said.text.rfind("m45", 0) == 0) {
            EXPECT_EQ(said.stream, s.reading) << said.text;
            volume.push_back(said.text);
        }
    Texts expected = {"m454."};
    expected.insert(expected.end(), 8, "m453.");
    expected.push_back("m455.");
    EXPECT_EQ(volume, expected);
    EXPECT_TRUE(test::inOrder(s.system, {"m221.", "m259. 300", "m259. 1000"}))
        << ::testing::PrintToString(s.system);
    EXPECT_EQ(test::splitText(file(kParameterFile), ',').at(18), "10") << "the reading volume";
    EXPECT_EQ(errors("not built"), Texts{});
    EXPECT_EQ(r.program.out, "key 0x0041\nkey 0x0041\nkey 0x0041\nkey 0x0041\nkeys: 4 keys\n")
        << "the key loop went on after the reader, entered by its key and left by back";
}

// With the built-in voice alone, the prompts and the book share one voice and one output. Keys
// 2500 ms apart, each before the reading's sentence has ended: the answer to every key the
// shell answers is said, in order, whether the book was just paused, resumed or moved.
TEST(OneVoiceBook, EveryKeyIsAnsweredWhileTheBookReadsOnTheSameVoice) {
    const test::TestDevice device{{.imageBookLibrary = true}};
    device.root().makeFolder("FlashDisk/Books");
    device.root().writeFile("FlashDisk/Books/book.txt", wordBook(3000));
    std::string script = std::string(kStart) + "wait 500\n";
    for (const uint16_t key :
         {0x8000, 0x0033, 0x0033, 0x8000, 0x0033, 0x4000, 0x809E, 0x5000, 0x9000})
        script += press(key, 2500);
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"keys", "--open", kBookPath}, script + "press power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out, "key 0x0033\nkey 0x0033\nkey 0x0033\nkeys: 3 keys\n");
    const std::vector<Said> all = saids(r.transcript);
    ASSERT_LT(indexOf(all, "m134."), all.size());
    const std::string voice = all[indexOf(all, "m134.")].stream;
    Texts answers;
    for (const Said& said : all) {
        if (isBookText(said.text))
            EXPECT_EQ(said.stream, voice) << "one stream for the prompts and the book";
        else if (said.text.rfind("m13", 0) != 0)
            answers.push_back(said.text);
    }
    EXPECT_EQ(answers, (Texts{"m117. 51", "m117. 51", "m117. 51", "m221.", "m259. 300",
                              "m259. 1000", "m454."}));
    EXPECT_TRUE(bookTextBetween(all, indexOf(all, "m117. 51", 3), all.size()))
        << "the reading went on after the answers";
}

// Reading passes a bookmark at character 100, then a highlight from 300 to 500.
TEST_F(Book, ReadingAnnouncesTheBookmarksItPasses) {
    writePlayerSettings(true);
    fvPlay(
        "open \\FlashDisk\\Books\\book.txt\ntime 5000\npause\nbookmark\ntime 15000\nbookmark\n"
        "time 25000\nhilite\nbegin\npause\nclose\n");
    const test::HarnessRun r = keys("wait 60000\npress power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    const Streams s = streams(r);
    EXPECT_TRUE(test::inOrder(s.system, {"m283. 1 m232. 2", "m284. 2 m232. 2", "m313. 2 m232. 2"}))
        << ::testing::PrintToString(s.system);
    EXPECT_EQ(cues(r), (Texts{"bookmark.wav", "highlight.wav", "highlight.wav"}));
    EXPECT_TRUE(bookTextBetween(s.all, indexOf(s.all, "m313. 2 m232. 2"), s.all.size()))
        << "the reading went on";
}

class Bookmarks : public Book {
protected:
    Bookmarks() {
        writePlayerSettings(false);
        // Labelled "Ala" at 100, plain at 600, "Kot" at 1100 with a note.
        fvPlay(
            "open \\FlashDisk\\Books\\book.txt\ntime 5000\npause\nbookmark Ala\ntime 30000\n"
            "bookmark\ntime 55000\nbookmark Kot\nfv fv_setBookmarkNote #3 \"Notatka\"\nclose\n");
    }
    std::string bookmarkFile() const { return file(std::string(kBookFolder) + "book.txt.bmk"); }
};

TEST_F(Bookmarks, TheBrowserFiltersEditsAndRemoves) {
    const test::HarnessRun r =
        app("bookmarks", presses(kPrevious, 2) + presses(kNext, 3) + press(kFilter) +
                             presses(kPrevious, 2) + presses(kFilter, 4) + press(0x8000) +
                             presses(kPrevious, 2) + press(0x8000) + press(kNote) + typed("abc") +
                             press(kConfirm) + press(kNext) + press(kRemove) + press(kYes) +
                             press(kRemove) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out, "app: bookmarks 0\napp: 0 keys\n");
    const Texts expected = {
        "m379. m336.",
        "m283. 3 m232. 3",  // the filter, the nearest
        "m283. 2 m232. 3",
        "m283. 1 m232. 3",  // back to the first
        "m283. 2 m232. 3",
        "m283. 3 m232. 3",
        "m189.",  // on to the last, and past it
        "m379. m335.",
        "Kot",
        "Ala",
        "m188.",  // labels only: the second is skipped
        "m379. m320.",
        "Notatka",
        "m379. m331.",
        "m321.",  // notes; no clip
        "m379. m332.",
        "m321.",
        "m379. m336.",
        "m283. 3 m232. 3",  // no highlight; all again
        "m289. Notatka",    // 0x8000 on the third
        "m283. 2 m232. 3",
        "m283. 1 m232. 3",
        "m318.",  // 0x8000 on the first
        "m291. Ala",
        "a",
        "be",
        "ce",
        "m289. abc",  // its note typed
        "m283. 2 m232. 3",
        "m314. 2 m232. 3",
        "m171.",            // the second removed
        "m283. 2 m232. 2",  // the next one, renumbered
        "m314. Kot",
        "m269.",  // a removal not confirmed
    };
    EXPECT_EQ(streams(r).system, expected);
    const std::string bmk = bookmarkFile();
    EXPECT_NE(bmk.find("Ala#1\nabc\n"), std::string::npos) << bmk;
    EXPECT_NE(bmk.find("Kot#3\nNotatka\n"), std::string::npos) << bmk;
    EXPECT_EQ(bmk.find("-1 600"), std::string::npos) << "the second is gone: " << bmk;
}

// A note longer than the shell's 259-unit entry line is offered whole by the line reviewer (the
// note buffer holds 1024), edited at its end and accepted with the select key, as letters and
// digits take no blank.
TEST_F(Bookmarks, ALongNoteIsReviewedWholeEditedAndAcceptedWithTheSelectKey) {
    std::string note = "Notatka";
    for (int i = 0; note.size() < 600; ++i)
        note += " slowo" + std::to_string(i);
    fvPlay("open \\FlashDisk\\Books\\book.txt\nfv fv_setBookmarkNote #3 \"" + note + "\"\nclose\n");
    const test::HarnessRun r = app("bookmarks", press(kNote, 6000) + press(kLast) + typed("x") +
                                                    press(kSelect) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    const Texts system = streams(r).system;
    EXPECT_TRUE(test::inOrder(system, {"m283. 3 m232. 3", "m322. Kot", "m189."}))
        << testing::PrintToString(system);
    std::string offered;  // what was said between the question and the end message
    for (auto said = std::find(system.begin(), system.end(), "m322. Kot") + 1;
         said < system.end() && *said != "m189."; ++said)
        offered += *said + " ";
    // Beyond the 259th character: the reviewer offered the note whole (the key stopped it).
    EXPECT_NE(offered.find("slowo40"), std::string::npos) << offered;
    EXPECT_TRUE(std::any_of(system.begin(), system.end(), [](const std::string& s) {
        return s.rfind("m289. Notatka", 0) == 0;
    })) << testing::PrintToString(system);
    std::string stored = note + "x";  // the file keeps a blank as '~'
    std::replace(stored.begin(), stored.end(), ' ', '~');
    EXPECT_NE(bookmarkFile().find("Kot#3\n" + stored + "\n"), std::string::npos) << bookmarkFile();
}

TEST_F(Bookmarks, TheMenuChangesTheAnnouncedPartsAndTheFilter) {
    const test::HarnessRun r =
        app("bookmarks", press(kMenu) + press(kNext) + press(kSelect) + press(kNext) +
                             press(kConfirm) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(streams(r).system,
              (Texts{"m379. m336.", "m283. 3 m232. 3", "m338.", "m335. m340.", "m335. m339.",
                     "m336. m339.", "m336. m340.", "m379. m335.", "m189."}));
}

// Without sound coming in the browser names the bookmark, asks nothing, records nothing, says
// the clip was not made and goes on.
TEST_F(Bookmarks, AClipForABookmarkWithoutOneIsRecordedWithoutAQuestion) {
    const test::HarnessRun r = app("bookmarks", press(kClip) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(streams(r).system,
              (Texts{"m379. m336.", "m283. 3 m232. 3", "m295. Kot", "m269.", "m189."}));
    // The recorder runs, but with no sound coming in nothing is recorded: 269, no clip named.
    EXPECT_EQ(errors("not built"), Texts{});
    EXPECT_EQ(bookmarkFile().find(".wav"), std::string::npos) << "no clip named";
}

// With sound coming in the clip is recorded into the book's recordings folder, 298 said and
// the clip played in the WAV player; back there leaves the player only: the bookmark cue, then
// the browser takes the next key. The bookmark file names the clip.
TEST_F(Bookmarks, AClipIsRecordedPlayedAndNamedAndBackLeavesOnlyThePlayer) {
    std::string samples;
    for (int i = 0; i < 16000 * 30; ++i)
        samples += {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF)};
    device.root().writeFile(".in/source.wav",
                            platform::wavHeader(platform::WaveFormat::pcm(16000, 1, 16),
                                                static_cast<uint32_t>(samples.size())) +
                                samples);
    const std::string audio = device.root().host(".audio");
    const test::HarnessRun r =
        test::runHarness(device, SHELL_HARNESS,
                         {"--audio-in", device.root().host(".in/source.wav"), "--audio",
                          "wav:" + audio, "app", "--open", kBookPath, "bookmarks"},
                         kStart + std::string("wait 3000\n") + press(kClip, 5000) +
                             press(kBack, 8000) + press(kBack, 3000) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out.substr(0, r.program.out.find('\n')), "app: bookmarks 0");
    EXPECT_EQ(streams(r).system,
              (Texts{"m379. m336.", "m283. 3 m232. 3", "m295. Kot", "m298.", "m189."}));
    const Texts heardCues = cues(r);
    EXPECT_TRUE(test::inOrder(heardCues, {"dyktafon.wav", "pyk.wav", "bookmark.wav"}))
        << testing::PrintToString(heardCues);

    std::string clip;
    for (const auto& entry : std::filesystem::directory_iterator(device.root().host(kBookFolder)))
        if (entry.path().extension() == ".wav")
            clip = entry.path().filename().string();
    ASSERT_FALSE(clip.empty()) << "no clip in the book's recordings folder";
    EXPECT_NE(bookmarkFile().find(clip), std::string::npos) << bookmarkFile();
    const std::string data = file(kBookFolder + clip).substr(44);
    ASSERT_GT(data.size(), 32000u);
    EXPECT_TRUE(data == samples.substr(0, data.size())) << "the clip is not the sound that came in";
    EXPECT_GE(test::longestPlayedPrefix(audio, data, 16000, " stop"), data.size() / 2)
        << test::readHostFile(audio + "/audio-events.log");
}

TEST_F(Book, WithoutBookmarksEveryActionOnOneSaysThereIsNone) {
    writePlayerSettings(false);
    const test::HarnessRun r =
        app("bookmarks", press(kNext) + press(kPrevious) + press(0x8000) + press(kNote) +
                             press(kRemove) + press(kClip) + press(kConfirm));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out, "app: bookmarks 0\napp: 0 keys\n") << "confirm without one ends";
    EXPECT_EQ(streams(r).system, (Texts{"m379. m336.", "m321.", "m321.", "m321.", "m321.", "m321.",
                                        "m321.", "m321.", "m321."}));
}

TEST_F(Book, TheListBrowserCreatesAndSelectsAList) {
    writePlayerSettings(false);
    const test::HarnessRun r =
        app("bookmarklists",
            press(kNewList) + typed("Lista") + press(kConfirm) + press(kMember) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out, "app: bookmarklists 0\napp: 0 keys\n");
    EXPECT_EQ(streams(r).system, (Texts{"m321.", "m364.", "El", "i", "es", "te", "a", "m366. Lista",
                                        "Lista m368. 1 m232. 1", "m369. Lista m368. 1 m232. 1"}));
    EXPECT_EQ(file(std::string(kBookFolder) + "Lista.bmk-list").rfind("Lista\n", 0), 0u);
}

TEST_F(Book, ARefusedOpenEndsTheRun) {
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"app", "--open", "\\FlashDisk\\Books\\none.txt", "bookmarks"}, "");
    EXPECT_EQ(r.program.status, 1);
    EXPECT_EQ(r.program.out, "open: failed\n");
}

}  // namespace
