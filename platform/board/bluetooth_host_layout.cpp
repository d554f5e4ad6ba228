// The simulated host's own keyboard layout: Polish (Programmers), which is the US layout with
// each Polish letter on right Alt and its base letter. Written from the layout itself, apart
// from the device's key tables, so that a test can check one against the other.

#include <cstdint>

#include "platform/board/bluetooth_module_internal.h"

namespace platform::internal {
namespace {

constexpr uint8_t kShift = 0x02 | 0x20;  // left or right
constexpr uint8_t kRightAlt = 0x40;
constexpr uint8_t kOthers = 0x01 | 0x04 | 0x08 | 0x10 | 0x80;  // Control, left Alt, GUI

// Usage 0x1E..0x38: unshifted and shifted.
constexpr char kRow[] = "1234567890\n\x1B\b\t -=[]\\\\;'`,./";
constexpr char kShiftedRow[] = "!@#$%^&*()\n\x1B\b\t _+{}||:\"~<>?";

struct PolishLetter {
    char base;
    char16_t small;
    char16_t capital;
};
constexpr PolishLetter kPolish[] = {{'a', u'ą', u'Ą'}, {'c', u'ć', u'Ć'}, {'e', u'ę', u'Ę'},
                                    {'l', u'ł', u'Ł'}, {'n', u'ń', u'Ń'}, {'o', u'ó', u'Ó'},
                                    {'s', u'ś', u'Ś'}, {'x', u'ź', u'Ź'}, {'z', u'ż', u'Ż'}};

}  // namespace

char16_t hostTypedCharacter(uint8_t modifiers, uint8_t usage) {
    if (modifiers & kOthers)
        return 0;  // a shortcut, not a character
    const bool shift = (modifiers & kShift) != 0;
    const bool rightAlt = (modifiers & kRightAlt) != 0;
    if (usage >= 0x04 && usage <= 0x1D) {
        const char base = static_cast<char>('a' + (usage - 0x04));
        if (!rightAlt)
            return static_cast<char16_t>(shift ? base - 'a' + 'A' : base);
        for (const PolishLetter& letter : kPolish) {
            if (letter.base == base)
                return shift ? letter.capital : letter.small;
        }
        return 0;
    }
    if (rightAlt || usage < 0x1E || usage > 0x38 || usage == 0x32)
        return 0;  // 0x32 is the ISO key this layout leaves to 0x31
    const char c = (shift ? kShiftedRow : kRow)[usage - 0x1E];
    if (c == '\x1B' || c == '\b')
        return 0;  // Escape and Backspace type nothing
    return static_cast<char16_t>(c);
}

}  // namespace platform::internal
