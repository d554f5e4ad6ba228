// Saved places in the core: the file as the table lies in memory (full, short, damaged) and
// adding a place. Going to, finding and deleting are the places application's tests.

#include "shell/core/places.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/core/shell_state.h"
#include "tests/shell/core/places_fixture.h"

namespace {

using test::Places;
using test::recordBytes;
using test::setCurrent;
using test::text;

std::u16string numbered(const char16_t* prefix, int i) {
    const std::string digits = std::to_string(i);
    return prefix + std::u16string(digits.begin(), digits.end());
}

TEST_F(Places, AFullTableIs78000BytesAndReadsBackWhole) {
    for (int i = 0; i < shell::kPlaceCount; ++i) {
        setCurrent(u"\\Ksiazki\\", numbered(u"k", i) + u".txt");
        ASSERT_EQ(shell::addPlace(), 1) << i;
    }
    setCurrent(u"\\Ksiazki\\", u"jeszcze.txt");
    EXPECT_EQ(shell::addPlace(), 0);  // full
    const std::string bytes = root.readFile(test::kPlacesFile);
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
        bool whole;  // as the device writes it: a save writes over it without keeping it
    };
    const std::string unterminated(shell::kPlaceRecordBytes, 'x');  // every unit 0x7878
    const std::string gap =
        recordBytes(u"\\a\\x", u"x") + recordBytes(u"", u"") + recordBytes(u"\\a\\y", u"y");
    const Case cases[] = {
        {full.substr(0, 39000), 25, true},
        {full.substr(0, 39000 + 1559), 25, false},  // a partial last record is dropped
        {full, 50, false},                          // past 78000: the first 50
        {full.substr(0, 78000), 50, true},
        {"", 0, true},
        {gap + std::string(78000 - gap.size(), '\0'), 1, false},
        {unterminated, 1, false},
    };
    for (const Case& c : cases) {
        root.writeFile(test::kPlacesFile, c.bytes);
        shell::PlaceTable decoded;
        EXPECT_EQ(shell::decodePlaces(c.bytes, decoded), c.whole) << c.bytes.size();
        shell::loadPlaces();
        EXPECT_EQ(shell::usedPlaceCount(table()), c.used) << c.bytes.size();
        for (const shell::PlaceRecord& record : table()) {
            EXPECT_EQ(record.path.back(), 0);
            EXPECT_EQ(record.name.back(), 0);
        }
    }
    ASSERT_TRUE(std::remove(root.host(test::kPlacesFile).c_str()) == 0);
    shell::loadPlaces();
    EXPECT_EQ(shell::usedPlaceCount(table()), 0);
}

// A file the load could not read whole is kept beside it before the first save writes over it;
// one read whole is not.
TEST_F(Places, ASaveKeepsAFileNotReadWholeAsBad) {
    const std::string cut = recordBytes(u"\\a\\x", u"x") + "\x01";
    root.writeFile(test::kPlacesFile, cut);
    shell::loadPlaces();
    setCurrent(u"\\Ksiazki\\", u"Pan Tadeusz.txt");
    ASSERT_EQ(shell::addPlace(), 1);
    EXPECT_EQ(root.readFile(std::string(test::kPlacesFile) + ".bad"), cut);
    EXPECT_EQ(shell::usedPlaceCount(table()), 2);
    std::remove(root.host(std::string(test::kPlacesFile) + ".bad").c_str());
    setCurrent(u"\\Ksiazki\\", u"Lalka.txt");
    ASSERT_EQ(shell::addPlace(), 1);
    EXPECT_FALSE(root.exists(std::string(test::kPlacesFile) + ".bad"));
}

TEST_F(Places, AddingTwiceOrWithoutAFileAddsNothing) {
    setCurrent(u"\\Ksiazki\\", u"");
    EXPECT_EQ(shell::addPlace(), 0);
    EXPECT_FALSE(root.exists(test::kPlacesFile));
    setCurrent(u"\\Ksiazki\\", u"Pan Tadeusz.txt");
    EXPECT_EQ(shell::addPlace(), 1);
    EXPECT_EQ(shell::addPlace(), 0);
    setCurrent(u"\\Ksiazki\\", u"pan tadeusz.txt");  // another spelling is another path
    EXPECT_EQ(shell::addPlace(), 1);
    EXPECT_EQ(shell::usedPlaceCount(table()), 2);
    EXPECT_EQ(shell::shellState().places.currentIndex, 1);
}

}  // namespace
