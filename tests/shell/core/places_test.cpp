// Saved places: the file as the table lies in memory (full, short, damaged), adding, going to,
// finding by letter and deleting, and the delete's save checked at every power cut.

#include "shell/core/places.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/disk_space.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char kPlacesFile[] = "FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl";

// A record's bytes: path and name each padded with zeros to their fields.
std::string recordBytes(const std::u16string& path, const std::u16string& name) {
    std::string bytes;
    auto field = [&](const std::u16string& text, std::size_t units) {
        for (std::size_t i = 0; i < units; ++i) {
            const char16_t unit = i < text.size() ? text[i] : u'\0';
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
    };
    field(path, shell::kPlacePathUnits);
    field(name, shell::kPlaceNameUnits);
    return bytes;
}

std::u16string numbered(const char16_t* prefix, int i) {
    const std::string digits = std::to_string(i);
    return prefix + std::u16string(digits.begin(), digits.end());
}

std::u16string text(const char16_t* units) {
    return units;
}

void setCurrent(const std::u16string& folder, const std::u16string& file) {
    shell::Parameters& parameters = shell::shellState().parameters;
    parameters.currentFolder.fill(0);
    parameters.currentFileName.fill(0);
    std::copy(folder.begin(), folder.end(), parameters.currentFolder.begin());
    std::copy(file.begin(), file.end(), parameters.currentFileName.begin());
}

class Places : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Vondrel_parametry");
        shell::shellState().places = shell::PlaceState{};
    }
    // Places named Ala, bajka, Ania in the file and loaded.
    void loadThree() {
        root.writeFile(kPlacesFile, recordBytes(u"\\Ksiazki\\ala.txt", u"Ala") +
                                        recordBytes(u"\\Ksiazki\\b.txt", u"bajka") +
                                        recordBytes(u"\\Nagrania\\ania.wav", u"Ania"));
        shell::loadPlaces();
    }
    const shell::PlaceTable& table() { return shell::shellState().places.table; }

    test::TempDeviceRoot root;
};

TEST_F(Places, AFullTableIs78000BytesAndReadsBackWhole) {
    for (int i = 0; i < shell::kPlaceCount; ++i) {
        setCurrent(u"\\Ksiazki\\", numbered(u"k", i) + u".txt");
        ASSERT_EQ(shell::addPlace(), 1) << i;
    }
    setCurrent(u"\\Ksiazki\\", u"jeszcze.txt");
    EXPECT_EQ(shell::addPlace(), 0);  // full
    const std::string bytes = root.readFile(kPlacesFile);
    ASSERT_EQ(bytes.size(), 78000u);
    shell::shellState().places = shell::PlaceState{};
    shell::loadPlaces();
    EXPECT_EQ(shell::usedPlaceCount(table()), 50);
    EXPECT_EQ(text(table()[49].path.data()), u"\\Ksiazki\\k49.txt");
    EXPECT_EQ(text(table()[49].name.data()), u"k49.txt");
}

TEST_F(Places, ShortLongAndDamagedFilesFillOnlyWholeTerminatedRecords) {
    std::string full;
    for (int i = 0; i < 60; ++i)
        full += recordBytes(numbered(u"\\a\\", i), numbered(u"n", i));
    struct Case {
        std::string bytes;
        int used;
    };
    const std::string unterminated(shell::kPlaceRecordBytes, 'x');  // every unit 0x7878
    const Case cases[] = {
        {full.substr(0, 39000), 25},
        {full.substr(0, 39000 + 1559), 25},  // a partial last record is dropped
        {full, 50},                          // past 78000: the first 50
        {"", 0},
        {recordBytes(u"\\a\\x", u"x") + recordBytes(u"", u"") + recordBytes(u"\\a\\y", u"y"), 1},
        {unterminated, 1},
    };
    for (const Case& c : cases) {
        root.writeFile(kPlacesFile, c.bytes);
        shell::loadPlaces();
        EXPECT_EQ(shell::usedPlaceCount(table()), c.used) << c.bytes.size();
        for (const shell::PlaceRecord& record : table()) {
            EXPECT_EQ(record.path.back(), 0);
            EXPECT_EQ(record.name.back(), 0);
        }
    }
    ASSERT_TRUE(std::remove(root.host(kPlacesFile).c_str()) == 0);
    shell::loadPlaces();
    EXPECT_EQ(shell::usedPlaceCount(table()), 0);
}

TEST_F(Places, AddingTwiceOrWithoutAFileAddsNothing) {
    setCurrent(u"\\Ksiazki\\", u"");
    EXPECT_EQ(shell::addPlace(), 0);
    EXPECT_FALSE(root.exists(kPlacesFile));
    setCurrent(u"\\Ksiazki\\", u"Pan Tadeusz.txt");
    EXPECT_EQ(shell::addPlace(), 1);
    EXPECT_EQ(shell::addPlace(), 0);
    setCurrent(u"\\Ksiazki\\", u"pan tadeusz.txt");  // another spelling is another path
    EXPECT_EQ(shell::addPlace(), 1);
    EXPECT_EQ(shell::usedPlaceCount(table()), 2);
    EXPECT_EQ(shell::shellState().places.currentIndex, 1);
}

TEST_F(Places, GoingToAPlaceSetsFolderAndFile) {
    loadThree();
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
    root.writeFile(kPlacesFile, recordBytes(u"bez_folderu.txt", u"b"));
    shell::loadPlaces();
    EXPECT_EQ(shell::goToPlace(0), nullptr);
    EXPECT_EQ(text(parameters.currentFolder.data()), u"\\Nagrania\\");  // untouched
}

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
    EXPECT_EQ(bytes.size(), 78000u);
    EXPECT_EQ(
        bytes.substr(0, 2 * shell::kPlaceRecordBytes),
        recordBytes(u"\\Ksiazki\\b.txt", u"bajka") + recordBytes(u"\\Nagrania\\ania.wav", u"Ania"));
    EXPECT_EQ(shell::deletePlace(2), 0);  // no such place: nothing saved
}

TEST_F(Places, AFailedSaveKeepsTheOldFileAndSaysSo) {
    loadThree();
    const std::string old = root.readFile(kPlacesFile);
    test::ErrorLogCapture errors;
    platform::sim::setFreeSpace(u"FlashDisk", 0);
    const int saved = shell::deletePlace(0);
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
    loop.run = test::forkedSave([] {
        shell::loadPlaces();
        return shell::deletePlace(1) == 1;
    });
    loop.restoreOld = [&] { root.writeFile(kPlacesFile, oldVersion); };
    loop.readBack = [&] { return test::readDeviceFile(shell::kPlacesFilePath); };
    loop.oldVersion = oldVersion;
    loop.newVersion = recordBytes(u"\\Ksiazki\\ala.txt", u"Ala") +
                      recordBytes(u"\\Nagrania\\ania.wav", u"Ania") +
                      std::string(48 * shell::kPlaceRecordBytes, '\0');
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_GT(outcome.readOld, 0u);
}

}  // namespace
