// The HID keyboard's key tables, one row a line: key code, usage id, modifiers.
//
// Sources: the USB HID Usage Tables, Keyboard/Keypad page (0x07) for the usage ids and the boot
// keyboard's modifier bits; the hosts' standard keyboard layouts "US" (English), "Polish
// (Programmers)" (Polish: the US layout, each Polish letter right Alt with its base letter),
// "Spanish (Spain)" and "Portuguese (Portugal)"; the Windows-1250 code page for the Polish
// letters' key codes, and Latin-1 for the Spanish and Portuguese letters outside ASCII.
// Characters a layout makes only with a dead key (^ ` ~ on the Iberian layouts, their accented
// vowels) have no row of their own; the keyboard adds the Spanish accent key itself.

#include "shell/connect/hid_key_table.h"

#include <initializer_list>

#include "shell/core/polish_letters.h"

namespace shell {

namespace {

struct Row {
    int code;
    uint8_t usage;
    uint8_t modifiers;
};

constexpr uint8_t S = kHidShift;
constexpr uint8_t AG = kHidRightAlt;
constexpr uint8_t SAG = kHidShift | kHidRightAlt;

// The keys every layout places alike: the new-line key, tab, space, letters and digits.
constexpr Row kCommonRows[] = {
    {5, 0x28, 0},   {9, 0x2B, 0},   {' ', 0x2C, 0}, {'a', 0x04, 0}, {'A', 0x04, S}, {'b', 0x05, 0},
    {'B', 0x05, S}, {'c', 0x06, 0}, {'C', 0x06, S}, {'d', 0x07, 0}, {'D', 0x07, S}, {'e', 0x08, 0},
    {'E', 0x08, S}, {'f', 0x09, 0}, {'F', 0x09, S}, {'g', 0x0A, 0}, {'G', 0x0A, S}, {'h', 0x0B, 0},
    {'H', 0x0B, S}, {'i', 0x0C, 0}, {'I', 0x0C, S}, {'j', 0x0D, 0}, {'J', 0x0D, S}, {'k', 0x0E, 0},
    {'K', 0x0E, S}, {'l', 0x0F, 0}, {'L', 0x0F, S}, {'m', 0x10, 0}, {'M', 0x10, S}, {'n', 0x11, 0},
    {'N', 0x11, S}, {'o', 0x12, 0}, {'O', 0x12, S}, {'p', 0x13, 0}, {'P', 0x13, S}, {'q', 0x14, 0},
    {'Q', 0x14, S}, {'r', 0x15, 0}, {'R', 0x15, S}, {'s', 0x16, 0}, {'S', 0x16, S}, {'t', 0x17, 0},
    {'T', 0x17, S}, {'u', 0x18, 0}, {'U', 0x18, S}, {'v', 0x19, 0}, {'V', 0x19, S}, {'w', 0x1A, 0},
    {'W', 0x1A, S}, {'x', 0x1B, 0}, {'X', 0x1B, S}, {'y', 0x1C, 0}, {'Y', 0x1C, S}, {'z', 0x1D, 0},
    {'Z', 0x1D, S}, {'1', 0x1E, 0}, {'2', 0x1F, 0}, {'3', 0x20, 0}, {'4', 0x21, 0}, {'5', 0x22, 0},
    {'6', 0x23, 0}, {'7', 0x24, 0}, {'8', 0x25, 0}, {'9', 0x26, 0}, {'0', 0x27, 0},
};

// US punctuation; the Polish programmer layout shares it.
constexpr Row kUsRows[] = {
    {'!', 0x1E, S}, {'@', 0x1F, S}, {'#', 0x20, S},  {'$', 0x21, S},  {'%', 0x22, S},
    {'^', 0x23, S}, {'&', 0x24, S}, {'*', 0x25, S},  {'(', 0x26, S},  {')', 0x27, S},
    {'-', 0x2D, 0}, {'_', 0x2D, S}, {'=', 0x2E, 0},  {'+', 0x2E, S},  {'[', 0x2F, 0},
    {'{', 0x2F, S}, {']', 0x30, 0}, {'}', 0x30, S},  {'\\', 0x31, 0}, {'|', 0x31, S},
    {';', 0x33, 0}, {':', 0x33, S}, {'\'', 0x34, 0}, {'"', 0x34, S},  {'`', 0x35, 0},
    {'~', 0x35, S}, {',', 0x36, 0}, {'<', 0x36, S},  {'.', 0x37, 0},  {'>', 0x37, S},
    {'/', 0x38, 0}, {'?', 0x38, S},
};

// The Polish letters by their Windows-1250 bytes: right Alt with the base letter.
constexpr Row kPolishRows[] = {
    {185, 0x04, AG},   // ą
    {165, 0x04, SAG},  // Ą
    {230, 0x06, AG},   // ć
    {198, 0x06, SAG},  // Ć
    {234, 0x08, AG},   // ę
    {202, 0x08, SAG},  // Ę
    {179, 0x0F, AG},   // ł
    {163, 0x0F, SAG},  // Ł
    {241, 0x11, AG},   // ń
    {209, 0x11, SAG},  // Ń
    {243, 0x12, AG},   // ó
    {211, 0x12, SAG},  // Ó
    {156, 0x16, AG},   // ś
    {140, 0x16, SAG},  // Ś
    {159, 0x1B, AG},   // ź
    {143, 0x1B, SAG},  // Ź
    {191, 0x1D, AG},   // ż
    {175, 0x1D, SAG},  // Ż
};

// The Spanish (Spain) and Portuguese (Portugal) layouts alike: shifted digits, punctuation.
constexpr Row kIberianRows[] = {
    {'!', 0x1E, S}, {'"', 0x1F, S}, {'$', 0x21, S}, {'%', 0x22, S}, {'&', 0x23, S},
    {'/', 0x24, S}, {'(', 0x25, S}, {')', 0x26, S}, {'=', 0x27, S}, {'\'', 0x2D, 0},
    {'?', 0x2D, S}, {',', 0x36, 0}, {';', 0x36, S}, {'.', 0x37, 0}, {':', 0x37, S},
    {'-', 0x38, 0}, {'_', 0x38, S}, {'<', 0x64, 0}, {'>', 0x64, S},
};

// Spanish (Spain): the rest of its punctuation, ñ, ç, and the vowels the keyboard sends after
// the accent key.
constexpr Row kSpanishRows[] = {
    {'|', 0x1E, AG},  {'@', 0x1F, AG}, {'#', 0x20, AG}, {161, 0x2E, 0},                   // ¡
    {191, 0x2E, S},                                                                       // ¿
    {'[', 0x2F, AG},  {'+', 0x30, 0},  {'*', 0x30, S},  {']', 0x30, AG}, {231, 0x31, 0},  // ç
    {199, 0x31, S},                                                                       // Ç
    {'}', 0x31, AG},  {241, 0x33, 0},                                                     // ñ
    {209, 0x33, S},                                                                       // Ñ
    {'{', 0x34, AG},  {186, 0x35, 0},                                                     // º
    {170, 0x35, S},                                                                       // ª
    {'\\', 0x35, AG}, {225, 0x04, 0},                                                     // á
    {193, 0x04, S},                                                                       // Á
    {233, 0x08, 0},                                                                       // é
    {201, 0x08, S},                                                                       // É
    {237, 0x0C, 0},                                                                       // í
    {205, 0x0C, S},                                                                       // Í
    {243, 0x12, 0},                                                                       // ó
    {211, 0x12, S},                                                                       // Ó
    {250, 0x18, 0},                                                                       // ú
    {218, 0x18, S},                                                                       // Ú
};

// Portuguese (Portugal): the rest of its punctuation.
constexpr Row kPortugueseRows[] = {
    {'@', 0x1F, AG}, {'#', 0x20, S},  {163, 0x20, AG},                                   // £
    {167, 0x21, AG},                                                                     // §
    {'{', 0x24, AG}, {'[', 0x25, AG}, {']', 0x26, AG}, {'}', 0x27, AG}, {171, 0x2E, 0},  // «
    {187, 0x2E, S},                                                                      // »
    {'+', 0x2F, 0},  {'*', 0x2F, S},  {231, 0x33, 0},                                    // ç
    {199, 0x33, S},                                                                      // Ç
    {186, 0x34, 0},                                                                      // º
    {170, 0x34, S},                                                                      // ª
    {'\\', 0x35, 0}, {'|', 0x35, S},
};

// Host kind 1 adds: line feed and carriage return as Control+J and Control+M.
constexpr Row kHostKind1Rows[] = {
    {10, 0x0D, kHidControl},
    {13, 0x10, kHidControl},
};

// Host kind 1: keys that also send an arrow (Down 0x51, Right 0x4F, Left 0x50, Up 0x52).
struct ArrowRow {
    int code;
    uint8_t usage;
    bool withAlt;
};
constexpr ArrowRow kArrowRows[] = {
    {236, 0x51, false}, {17, 0x4F, false}, {246, 0x4F, false},
    {223, 0x50, false}, {226, 0x52, true}, {251, 0x51, true},
};
constexpr ArrowRow kSpanishArrowRows[] = {
    {151, 0x51, false}, {17, 0x4F, false}, {186, 0x4F, false},
    {163, 0x50, false}, {238, 0x52, true}, {240, 0x51, true},
};

template <std::size_t N>
void put(HidKeyTable& table, const Row (&rows)[N]) {
    for (const Row& row : rows)
        table[static_cast<std::size_t>(row.code)] = HidKey{row.usage, row.modifiers};
}

HidKeyTable build(HidLanguage language, bool hostKind1) {
    HidKeyTable table{};
    put(table, kCommonRows);
    switch (language) {
        case HidLanguage::Polish:
            put(table, kUsRows);
            put(table, kPolishRows);
            break;
        case HidLanguage::English:
            put(table, kUsRows);
            break;
        case HidLanguage::Spanish:
            put(table, kIberianRows);
            put(table, kSpanishRows);
            break;
        case HidLanguage::Portuguese:
            put(table, kIberianRows);
            put(table, kPortugueseRows);
            break;
        case HidLanguage::None:
            break;
    }
    if (hostKind1)
        put(table, kHostKind1Rows);
    return table;
}

}  // namespace

HidLanguage hidLanguageOf(std::u16string_view languageFolder) {
    const std::pair<std::u16string_view, HidLanguage> names[] = {
        {u"Polish", HidLanguage::Polish},
        {u"English", HidLanguage::English},
        {u"Spanish", HidLanguage::Spanish},
        {u"Portuguese", HidLanguage::Portuguese}};
    for (const auto& [name, language] : names) {
        if (languageFolder.find(name) != std::u16string_view::npos)
            return language;
    }
    return HidLanguage::None;
}

const HidKeyTable* hidKeyTable(int hostKind, HidLanguage language) {
    static const HidKeyTable kKind0[] = {
        build(HidLanguage::Polish, false), build(HidLanguage::English, false),
        build(HidLanguage::Spanish, false), build(HidLanguage::Portuguese, false)};
    static const HidKeyTable kKind1[] = {build(HidLanguage::Polish, true),
                                         build(HidLanguage::English, true),
                                         build(HidLanguage::Spanish, true)};
    const int index = static_cast<int>(language) - static_cast<int>(HidLanguage::Polish);
    if (language == HidLanguage::None || hostKind < 0 || hostKind > 2)
        return nullptr;
    if (hostKind == 0)
        return &kKind0[index];
    if (language == HidLanguage::Portuguese)
        return nullptr;
    // Host kind 2 differs from kind 0 only in the keyboard's Shift and Alt lock keys.
    return hostKind == 1 ? &kKind1[index] : &kKind0[index];
}

HidKey hidKeyFor(int hostKind, HidLanguage language, int keyCode) {
    const int code = keyCode >= 0 && keyCode <= 0xFFFF
                         ? polishToCp1250(static_cast<char16_t>(keyCode))
                         : keyCode;
    const HidKeyTable* table = hidKeyTable(hostKind, language);
    if (table == nullptr || code < 0 || code > 255)
        return {};
    return (*table)[static_cast<std::size_t>(code)];
}

HidArrow hidArrowFor(int hostKind, HidLanguage language, int keyCode) {
    if (hostKind != 1 || language == HidLanguage::None || language == HidLanguage::Portuguese)
        return {};
    const auto find = [keyCode](const auto& rows) -> HidArrow {
        for (const ArrowRow& row : rows) {
            if (row.code == keyCode)
                return {row.usage, row.withAlt};
        }
        return {};
    };
    return language == HidLanguage::Spanish ? find(kSpanishArrowRows) : find(kArrowRows);
}

uint8_t functionKeyUsage(int keyCode) {
    if (keyCode < 'a' || keyCode > 'l')
        return 0;
    return static_cast<uint8_t>(0x3A + (keyCode - 'a'));
}

}  // namespace shell
