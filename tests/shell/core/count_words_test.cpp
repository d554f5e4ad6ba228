// Counts said with their units, over the image's own Polish messages: every unit the device
// speaks at the counts where Polish changes form, and a language folder older than the forms.

#include <gtest/gtest.h>

#include <VStrings>
#include <string>
#include <vector>

#include "shell/core/count_words.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

// The shipped file itself and not a copy: changing a unit's line in it can make the expected texts
// below fail.
const std::string kMessages =
    std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages/Polish/system_comments.vdl";

using shell::CountUnit;
using shell::PluralForm;

// Puts the real Polish messages into the shell's shared state, where countWords finds its lines,
// and takes them out after each test.
class CountWords : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bytes = test::readHostFile(kMessages);
        // Guards the substr below, which throws if the text is shorter than its start position. A
        // fatal failure in SetUp also keeps the test body from running without messages.
        ASSERT_GT(bytes.size(), 2u) << kMessages;
        shell::shellState().menuTexts.systemComments =
            test::makeMessageText(utf16leToUtf16(bytes.substr(2)));  // past the byte-order mark
    }
    void TearDown() override { shell::shellState().menuTexts.systemComments.reset(); }
};

// Picked around the changes of form: 1 is singular, 2 and 4 take the second form, 5 the third. 11,
// 12 and 14 take the third in spite of their last digit, and so does 112. 22 returns to the second
// form, but 21 does not return to the singular.
constexpr int64_t kCounts[] = {0, 1, 2, 4, 5, 11, 12, 14, 21, 22, 25, 112};

struct UnitRow {
    const char* label;
    CountUnit unit;
    std::vector<std::string> said;  // one for each of kCounts
};

// Feminine units have their own word for two, so 2 is said "dwie godziny" and 22 is split into "20
// dwie godziny"; the masculine ones keep the digits, as in "22 bajty". The units after "of" change
// at 1 alone, and those after "na" differ from the plain ones just at 1.
TEST_F(CountWords, EveryUnitTakesItsFormAtTheCountsWherePolishChangesIt) {
    const std::vector<UnitRow> rows = {
        {"hours",
         shell::kHoursUnit,
         {"0 godzin", "jedna godzina", "dwie godziny", "4 godziny", "5 godzin", "11 godzin",
          "12 godzin", "14 godzin", "21 godzin", "20 dwie godziny", "25 godzin", "112 godzin"}},
        {"minutes",
         shell::kMinutesUnit,
         {"0 minut", "jedna minuta", "dwie minuty", "4 minuty", "5 minut", "11 minut", "12 minut",
          "14 minut", "21 minut", "20 dwie minuty", "25 minut", "112 minut"}},
        {"seconds",
         shell::kSecondsUnit,
         {"0 sekund", "jedna sekunda", "dwie sekundy", "4 sekundy", "5 sekund", "11 sekund",
          "12 sekund", "14 sekund", "21 sekund", "20 dwie sekundy", "25 sekund", "112 sekund"}},
        {"hundredths",
         shell::kHundredthsUnit,
         {"0 setnych", "jedna setna", "dwie setne", "4 setne", "5 setnych", "11 setnych",
          "12 setnych", "14 setnych", "21 setnych", "20 dwie setne", "25 setnych", "112 setnych"}},
        {"hours after na",
         shell::kHoursAccusativeUnit,
         {"0 godzin", "jedną godzinę", "dwie godziny", "4 godziny", "5 godzin", "11 godzin",
          "12 godzin", "14 godzin", "21 godzin", "20 dwie godziny", "25 godzin", "112 godzin"}},
        {"minutes after na",
         shell::kMinutesAccusativeUnit,
         {"0 minut", "jedną minutę", "dwie minuty", "4 minuty", "5 minut", "11 minut", "12 minut",
          "14 minut", "21 minut", "20 dwie minuty", "25 minut", "112 minut"}},
        {"bytes",
         shell::kBytesUnit,
         {"0 bajtów", "jeden bajt", "2 bajty", "4 bajty", "5 bajtów", "11 bajtów", "12 bajtów",
          "14 bajtów", "21 bajtów", "22 bajty", "25 bajtów", "112 bajtów"}},
        {"kilobytes",
         shell::kKilobytesUnit,
         {"0 kilobajtów", "jeden kilobajt", "2 kilobajty", "4 kilobajty", "5 kilobajtów",
          "11 kilobajtów", "12 kilobajtów", "14 kilobajtów", "21 kilobajtów", "22 kilobajty",
          "25 kilobajtów", "112 kilobajtów"}},
        {"megabytes",
         shell::kMegabytesUnit,
         {"0 megabajtów", "jeden megabajt", "2 megabajty", "4 megabajty", "5 megabajtów",
          "11 megabajtów", "12 megabajtów", "14 megabajtów", "21 megabajtów", "22 megabajty",
          "25 megabajtów", "112 megabajtów"}},
        {"gigabytes",
         shell::kGigabytesUnit,
         {"0 gigabajtów", "jeden gigabajt", "2 gigabajty", "4 gigabajty", "5 gigabajtów",
          "11 gigabajtów", "12 gigabajtów", "14 gigabajtów", "21 gigabajtów", "22 gigabajty",
          "25 gigabajtów", "112 gigabajtów"}},
        {"millivolts",
         shell::kMillivoltsUnit,
         {"0 miliwoltów", "jeden miliwolt", "2 miliwolty", "4 miliwolty", "5 miliwoltów",
          "11 miliwoltów", "12 miliwoltów", "14 miliwoltów", "21 miliwoltów", "22 miliwolty",
          "25 miliwoltów", "112 miliwoltów"}},
        {"networks found",
         shell::kNetworksFoundUnit,
         {"0 sieci.", "jedną sieć.", "dwie sieci.", "4 sieci.", "5 sieci.", "11 sieci.",
          "12 sieci.", "14 sieci.", "21 sieci.", "20 dwie sieci.", "25 sieci.", "112 sieci."}},
        {"of headings",
         shell::kHeadingsOfUnit,
         {"0 nagłówków.", "jednego nagłówka.", "2 nagłówków.", "4 nagłówków.", "5 nagłówków.",
          "11 nagłówków.", "12 nagłówków.", "14 nagłówków.", "21 nagłówków.", "22 nagłówków.",
          "25 nagłówków.", "112 nagłówków."}},
        {"of pages",
         shell::kPagesOfUnit,
         {"0 stron.", "jednej strony.", "2 stron.", "4 stron.", "5 stron.", "11 stron.",
          "12 stron.", "14 stron.", "21 stron.", "22 stron.", "25 stron.", "112 stron."}},
        {"of phrases",
         shell::kPhrasesOfUnit,
         {"0 fraz.", "jednej frazy.", "2 fraz.", "4 fraz.", "5 fraz.", "11 fraz.", "12 fraz.",
          "14 fraz.", "21 fraz.", "22 fraz.", "25 fraz.", "112 fraz."}},
    };
    for (const UnitRow& row : rows) {
        // Rows are matched to kCounts by position, so a row one text short would be read past its
        // end; ASSERT stops the test before that.
        ASSERT_EQ(row.said.size(), std::size(kCounts)) << row.label;
        for (std::size_t i = 0; i < std::size(kCounts); ++i)
            EXPECT_EQ(utf16ToUtf8(shell::countWords(kCounts[i], row.unit)), row.said[i])
                << row.label << " " << kCounts[i];
    }
}

