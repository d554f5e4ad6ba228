// Application kit: the shell's applications may include this header.
// A count said with its unit in the Polish form the count takes, from the language's message
// lines; the units the device says, each once. Speaking the words is left to the callers.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The three forms a Polish noun takes after a number.
enum class PluralForm {
    One,   // 1
    Few,   // 2-4, and above 20 when the last digit is 2, 3 or 4 (22, 104; never 12-14)
    Many,  // 0, 5-21, 25-31, 112...
};

// The form `count` asks of its unit (a negative count as its magnitude).
PluralForm polishPluralForm(int64_t count);

// Message lines of one unit in one grammatical case.
struct CountUnit {
    int one;   // said alone for 1, the number in words with it ("jedna minuta")
    int few;   // after 2-4 ("minuty")
    int many;  // after 0 and 5 and more ("minut")
    // The line said for a final two of a feminine unit ("dwie"; never for 12): the voice reads
    // "2" as the masculine "dwa". 0 for a unit whose two is read as the number.
    int two = 0;
};

constexpr int kFeminineTwoMessage = 567;

// Nominative (a duration said as it is).
constexpr CountUnit kHoursUnit{197, 198, 199, kFeminineTwoMessage};
constexpr CountUnit kMinutesUnit{200, 201, 202, kFeminineTwoMessage};
constexpr CountUnit kSecondsUnit{203, 204, 205, kFeminineTwoMessage};
constexpr CountUnit kHundredthsUnit{896, 897, 128, kFeminineTwoMessage};
constexpr CountUnit kBytesUnit{900, 901, 165};
constexpr CountUnit kKilobytesUnit{902, 903, 164};
constexpr CountUnit kMegabytesUnit{904, 905, 163};
constexpr CountUnit kGigabytesUnit{906, 907, 162};
constexpr CountUnit kMillivoltsUnit{908, 909, 123};
// Accusative, after "na" ("ustawiony na jedną minutę") or "znaleziono" ("jedną sieć").
constexpr CountUnit kHoursAccusativeUnit{898, 198, 199, kFeminineTwoMessage};
constexpr CountUnit kMinutesAccusativeUnit{899, 201, 202, kFeminineTwoMessage};
constexpr CountUnit kNetworksFoundUnit{910, 646, 646, kFeminineTwoMessage};
// Genitive, after "z" ("strona 3 z 10 stron", "z jednej strony").
constexpr CountUnit kHeadingsOfUnit{913, 233, 233};
constexpr CountUnit kPagesOfUnit{914, 234, 234};
constexpr CountUnit kPhrasesOfUnit{915, 235, 235};

// The line of `unit` that `count` takes.
int unitMessage(int64_t count, const CountUnit& unit);

// The count and its unit as they are to be said: for 1 the unit's `one` line alone; else the
// number and the unit's line, a final two of a feminine unit said by its `two` line ("20 dwie
// minuty"). Lines are taken as stored (a final full stop stays). A missing `one` or `few` line
// gives the number and the `many` line; a missing `many` line the words missingLineWords gives.
// Takes no shared buffer: any thread may call it.
std::u16string countWords(int64_t count, const CountUnit& unit);

}  // namespace shell
