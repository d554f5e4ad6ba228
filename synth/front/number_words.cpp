// Numbers as Polish words: signs, leading zeros, groups of three with their scale words.
#include <cstring>
#include <string>

#include "synth/front/front_end.h"
#include "synth/front/letters.h"
#include "synth/front/polish_text.h"

namespace nvl {
namespace {

// Both limits count bytes already written, so a word begun below one may end beyond it; put makes
// the final check against the buffer.
constexpr int kGroupWordsLimit = 472;  // group words only while the output is shorter
constexpr int kWordLimit = 502;        // unit and scale words only while shorter
// Fifteen digits make five groups, as many as scales has rows; a sixth group would index past
// them.
constexpr int kMaxGroupedDigits = 15;  // longer numbers are read digit by digit

struct NumberWords {
    std::string units[10], teens[10], tens[10], hundreds[10];
    std::string scales[5][3];  // [scale][form]: exactly one, 2-4 (not 12-14), the rest
    std::string minus = "minus", plus = "plus";
    NumberWords() {
        const char* u[] = {"zero", "jeden", "dwa",    "trzy",  "cztery",
                           "pięć", "sześć", "siedem", "osiem", "dziewięć"};
        const char* n[] = {"dziesięć",    "jedenaście",    "dwanaście",  "trzynaście",
                           "czternaście", "piętnaście",    "szesnaście", "siedemnaście",
                           "osiemnaście", "dziewiętnaście"};
        const char* t[] = {"",
                           "",
                           "dwadzieścia",
                           "trzydzieści",
                           "czterdzieści",
                           "pięćdziesiąt",
                           "sześćdziesiąt",
                           "siedemdziesiąt",
                           "osiemdziesiąt",
                           "dziewięćdziesiąt"};
        const char* h[] = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                           "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};
        // Row k belongs to the group with k groups after it; row 0 is blank because the last group
        // takes no scale word.
        const char* s[][3] = {{"", "", ""},
                              {"tysiąc", "tysiące", "tysięcy"},
                              {"milion", "miliony", "milionów"},
                              {"miliard", "miliardy", "miliardów"},
                              {"bilion", "biliony", "bilionów"}};
        for (int i = 0; i < 10; ++i) {
            units[i] = cp1250(u[i]);
            teens[i] = cp1250(n[i]);
            tens[i] = cp1250(t[i]);
            hundreds[i] = cp1250(h[i]);
        }
        for (int i = 0; i < 5; ++i)
            for (int f = 0; f < 3; ++f)
                scales[i][f] = cp1250(s[i][f]);
    }
};

const NumberWords& words() {
    static const NumberWords table;
    return table;
}

// Appends a word and its space.
void put(char* out, int* length, const std::string& word) {
    // A word that does not fit with its space is dropped whole. The length never passes 511, which
    // leaves the last byte for the terminator.
    if (*length + static_cast<int>(word.size()) + 1 >= kTokenBuffer)
        return;
    std::memcpy(out + *length, word.data(), word.size());
    *length += static_cast<int>(word.size());
    out[(*length)++] = ' ';
}

// Polish agreement of the scale word with the group's value.
int scaleForm(int value) {
    if (value == 1)
        return 0;
    // 22 gives form 1, while 12 and 112 give form 2 because their tens digit is 1. 21 also gives
    // form 2, as only exactly 1 takes form 0.
    int last = value % 10, tens = value / 10 % 10;
    return (last >= 2 && last <= 4 && tens != 1) ? 1 : 2;
}

void putTwoDigits(char* out, int* length, int t, int u) {
    const NumberWords& w = words();
    if (t == 1) {
        put(out, length, w.teens[u]);
        return;
    }
    put(out, length, w.tens[t]);
    if (u > 0)
        put(out, length, w.units[u]);
}

void putGroup(char* out, int* length, const char* digits, int count, bool last) {
    const NumberWords& w = words();
    // Only the leading group can have one digit, and it comes here only when more groups follow,
    // so a scale word is sure to come: 1500 becomes "tysiąc pięćset".
    if (count == 1) {
        int d = digits[0] - '0';
        if (d >= 2)
            put(out, length, w.units[d]);  // a lone 1 is said by the scale word
        return;
    }
    int h = count == 3 ? digits[0] - '0' : 0;
    int t = digits[count - 2] - '0', u = digits[count - 1] - '0';
    if (h > 0)
        put(out, length, w.hundreds[h]);
    // A group of 001 before a scale word stays silent, so 2001000 is "dwa miliony tysiąc". The 1
    // is said after a hundred, as in 101000, and in the last group, as in 1001.
    if (t >= 1) {
        putTwoDigits(out, length, t, u);
    } else if (u > 0 && !(h == 0 && u == 1 && !last)) {
        put(out, length, w.units[u]);
    }
}

}  // namespace

int numberToWords(char* out, const char* digits) {
    int n = 0;
    const char* p = digits;
    const NumberWords& w = words();
    if (*p == '-') {
        put(out, &n, w.minus);
        ++p;
    }
    if (*p == '+') {
        put(out, &n, w.plus);
        ++p;
    }
    // Each leading zero is spoken while there is room; p moves on regardless, so the digits
    // counted below begin with a nonzero one.
    while (*p == '0') {
        if (n <= kWordLimit - 1)
            put(out, &n, w.units[0]);
        ++p;
    }
    int count = 0;
    while (isDigit(p[count]))
        ++count;
    // A single digit is read here because putGroup would leave a 1 unsaid. After "0" alone the
    // count is 0 and nothing is added.
    if (count == 1 || count > kMaxGroupedDigits) {
        for (int i = 0; i < count && n < kWordLimit; ++i)
            put(out, &n, w.units[p[i] - '0']);
    } else if (count > 1) {
        // Only the first group may be short: 2500 gives 2 groups and a first size of 1, so 2 is
        // read with scale 1 and then 500 with scale 0.
        int groups = (count + 2) / 3;
        int size = (count - 1) % 3 + 1;
        for (int k = groups - 1; k >= 0; --k) {
            int value = 0;
            for (int i = 0; i < size; ++i)
                value = value * 10 + (p[i] - '0');
            if (n < kGroupWordsLimit)
                putGroup(out, &n, p, size, k == 0);
            // A group of zeros says nothing, its scale word included: 1000000 is just "milion".
            if (value > 0 && k > 0 && n < kWordLimit)
                put(out, &n, w.scales[k][scaleForm(value)]);
            p += size;
            size = 3;
        }
    }
    out[n] = 0;
    return n;
}

int copyWordOrNumber(char* out, const char* token) {
    if (*token == '-' || *token == '+' || isDigit(*token))
        return numberToWords(out, token);
    int n = 0;
    // Stops at the first character that is neither a small letter nor a space, the terminator
    // included, and at 511 characters so that out[n] stays inside the buffer.
    while (n < kMaxToken && (isSmallLetter(token[n]) || token[n] == ' ')) {
        out[n] = token[n];
        ++n;
    }
    out[n] = 0;
    return n;
}

}  // namespace nvl
