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
        root.writeFile(test::kPlacesFile, c.bytes);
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
