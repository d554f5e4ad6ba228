// The places application's actions: going to a place, finding one by letter and deleting one,
// with the delete's save checked at every power cut.

#include "shell/system/place_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/disk_space.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/places_fixture.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/power_cut_loop.h"

namespace {

using test::kPlacesFile;
using test::Places;
using test::recordBytes;
using test::setCurrent;
using test::text;

// The stored path is split after its last backslash into folder and file, and the place's name is
// returned. The table has 50 entries, so 50 is just past the end and -1 just before it, while 3 is
// a valid entry with nothing in it. All three give null.
TEST_F(Places, GoingToAPlaceSetsFolderAndFile) {
    loadThree();
    // Starts from a different folder and file, so both fields must really be replaced for the test
    // to pass.
    setCurrent(u"\\x\\", u"y");
    const char16_t* name = shell::goToPlace(2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text(name), u"Ania");
    const shell::Parameters& parameters = shell::shellState().parameters;
    EXPECT_EQ(text(parameters.currentFolder.data()), u"\\Nagrania\\");
    EXPECT_EQ(text(parameters.currentFileName.data()), u"ania.wav");
    EXPECT_EQ(shell::goToPlace(3), nullptr);
    EXPECT_EQ(shell::goToPlace(-1), nullptr);
    EXPECT_EQ(shell::goToPlace(50), nullptr);
    // A path without a backslash has no folder to go to, so the place is refused and the current
    // folder and file are left alone.
    root.writeFile(kPlacesFile, recordBytes(u"bez_folderu.txt", u"b"));
    shell::loadPlaces();
    EXPECT_EQ(shell::goToPlace(0), nullptr);
    EXPECT_EQ(text(parameters.currentFolder.data()), u"\\Nagrania\\");  // untouched
}

// The names are Ala, bajka and Ania. The search begins after the start entry and comes to the
// start entry last: 'a' from 0 finds 2, 'a' from 2 wraps to 0, and 'b' from 1 goes all the way
// round to 1 itself. A start of -1 lets entry 0 be looked at first.
TEST_F(Places, FindingByLetterWrapsAndIgnoresCase) {
    loadThree();
    struct Case {
        int letter;
        int start;
        int found;
    };
    const Case cases[] = {{'a', 0, 2}, {'a', 2, 0},  {'A', 0, 2}, {'B', 2, 1},
                          {'b', 1, 1}, {'z', 0, -1}, {'a', -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(shell::findPlaceByLetter(c.letter, c.start), c.found)
            << static_cast<char>(c.letter) << " from " << c.start;
}

TEST_F(Places, DeletingClosesTheGapAndSavesTheWholeTable) {
    loadThree();
    EXPECT_EQ(shell::deletePlace(0), 1);
    EXPECT_EQ(shell::usedPlaceCount(table()), 2);
    EXPECT_EQ(text(table()[0].name.data()), u"bajka");
    EXPECT_EQ(text(table()[1].name.data()), u"Ania");
    EXPECT_TRUE(table()[2].empty());
    const std::string bytes = root.readFile(kPlacesFile);
    // The file always holds all 50 records of 1,560 bytes, empty ones included, however few places
    // are used.
    EXPECT_EQ(bytes.size(), 78000u);
    EXPECT_EQ(
        bytes.substr(0, 2 * shell::kPlaceRecordBytes),
        recordBytes(u"\\Ksiazki\\b.txt", u"bajka") + recordBytes(u"\\Nagrania\\ania.wav", u"Ania"));
    // After the first delete only entries 0 and 1 are in use, so entry 2 is refused.
    EXPECT_EQ(shell::deletePlace(2), 0);  // no such place: nothing saved
}

TEST_F(Places, AFailedSaveKeepsTheOldFileAndSaysSo) {
    loadThree();
    const std::string old = root.readFile(kPlacesFile);
    // Made after the places are loaded, so the one line expected below can only come from the
    // delete.
    test::ErrorLogCapture errors;
    platform::sim::setFreeSpace(u"FlashDisk", 0);
    const int saved = shell::deletePlace(0);
    // The space limit is lifted before any check, because a failing ASSERT leaves the test at once
    // and would carry the full disk into later tests.
    platform::sim::clearFreeSpace();
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(root.readFile(kPlacesFile), old);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("moje_lokalizacje.vdl: not saved"), std::string::npos);
}

TEST_F(Places, APowerCutDuringADeleteLeavesTheOldOrTheNewTable) {
    loadThree();
    const std::string oldVersion = root.readFile(kPlacesFile);
    test::PowerCutLoop loop;
    // Each run loads the table again from the file that restoreOld put back. Otherwise the delete
    // would work on whatever table an earlier step left in memory.
    loop.run = test::forkedSave([] {
        shell::loadPlaces();
        return shell::deletePlace(1) == 1;
    });
    loop.restoreOld = [&] { root.writeFile(kPlacesFile, oldVersion); };
    loop.readBack = [&] { return test::readDeviceFile(shell::kPlacesFilePath); };
    loop.oldVersion = oldVersion;
    // The remaining two places close up and 48 zeroed records fill the table to 50, so a file cut
    // short or with stale bytes at its end matches neither version.
    loop.newVersion = recordBytes(u"\\Ksiazki\\ala.txt", u"Ala") +
                      recordBytes(u"\\Nagrania\\ania.wav", u"Ania") +
                      std::string(48 * shell::kPlaceRecordBytes, '\0');
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // At least one cut must have left the old table. Without this the test would also pass if no
    // cut ever came before the save took effect.
    EXPECT_GT(outcome.readOld, 0u);
}

}  // namespace