// The singular belongs to 1 and -1 alone, so 101 and 1'000'001 take Many. Otherwise the last two
// digits decide: 104 ends in 04 and is Few, 1012 ends in 12 and is Many though its last digit is
// 2. The sign is ignored: -3 is Few like 3.
TEST_F(CountWords, FormsFollowTheLastTwoDigitsOfAnyCount) {
    const struct {
        int64_t count;
        PluralForm form;
    } cases[] = {{1, PluralForm::One},         {3, PluralForm::Few},    {13, PluralForm::Many},
                 {20, PluralForm::Many},       {23, PluralForm::Few},   {101, PluralForm::Many},
                 {104, PluralForm::Few},       {111, PluralForm::Many}, {1012, PluralForm::Many},
                 {1022, PluralForm::Few},      {-1, PluralForm::One},   {-3, PluralForm::Few},
                 {1'000'001, PluralForm::Many}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::polishPluralForm(c.count), c.form) << c.count;
    // The split takes 2 off the whole count, 102 = 100 + 2, and not just off its last two digits.
    // 1012 is a teen and is not split, and bytes are never split, so 2952 stays in one piece.
    EXPECT_EQ(utf16ToUtf8(shell::countWords(102, shell::kMinutesUnit)), "100 dwie minuty");
    EXPECT_EQ(utf16ToUtf8(shell::countWords(1012, shell::kMinutesUnit)), "1012 minut");
    EXPECT_EQ(utf16ToUtf8(shell::countWords(2952, shell::kBytesUnit)), "2952 bajty");
}

// A folder without the singular and 2-4 lines says the number and the plural it always had;
// one without even that says the line's number, never nothing.
TEST(CountWordsOlderFolder, MissingFormsFallBackToTheNumberAndThePlural) {
    shell::shellState().menuTexts.systemComments =
        test::makeMessageText(test::numberedMessages(600));
    EXPECT_EQ(utf16ToUtf8(shell::countWords(1, shell::kBytesUnit)), "1 m165.");
    EXPECT_EQ(utf16ToUtf8(shell::countWords(3, shell::kBytesUnit)), "3 m165.");
    EXPECT_EQ(utf16ToUtf8(shell::countWords(22, shell::kMinutesUnit)), "20 m567 m201.");
    // The singular line carries its own word for one, so no number is put before it; the fallback
    // for bytes above keeps the 1.
    EXPECT_EQ(utf16ToUtf8(shell::countWords(1, shell::kMinutesUnit)), "m200.");
    shell::shellState().menuTexts.systemComments = test::makeMessageText(u"0\tzero\r\n");
    EXPECT_EQ(utf16ToUtf8(shell::countWords(5, shell::kSecondsUnit)), "5 komunikat 205");
    // This test has no fixture to clean up after it, so it clears the shared messages itself.
    shell::shellState().menuTexts.systemComments.reset();
}

}  // namespace
