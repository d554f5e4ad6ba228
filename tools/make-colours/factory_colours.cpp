// The factory palette: three families of greys, then 24 hues, each at four strengths of colour
// and five lightness steps. Lightness only scales the sensor values, so colours of one hue and
// strength share their shares and differ in brightness by more than half, which tells them apart.

#include "tools/make-colours/factory_colours.h"

#include <VStrings>
#include <array>
#include <cmath>
#include <cstdio>

#include "shell/tools/colour_table.h"

namespace colours {

namespace {

constexpr double kFullScale = 4095;

struct Grey {
    const char* name;
    double value;  // of full scale
};
constexpr Grey kNeutral[] = {{"czarny", 0.035},     {"antracytowy", 0.053}, {"grafitowy", 0.08},
                             {"ciemnoszary", 0.12}, {"szary", 0.18},        {"popielaty", 0.27},
                             {"jasnoszary", 0.4},   {"perłowy", 0.6},       {"biały", 0.9}};
constexpr double kTintedValues[] = {0.05, 0.075, 0.11, 0.17, 0.26, 0.4, 0.6};
constexpr const char* kTintedGreys[] = {"czarny", "grafitowy", "ciemnoszary",
                                        "szary",  "popielaty", "jasnoszary"};

constexpr const char* kHues[24] = {
    "czerwony",     "cynobrowy", "pomarańczowy", "złocisty",    "żółty",     "limonkowy",
    "żółtozielony", "trawiasty", "zielony",      "szmaragdowy", "miętowy",   "morski",
    "turkusowy",    "lazurowy",  "błękitny",     "chabrowy",    "niebieski", "szafirowy",
    "fioletowy",    "śliwkowy",  "purpurowy",    "amarantowy",  "malinowy",  "karminowy"};
// Strength of colour: the HSV saturation and the word before the name.
constexpr std::array<std::pair<double, const char*>, 4> kStrengths = {
    {{1.0, ""}, {0.8, "stonowany "}, {0.6, "przygaszony "}, {0.45, "szarawy "}}};
// Lightness: the HSV value and the prefix joined to the hue's word.
constexpr std::array<std::pair<double, const char*>, 5> kLightness = {
    {{0.12, "bardzo ciemno"}, {0.2, "ciemno"}, {0.33, ""}, {0.55, "jasno"}, {0.9, "bardzo jasno"}}};

int channel(double share) {
    return static_cast<int>(std::lround(share * kFullScale));
}

// HSV (hue in degrees) to the three channel fractions.
std::array<double, 3> hsv(double hue, double saturation, double value) {
    const double h = hue / 60;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
    }
}

std::vector<FactoryColour> makeColours() {
    std::vector<FactoryColour> list;
    auto add = [&list](const std::string& name, double r, double g, double b) {
        char label[8];
        std::snprintf(label, sizeof label, "%04zu", list.size() + 1);
        list.push_back({label, channel(r), channel(g), channel(b), name});
    };
    for (const Grey& grey : kNeutral)
        add(grey.name, grey.value, grey.value, grey.value);
    for (std::size_t i = 0; i < std::size(kTintedValues); ++i) {
        const double v = kTintedValues[i];
        const bool last = i + 1 == std::size(kTintedValues);
        add(last ? "kremowy" : std::string("ciepły ") + kTintedGreys[i], v, v * 0.93, v * 0.85);
    }
    for (std::size_t i = 0; i < std::size(kTintedValues); ++i) {
        const double v = kTintedValues[i];
        const bool last = i + 1 == std::size(kTintedValues);
        add(last ? "śnieżnobiały" : std::string("chłodny ") + kTintedGreys[i], v * 0.85, v * 0.93,
            v);
    }
    for (int hue = 0; hue < 24; ++hue) {
        for (const auto& [saturation, strength] : kStrengths) {
            for (const auto& [value, prefix] : kLightness) {
                const std::array<double, 3> rgb = hsv(hue * 15.0, saturation, value);
                add(std::string(strength) + prefix + kHues[hue], rgb[0], rgb[1], rgb[2]);
            }
        }
    }
    return list;
}

}  // namespace

const std::vector<FactoryColour>& factoryColours() {
    static const std::vector<FactoryColour> list = makeColours();
    return list;
}

std::string factoryListText() {
    std::string text;
    for (const FactoryColour& colour : factoryColours()) {
        const shell::ColourRecord record =
            shell::colourOf(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue));
        text += shell::factoryLine(colour.label + ".", record);
    }
    return text;
}

std::string factoryNamesText() {
    std::u16string text = u"\xFEFF";
    for (const FactoryColour& colour : factoryColours()) {
        const std::string line = "#" + colour.label + "\t" + colour.name + ".\r\n";
        text += utf8ToUtf16(line);
    }
    return utf16ToUtf16le(text);
}

}  // namespace colours
