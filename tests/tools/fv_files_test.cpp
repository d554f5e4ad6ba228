// fv-files as a program: its JSON for each command, its exit statuses, and saves refused on a
// full drive that leave the old files byte for byte and no temporary behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using nlohmann::json;

// The host spelling of the folder that the commands name as \FlashDisk\B\Zakładki; both must
// change together.
constexpr char kBookmarks[] = "FlashDisk/B/Zakładki";

// In a raw string \n and \t reach the program as JSON escapes. The set mixes the awkward cases: a
// null title, # inside names, a slash in a list title, a bookmark without label or note, and
// members out of order.
const char kSetJson[] = R"({
  "uniqueIdentifier": "b", "textTitle": "Pan Tadeusz", "audioTitle": null,
  "lastPosition": {"src": "s1.smil", "fragment": "a.mp3#1500", "itemIndex": 1500},
  "bookmarks": [
    {"uniqueIdentifier": "1", "label": "Rozdział #2", "note": "Linia 1\nLinia 2\tkoniec",
     "begin": {"src": "Część #2.mp3", "itemIndex": 100}},
    {"uniqueIdentifier": "2", "begin": {"src": "a.mp3", "itemIndex": 5}}],
  "lists": [{"title": "Moje/ulubione", "members": ["2", "1"]}],
  "removedLists": ["Stara.bmk-list"]
})";

class FvFiles : public ::testing::Test {
protected:
    FvFiles() { m_root.makeFolder(kBookmarks); }

    // Runs fv-files on the root, stdin from `input` when given.
    test::ProgramRun run(const std::string& arguments, const std::string& input = "") {
        // Written even when the input is empty, so the program reads an end of file instead of
        // waiting on the test's own stdin. It lies at the top of the root, outside the folders
        // whose names are compared.
        m_root.writeFile("input.json", input);
        std::string inputFile = m_root.host("input.json");
        // The arguments go into the shell line as they are, so callers put single quotes around
        // device paths to keep the backslashes. exec replaces the shell, and the status is then
        // the program's own.
        std::string command = std::string("exec '") + FV_FILES + "' --root '" + m_root.path() +
                              "' " + arguments + " < '" + inputFile + "'";
        return test::runProgram({"/bin/sh", "-c", command}, m_root.path());
    }

    static json parsed(const test::ProgramRun& run) {
        // Takes the first line, or the whole output when it has no newline. The last argument
        // turns parse exceptions off, so bad output gives a discarded value.
        return json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
    }

    // Every name in a host folder, the platform's hidden temporaries included.
    std::vector<std::string> hostNames(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_root.host(relative)))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare with a fixed list, where
        // capitals come before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDeviceRoot m_root;
};

TEST_F(FvFiles, BookmarksWriteThenShowGiveTheSameSet) {
    // This list is named in removedLists, so the write must delete it.
    m_root.writeFile(std::string(kBookmarks) + "/Stara.bmk-list", "Stara\n0\n");
    test::ProgramRun written =
        run("bookmarks write '\\FlashDisk\\B\\Zakładki' default.bmk", kSetJson);
    ASSERT_EQ(written.status, 0) << written.err;
    // The slash of the title Moje/ulubione cannot stand in a file name and becomes an underscore;
    // the title itself comes back with its slash below.
    EXPECT_EQ(hostNames(kBookmarks),
              (std::vector<std::string>{"Moje_ulubione.bmk-list", "default.bmk"}));

    test::ProgramRun shown = run("bookmarks show '\\FlashDisk\\B\\Zakładki' default.bmk");
    ASSERT_EQ(shown.status, 0) << shown.err;
    json set = parsed(shown);
    EXPECT_EQ(set["result"], 1);
    EXPECT_EQ(set["textTitle"], "Pan Tadeusz");
    EXPECT_EQ(set["audioTitle"], nullptr);
    EXPECT_EQ(set["lastPosition"]["fragment"], "a.mp3#1500");
    ASSERT_EQ(set["bookmarks"].size(), 2u);
    // The line break in the note survives, while the tab comes back as a space.
    EXPECT_EQ(set["bookmarks"][0]["note"], "Linia 1\nLinia 2 koniec");
    EXPECT_EQ(set["bookmarks"][0]["label"], "Rozdział #2");
    EXPECT_EQ(set["bookmarks"][0]["begin"]["src"], "Część #2.mp3");
    EXPECT_EQ(set["bookmarks"][1]["number"], 2);
    EXPECT_EQ(set["lists"], json::parse(R"([{"fileName": "Moje_ulubione.bmk-list",
        "title": "Moje/ulubione", "members": ["2", "1"]}])"));
}

