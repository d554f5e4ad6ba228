// The colour table: each known colour as its red, green and blue shares in percent and its
// brightness, the text lines of colors.ini and of the factory list, and the nearest-colour
// search. Plain data and text only, shared by the colour recognizer and make-colours.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace shell {

constexpr int kMaxColours = 600;
constexpr int kFactoryColours = 503;
constexpr int kNoColour = 600;  // matchColour's "no match"

struct ColourRecord {
    float red = 0, green = 0, blue = 0;  // shares in percent, whole numbers
    float brightness = 0;                // the channels' mean
};

struct ColourTable {
    std::array<ColourRecord, kMaxColours> records{};
    int count = 0;
};

// The record of averaged channel values: each share made whole (+0.5, truncated). A dark
// reading (the channels sum to 0 or less) gives zeros and `dark` set.
ColourRecord colourOf(float red, float green, float blue, bool* dark = nullptr);

// Euclidean distance of two records' shares.
float shareDistance(const ColourRecord& a, const ColourRecord& b);

// The nearest of records 0..count-1 within `tolerance` (share distance below it) whose
// brightness is within 0.1 x tolerance of the measured one, else kNoColour. Equal distances go
// to the earlier record; when the nearest is far off in brightness (more than a fifth) the
// candidate closest in brightness is taken instead. A dark measurement matches nothing.
int nearestColour(const ColourTable& table, int count, const ColourRecord& measured, int tolerance);

// Lines of text, with '.' as the decimal point whatever the locale:
// colors.ini: "OLM0000" TAB red TAB green TAB blue TAB brightness CR LF ("%2.2f", "%4.0f").
std::string colourLine(const ColourRecord& record);
// The factory list: "OLM" label TAB red TAB green TAB blue TAB brightness " " LF; the label
// holds its full stop (an unlabelled line has none).
std::string factoryLine(std::string_view label, const ColourRecord& record);
std::string shareText(float share);            // "%2.2f"
std::string brightnessText(float brightness);  // "%4.0f"

// Reads records from the start of a colors.ini or factory text: a first word of at most 11
// characters and four numbers per line, until a line lacks them or the table is full. Returns
// the records read (also table.count).
int readColourTable(std::string_view text, ColourTable& table);

}  // namespace shell
