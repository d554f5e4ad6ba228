// The colour table's arithmetic and text lines.

#include "shell/tools/colour_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace shell {

namespace {

// Room for "OLM", a label of up to 7 characters and its full stop: 3 + 7 + 1.
constexpr std::size_t kFirstWordLimit = 11;

// The line feed is missing because lines are already cut at it; the carriage return is here so
// that CR LF endings read like plain LF ones.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void skipBlanks(std::string_view line, std::size_t& at) {
    while (at < line.size() && isBlank(line[at]))
        ++at;
}

// A number as scanf's %f reads one, with '.' whatever the locale.
bool readNumber(std::string_view line, std::size_t& at, float& value) {
    skipBlanks(line, at);
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
    // from_chars refuses a leading plus sign, which scanf accepts.
    if (first != last && *first == '+')
        ++first;
    std::from_chars_result result = std::from_chars(first, last, value);
    // from_chars leaves the value untouched when it is out of range. It becomes 0 and the rest of
    // the word is skipped, so the line still counts as a record and the later ones keep their line
    // numbers.
    if (result.ec == std::errc::result_out_of_range) {
        while (result.ptr != last && !isBlank(*result.ptr))
            ++result.ptr;
        value = 0;
    } else if (result.ec != std::errc()) {
        return false;
    }
    at = static_cast<std::size_t>(result.ptr - line.data());
    return true;
}

bool readRecord(std::string_view line, ColourRecord& record) {
    std::size_t at = 0;
    skipBlanks(line, at);
    std::size_t word = 0;
    // Characters past the eleventh are not skipped: they are left for the first number, as with a
    // scanf width.
    while (at < line.size() && !isBlank(line[at]) && word < kFirstWordLimit) {
        ++at;
        ++word;
    }
    if (word == 0)
        return false;
    // Each number starts where the one before stopped, so the order is that of the file. A missing
    // one fails the line; text after the fourth is ignored.
    return readNumber(line, at, record.red) && readNumber(line, at, record.green) &&
           readNumber(line, at, record.blue) && readNumber(line, at, record.brightness);
}

// Pads on the left only; a longer text is never cut.
void padTo(std::string& text, int width) {
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
}

// Whole number, then two decimals, rounded as printf rounds (to nearest, ties to even).
std::string fixedText(float value, int decimals, int width) {
    // The value becomes a whole count of its smallest printed unit: 33.5 with two decimals is 3350
    // hundredths.
    const double scale = decimals == 2 ? 100.0 : 1.0;
    double scaled = std::nearbyint(static_cast<double>(value) * scale);
    // A value read from a damaged file may not fit the whole-number arithmetic: written as
    // printf writes it ("inf", "nan", all its digits), it still reads back as itself.
    if (!(std::fabs(scaled) < 1e18)) {
        // Enough for the largest float in fixed form: 39 digits, a sign, the point and two
        // decimals.
        char digits[64];
        const std::to_chars_result written =
            std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                          std::chars_format::fixed, decimals);
        std::string text(digits, written.ec == std::errc() ? written.ptr : digits);
        padTo(text, width);
        return text;
    }
    // The sign is set aside so that division and remainder work on a positive count.
    const bool negative = scaled < 0;
    scaled = std::fabs(scaled);
    const long long units = static_cast<long long>(scaled);
    // 1205 hundredths split into 12 and 5; the two digits are added separately, so the result is
    // "12.05" and not "12.5".
    std::string text = std::to_string(decimals == 2 ? units / 100 : units);
    if (decimals == 2) {
        const long long cents = units % 100;
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    if (negative && units != 0)
        text.insert(text.begin(), '-');
    padTo(text, width);
    return text;
}

std::string valuesText(const ColourRecord& record) {
    return shareText(record.red) + "\t" + shareText(record.green) + "\t" + shareText(record.blue) +
           "\t" + brightnessText(record.brightness);
}

}  // namespace