// The old list already has the file name the new list would take, so a save that wrote anything
// before noticing the full drive would show in the comparisons below.
TEST_F(FvFiles, FullDriveRefusesEverySaveAndKeepsTheOldFiles) {
    const std::string oldSet = "stary\n~\n~\n-1 -1\n~\n~\n-1 -1\n0\n";
    const std::string oldList = "Moje/ulubione\n0\n";
    const std::string oldSettings = "~\n~\n~\n1\n0\n55\n0\n0\n100\n0\n0\n0\n0\n0\n0\n";
    m_root.writeFile(std::string(kBookmarks) + "/default.bmk", oldSet);
    m_root.writeFile(std::string(kBookmarks) + "/Moje_ulubione.bmk-list", oldList);
    m_root.writeFile("FlashDisk/Vondrel_parametry/Faroven.vdl", oldSettings);

    struct Row {
        const char* label;
        std::string arguments;
    };
    for (const Row& row :
         {Row{"bookmarks", "bookmarks write '\\FlashDisk\\B\\Zakładki' default.bmk"},
          Row{"settings",
              "settings write '\\FlashDisk\\Vondrel_parametry\\Faroven.vdl' "
              "audioVolume=70"}}) {
        // Both rows get the same JSON on stdin; the settings row carries its new value in the
        // arguments.
        test::ProgramRun refused = run("--free FlashDisk=0 " + row.arguments, kSetJson);
        EXPECT_EQ(refused.status, 1) << row.label;
        json out = parsed(refused);
        EXPECT_EQ(out["result"], 0) << row.label;
        // value() supplies an empty text when the key is absent, so a missing error fails the
        // check instead of throwing.
        EXPECT_NE(out.value("error", "").find("(112)"), std::string::npos)
            << row.label << ": " << refused.out;
    }
    EXPECT_EQ(m_root.readFile(std::string(kBookmarks) + "/default.bmk"), oldSet);
    EXPECT_EQ(m_root.readFile(std::string(kBookmarks) + "/Moje_ulubione.bmk-list"), oldList);
    EXPECT_EQ(m_root.readFile("FlashDisk/Vondrel_parametry/Faroven.vdl"), oldSettings);
    // Temporaries would be listed too, so equal names mean that none was left.
    EXPECT_EQ(hostNames(kBookmarks),
              (std::vector<std::string>{"Moje_ulubione.bmk-list", "default.bmk"}));
    EXPECT_EQ(hostNames("FlashDisk/Vondrel_parametry"), (std::vector<std::string>{"Faroven.vdl"}));
}

TEST_F(FvFiles, SettingsAndStampCommandsPrintTheirResults) {
    // With no settings file the command reports failure in both status and result, yet still
    // prints the defaults.
    test::ProgramRun missing = run("settings show '\\FlashDisk\\Vondrel_parametry\\Faroven.vdl'");
    EXPECT_EQ(missing.status, 1);
    json defaults = parsed(missing);
    EXPECT_EQ(defaults["result"], 0);
    EXPECT_EQ(defaults["audioVolume"], 100);
    EXPECT_EQ(defaults["audioPlayingMode"], 1);

    test::ProgramRun saved =
        run("settings write '\\FlashDisk\\Vondrel_parametry\\Faroven.vdl' "
            "'lastTextBook=\\FlashDisk\\Moje książki\\a.txt' textSpeed=50");
    ASSERT_EQ(saved.status, 0) << saved.err;
    // The space in the book's path is stored as ~, and the fields not named in the command get
    // their defaults.
    EXPECT_EQ(m_root.readFile("FlashDisk/Vondrel_parametry/Faroven.vdl"),
              "~\n~\n\\FlashDisk\\Moje~książki\\a.txt\n1\n0\n100\n0\n0\n100\n10\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(hostNames("FlashDisk/Vondrel_parametry"), (std::vector<std::string>{"Faroven.vdl"}));

    m_root.writeFile("FlashDisk/Books/B/ncc.html", std::string(77, 'n'));
    EXPECT_EQ(parsed(run("stamp write '\\FlashDisk\\Books\\B\\'")),
              json::parse(R"({"result": 1, "match": 1})"));
    // The second number equals the 77 bytes written to ncc.html above.
    EXPECT_EQ(m_root.readFile("FlashDisk/Books/B/VTemp/marka.vdl"), "0,77");
    EXPECT_EQ(parsed(run("stamp check '\\FlashDisk\\Books\\B\\ncc.html'"))["match"], 1);

    // Status 2 answers a command line that is not accepted, and 1 a proper command whose JSON
    // cannot be read.
    EXPECT_EQ(run("settings write F volume=1").status, 2);
    EXPECT_EQ(run("stamp").status, 2);
    EXPECT_EQ(run("bookmarks write '\\FlashDisk\\B' a.bmk", "{nie json").status, 1);
}

}  // namespace
