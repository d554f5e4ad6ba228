// The HID keyboard's key tables: for each host kind (0..2) and text language, the usage id and
// modifier byte that make a key code's character on the host's own keyboard layout. A table is
// indexed by the low byte of a key code: the Windows-1250 byte of a Polish letter, otherwise the
// character's own 8-bit code (5 is the new-line key, 9 tab).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace shell {

// Modifier bits of the boot keyboard report.
constexpr uint8_t kHidShift = 0x02;
constexpr uint8_t kHidAlt = 0x04;
constexpr uint8_t kHidGui = 0x08;
constexpr uint8_t kHidControl = 0x10;
constexpr uint8_t kHidRightAlt = 0x40;

// Usages the keyboard sends beside the tables.
constexpr uint8_t kHidInsertUsage = 0x49;
constexpr uint8_t kHidCapsLockUsage = 0x39;
constexpr uint8_t kHidNumLockUsage = 0x53;
constexpr uint8_t kHidAccentUsage = 0x2F;  // Spanish host: before an accented vowel

enum class HidLanguage { None, Polish, English, Spanish, Portuguese };

struct HidKey {
    uint8_t usage = 0;  // 0: the key sends nothing
    uint8_t modifiers = 0;
};
using HidKeyTable = std::array<HidKey, 256>;

// The table language of a language folder: the first of "Polish", "English", "Spanish",
// "Portuguese" found in its path; None when none is.
HidLanguage hidLanguageOf(std::u16string_view languageFolder);
// The table of a host kind and language; null when there is none (Portuguese has only host
// kind 0; None and host kinds outside 0..2 have none).
const HidKeyTable* hidKeyTable(int hostKind, HidLanguage language);
// A key code's entry: a Polish letter is first taken to its Windows-1250 byte; codes of 256 and
// up, and keys without a table, give the empty entry.
HidKey hidKeyFor(int hostKind, HidLanguage language, int keyCode);

// Host kind 1: the arrow some keys send as a second key beside their entry; usage 0 for none.
// An arrow `withAlt` goes in a report of its own with the Alt modifier.
struct HidArrow {
    uint8_t usage = 0;
    bool withAlt = false;
};
HidArrow hidArrowFor(int hostKind, HidLanguage language, int keyCode);

// After the function-key prefix: 'a'..'l' are F1..F12; 0 for any other key.
uint8_t functionKeyUsage(int keyCode);

}  // namespace shell