ColourRecord colourOf(float red, float green, float blue, bool* dark) {
    const float sum = red + green + blue;
    // Written as a negation so that a NaN sum counts as dark too; this also keeps the division
    // below from dividing by zero.
    if (dark)
        *dark = !(sum > 0);
    if (!(sum > 0))
        return {};
    // Each share is rounded on its own, so the three need not add up to 100: channels 50, 50, 50
    // give 33, 33, 33 and brightness 50.
    auto share = [sum](float channel) {
        return static_cast<float>(static_cast<int>(channel / sum * 100 + 0.5f));
    };
    return {share(red), share(green), share(blue), sum / 3};
}

float shareDistance(const ColourRecord& a, const ColourRecord& b) {
    const float r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return std::sqrt(r * r + g * g + bl * bl);
}

int nearestColour(const ColourTable& table, int count, const ColourRecord& measured,
                  int tolerance) {
    // Keeps the index inside the array whatever the caller passes; table.count is not consulted
    // here.
    count = std::min(count, kMaxColours);
    if (count < 1 || !(measured.brightness > 0))
        return kNoColour;
    struct Candidate {
        int index;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < count; ++i) {
        const float distance = shareDistance(table.records[static_cast<std::size_t>(i)], measured);
        // The limit is strict. Different whole-number shares lie at least 1 apart, so at tolerance
        // 1 only identical whole shares pass.
        if (distance < static_cast<float>(tolerance))
            candidates.push_back({i, distance});
    }
    if (candidates.empty())
        return kNoColour;
    // A stable sort keeps table order among equal distances, which is what lets the earlier record
    // win.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    auto brightnessOf = [&table](int index) {
        return table.records[static_cast<std::size_t>(index)].brightness;
    };
    int chosen = candidates.front().index;
    const float nearest = brightnessOf(chosen);
    // The brightness gap is cut to a whole number before the comparison: for a nearest record of
    // brightness 100, a gap of 20.9 counts as 20 and keeps it, while 21 starts the search by
    // brightness.
    if (candidates.size() > 1 &&
        static_cast<int>(std::fabs(measured.brightness - nearest)) > 0.2f * nearest) {
        // The search runs from the farthest candidate and replaces only on a strictly smaller gap,
        // so equal brightness gaps go to the one farther away in shares.
        chosen = candidates.back().index;
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if (std::fabs(measured.brightness - brightnessOf(it->index)) <
                std::fabs(measured.brightness - brightnessOf(chosen)))
                chosen = it->index;
        }
    }
    // The allowed gap grows with the tolerance and is relative to the measured brightness: at
    // tolerance 3 and brightness 200 it is about 60. Only the chosen record is tested; when it
    // fails, no other candidate is tried.
    const float off = std::fabs(measured.brightness - brightnessOf(chosen));
    return off <= 0.1f * static_cast<float>(tolerance) * measured.brightness ? chosen : kNoColour;
}

std::string shareText(float share) {
    return fixedText(share, 2, 2);
}

std::string brightnessText(float brightness) {
    return fixedText(brightness, 0, 4);
}

std::string colourLine(const ColourRecord& record) {
    return "OLM0000\t" + valuesText(record) + "\r\n";
}

// The blank before the line feed does no harm on reading, because readRecord stops after the
// fourth number.
std::string factoryLine(std::string_view label, const ColourRecord& record) {
    return "OLM" + std::string(label) + "\t" + valuesText(record) + " \n";
}

int readColourTable(std::string_view text, ColourTable& table) {
    table.count = 0;
    std::size_t start = 0;
    while (table.count < kMaxColours && start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ColourRecord record;
        // Reading stops at the first bad line instead of skipping it: record N is named by line N,
        // so a skipped line would give the later records wrong names.
        if (!readRecord(text.substr(start, end - start), record))
            break;
        table.records[static_cast<std::size_t>(table.count++)] = record;
        // When the last line has no line feed this lands past the end, and the loop finishes.
        start = end + 1;
    }
    return table.count;
}

}  // namespace shell
