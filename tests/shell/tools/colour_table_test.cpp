// The colour table and names text: the factory colours each recognised as themselves, the
// nearest-colour rules, the file lines with '.' decimals, and the names text's edits.

#include "shell/tools/colour_table.h"

#include <gtest/gtest.h>

#include <VStrings>
#include <regex>
#include <set>
#include <string>

#include "shell/tools/colour_names.h"
#include "tools/make-colours/factory_colours.h"

namespace {

using namespace shell;

// Records keep the order of the list, so the index nearestColour returns is a position in the
// braces of the calling test. Nothing checks the length against the room in table.records, so this
// suits short lists only.
ColourTable tableOf(std::initializer_list<ColourRecord> records) {
    ColourTable table;
    for (const ColourRecord& record : records)
        table.records[static_cast<std::size_t>(table.count++)] = record;
    return table;
}

// Returns the lines without their endings. Text after the last ending is not returned but fails
// the check at the bottom: "a\nb" gives the one line "a", with start at 2 and the size 3. An empty
// text gives no lines and passes.
std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The step skips the whole ending, so with "\r\n" no stray '\n' is left at the front of the
    // next line.
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "the text ends with a line end";
    return lines;
}

TEST(FactoryColours, EveryColourMeasuredAtToleranceOneIsItself) {
    const auto& colours = colours::factoryColours();
    ASSERT_EQ(colours.size(), 503u);
    ColourTable table;
    // The loop below uses i both as an index into the colours and as the expected record number,
    // so the text has to hold every colour in the same order. A line lost here would shift all
    // later matches.
    ASSERT_EQ(readColourTable(colours::factoryListText(), table), 503);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto& c = colours[i];
        // The channels go through the same conversion as a live measurement, while the table was
        // read from text with shares cut to two decimals and a whole brightness. Tolerance 1 has
        // to absorb that rounding.
        const ColourRecord measured = colourOf(
            static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
        // Two factory colours too alike to tell apart after rounding would show up here, as the
        // other one's index would come back.
        EXPECT_EQ(nearestColour(table, table.count, measured, 1), static_cast<int>(i))
            << c.label << " " << c.name;
    }
    // Far darker than any of them, or no light at all: nothing at the widest tolerance.
    EXPECT_EQ(nearestColour(table, table.count, colourOf(3, 3, 3), 10), kNoColour);
    EXPECT_EQ(nearestColour(table, table.count, colourOf(0, 0, 0), 10), kNoColour);
    // The colour the tests teach is not among them.
    EXPECT_EQ(nearestColour(table, table.count, colourOf(3000, 200, 800), 1), kNoColour);
}

TEST(FactoryColours, FilesHold503LinesInTheirFormats) {
    const std::vector<std::string> list = linesOf(colours::factoryListText(), "\n");
    ASSERT_EQ(list.size(), 503u);
    // The brightness takes four characters, padded on the left with spaces, and a space follows
    // it. The dot after the label and the two decimals of each share are fixed.
    const std::regex line(
        R"(OLM(\d{4})\.\t\d{1,3}\.\d\d\t\d{1,3}\.\d\d\t\d{1,3}\.\d\d\t[ \d]{3}\d )");
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(list[i], match, line)) << list[i];
        // Labels count from 1 and the index from 0: the line at index 0 must be labelled 0001.
        EXPECT_EQ(std::stoi(match[1]), static_cast<int>(i) + 1);
    }
    const std::string bytes = colours::factoryNamesText();
    ASSERT_GE(bytes.size(), 2u);
    // These two bytes are the UTF-16 little-endian byte order mark. It is cut off before the
    // conversion, or the first line would not begin with '#' and would fail the pattern.
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::u16string units = utf16leToUtf16(bytes.substr(2));
    const std::vector<std::string> names = linesOf(utf16ToUtf8(units), "\r\n");
    ASSERT_EQ(names.size(), 503u);
    std::set<std::string> seen;
    // The greedy group gives back just the last full stop, so the name comes out without it. The
    // pattern runs over UTF-8 bytes, and .+ takes Polish letters of two bytes as well.
    const std::regex nameLine(R"(#(\d{4})\t(.+)\.)");
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(names[i], match, nameLine)) << names[i];
        EXPECT_EQ(std::stoi(match[1]), static_cast<int>(i) + 1);
        const std::string name = match[2];
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
        // The first letter is compared as a UTF-16 unit because ż and ś take two bytes in UTF-8,
        // where name[0] would be half a letter. The pattern has already ruled out an empty name.
        const char16_t first = utf8ToUtf16(name)[0];
        EXPECT_TRUE((first >= u'a' && first <= u'z') || first == u'ż' || first == u'ś') << name;
    }
    EXPECT_TRUE(seen.count("ciemnoczerwony") && seen.count("jasnoszary"));
}

TEST(ColourMatch, BrightnessToleranceDistanceAndOrder) {
    // The shares are percentages of the channel sum, 500 of 1000 being 50, and the brightness is
    // the mean of the three, 1000 / 3.
    const ColourRecord measured = colourOf(500, 300, 200);  // 50 30 20, brightness 333
    ASSERT_FLOAT_EQ(measured.red, 50);
    ASSERT_NEAR(measured.brightness, 333.33, 0.01);
    // The measured brightness of 333.33 allows a difference of 33.3 at t=1 and 66.7 at t=2. A
    // record at 290 is 43.3 off, so it fails the first and passes the second; one at 304 is 29.3
    // off and passes at once. The second record in those cases has the right brightness but
    // distant shares, so it must not step in. In "brightness decides" 900 is out of reach, and
    // 340, with share distance 1, wins.
    struct Case {
        const char* what;
        ColourTable table;
        int tolerance;
        int expected;
    } cases[] = {
        // Equal shares, brightness off by more than 0.1 x t of the measured one: not named.
        {"off by 13% at t=1", tableOf({{50, 30, 20, 290}, {10, 10, 80, 333}}), 1, kNoColour},
        {"off by 13% at t=2", tableOf({{50, 30, 20, 290}, {10, 10, 80, 333}}), 2, 0},
        {"off by 9% at t=1", tableOf({{50, 30, 20, 304}, {10, 10, 80, 333}}), 1, 0},
        {"share distance 1 is not below 1", tableOf({{51, 30, 20, 333}}), 1, kNoColour},
        {"share distance 1 is below 2", tableOf({{51, 30, 20, 333}}), 2, 0},
        {"equal distances: the earlier", tableOf({{51, 30, 20, 333}, {49, 30, 20, 333}}), 2, 0},
        {"the nearer wins", tableOf({{52, 30, 20, 333}, {51, 29, 20, 333}}), 3, 1},
        // The nearest is far off in brightness: the candidate closest in brightness instead.
        {"brightness decides", tableOf({{50, 30, 20, 900}, {51, 30, 20, 340}}), 2, 1},
        {"no records", tableOf({}), 9, kNoColour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestColour(c.table, c.table.count, measured, c.tolerance), c.expected)
            << c.what;
    bool dark = false;
    const ColourRecord none = colourOf(0, 0, 0, &dark);
    EXPECT_TRUE(dark);
    // The record equals the measurement in every field, yet a dark measurement matches nothing,
    // even at tolerance 10.
    EXPECT_EQ(nearestColour(tableOf({{0, 0, 0, 0}}), 1, none, 10), kNoColour);
}

TEST(ColourLines, WrittenAndReadWithPointDecimals) {
    // The channels add up to 4000, which gives shares of 75, 5 and 20 and a brightness of 1333.33,
    // written as 1333.
    const ColourRecord taught = colourOf(3000, 200, 800);
    EXPECT_EQ(colourLine(taught), "OLM0000\t75.00\t5.00\t20.00\t1333\r\n");
    // The factory layout differs from the taught one: its brightness is padded to four places and
    // followed by a space, and the line ends in a bare "\n". The reader below has to take both.
    EXPECT_EQ(factoryLine("0001.", {33, 33, 33, 512}), "OLM0001.\t33.00\t33.00\t33.00\t 512 \n");
    EXPECT_EQ(factoryLine("", {}), "OLM\t0.00\t0.00\t0.00\t   0 \n");
    EXPECT_EQ(brightnessText(2.5f), "   2");  // ties to even, as printf rounds
    EXPECT_EQ(shareText(100), "100.00");

    ColourTable table;
    EXPECT_EQ(readColourTable("OLM0001.\t50.00\t30.00\t20.00\t 333 \n"
                              "OLM0000\t75.00\t5.00\t20.00\t1333\r\n"
                              "OLM0000\t1\t2\t3\n"  // four fields: reading stops here
                              "OLM0000\t1\t2\t3\t4\r\n",
                              table),
              2);
    EXPECT_FLOAT_EQ(table.records[1].brightness, 1333);
    EXPECT_FLOAT_EQ(table.records[1].green, 5);
    // A first word longer than 11 characters leaves its rest to be read as a number.
    EXPECT_EQ(readColourTable("OLM000000001x\t1\t2\t3\t4\n", table), 0);
    // More lines than the table has room for: the reader must stop at kMaxColours and not write
    // past the last record.
    std::string many;
    for (int i = 0; i < 700; ++i)
        many += "OLM0000\t1.00\t2.00\t97.00\t 100\r\n";
    EXPECT_EQ(readColourTable(many, table), kMaxColours);
}

TEST(ColourNames, LabelsAreTakenAfterEachHash) {
    const std::u16string withBom = u"\xFEFF#0001\tczerwony.\r\n#0002\tzielony.\r\n#LONGLABEL9\tx.";
    EXPECT_EQ(factoryLabel(withBom, 0), u"0001");
    EXPECT_EQ(factoryLabel(withBom, 1), u"0002");
    EXPECT_EQ(factoryLabel(withBom, 2), u"LONGLAB");  // cut to 7
    EXPECT_EQ(factoryLabel(withBom, 3), std::nullopt);
    // The index counts hashes from 0, so the result is the same without a byte order mark.
    EXPECT_EQ(factoryLabel(u"#0001\tczerwony.\r\n#0002\tx.", 1), u"0002");
    EXPECT_EQ(factoryLabel(u"#0001\tczerwony.\r\n", 0), u"0001");
    EXPECT_EQ(factoryLabel(u"czerwony.", 0), std::nullopt);
}

TEST(ColourNames, TaughtLinesAreAddedOnALineOfTheirOwnAndRemovedWhole) {
    EXPECT_EQ(withTaughtName(u"\xFEFF#0001\tczerwony.\r\n", u"fiolet"),
              u"\xFEFF#0001\tczerwony.\r\n#0000\tfiolet.\r\n");
    EXPECT_EQ(withTaughtName(u"\xFEFF#0001\tczerwony.", u"fiolet"),
              u"\xFEFF#0001\tczerwony.\r\n#0000\tfiolet.\r\n");
    // An empty text gets neither a byte order mark nor a blank line in front.
    EXPECT_EQ(withTaughtName(u"", u"fiolet"), u"#0000\tfiolet.\r\n");

    const std::u16string text = u"a.\r\nb.\r\nc.\r\n";
    EXPECT_EQ(withoutLine(text, 1), u"a.\r\nc.\r\n");
    EXPECT_EQ(withoutLine(text, 2), u"a.\r\nb.\r\n");
    EXPECT_EQ(withoutLine(u"a.\r\nb.", 1), u"a.\r\n");  // the last line goes back to its start
    // The text ends with a line end, so its lines are 0 to 2. Index 3, the empty piece behind the
    // last ending, is no line and nothing is removed.
    EXPECT_EQ(withoutLine(text, 3), text);
    EXPECT_EQ(withoutLine(text, 9), text);
    // The name starts after the tab and keeps its full stop. A line that does not exist gives an
    // empty text, as below.
    EXPECT_EQ(nameOnLine(u"\xFEFF#0001\tczerwony.\r\n#0000\tfiolet.\r\n", 1), u"fiolet.");
    EXPECT_EQ(nameOnLine(u"a.\r\n", 4), u"");
}

}  // namespace
