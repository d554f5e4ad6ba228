// CLanguageDescriptor's table of descriptions, its character sets with their defaults, the
// built-in lists and the language names. The two file parsers are in language_files.cpp.

#include "speech/language/language_descriptor.h"

#include <new>

#include "VStrings"
#include "speech/language/builtin_descriptions.h"
#include "speech/language/hex_code.h"
#include "speech/language/language_log.h"

namespace {

// Slots in a row, one per low byte. describedCodes() also uses it as the number of rows, so it
// must equal the size of pCharDescriptionsTable.
constexpr std::size_t kRowSize = 256;

// Defaults of the sets; the phrases have none.
const char16_t* const kDefaultValues[kLanguageValueCount] = {
    u"",
    u"",
    u"",
    u"0123456789",
    u"abcdefghijklmnopqrstuvwxyz",
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    u"!,.:;?",
    u"!+,.:;<=>?",
    u"!\"$%'()+,-./:;<=>?[\\]`{}",
    u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
};

// Labels for filteringDataLines(), matched to the values by position, so they must keep the order
// of LanguageValue.
const char* const kValueLogNames[kLanguageValueCount] = {
    "capitalLetterPhrase", "capitalWordPhrase", "characterCodePhrase", "digitsSet", "lowercaseSet",
    "upperCaseSet",        "intonationPunc",    "somePunct",           "mostPunct", "allPunct",
};

struct LanguageName {
    uint32_t lcid;
    const char16_t* name;
};

// loadLanguageFiles() puts these names into the file paths, so changing one changes the folder
// that is read. Both English LCIDs share one folder.
const LanguageName kLanguageNames[] = {
    {1029, u"Czech"},
    {1030, u"Danish"},
    {1031, u"German"},
    {1033, u"English"},
    {1034, u"Spanish"},
    {1035, u"Finnish"},
    {1036, u"French"},
    {1039, u"Icelandic"},
    {1040, u"Italian"},
    {1043, u"Dutch (Netherlands)"},
    {1044, u"Norwegian (Bokmal)"},
    {1045, u"Polish"},
    {1049, u"Russian"},
    {1053, u"Swedish"},
    {2057, u"English"},
    {2060, u"Dutch (Belgium)"},
    {2070, u"Portuguese"},
};

}  // namespace

// Maps a LanguageValue, or the running index of parseFilteringFile(), to its member. The order
// must match the enum and the two tables above, or a value read from the file lands in the wrong
// set.
CLanguageDescriptor::Value CLanguageDescriptor::*const
    CLanguageDescriptor::kValueMembers[kLanguageValueCount] = {
        &CLanguageDescriptor::m_ptcsCapitalLetterPhrase,
        &CLanguageDescriptor::m_ptcsCapitalWordPhrase,
        &CLanguageDescriptor::m_ptcsCharacterCodePhrase,
        &CLanguageDescriptor::m_ptcsDigitsSet,
        &CLanguageDescriptor::m_ptcsLowercaseLettersSet,
        &CLanguageDescriptor::m_ptcsUppercaseLettersSet,
        &CLanguageDescriptor::m_ptcsIntonationPunctuationSet,
        &CLanguageDescriptor::m_ptcsSomePunctuationSet,
        &CLanguageDescriptor::m_ptcsMostPunctuationSet,
        &CLanguageDescriptor::m_ptcsAllPunctuationSet,
};

const char16_t* const* builtinDescriptions(uint32_t lcid) {
    switch (lcid) {
        case CLanguageDescriptor::kPolish:
            return kPolishDescriptions;
        case CLanguageDescriptor::kEnglishUS:
        case CLanguageDescriptor::kEnglishUK:
            return kEnglishDescriptions;
        default:
            return nullptr;
    }
}

CLanguageDescriptor::CLanguageDescriptor(uint32_t lcid) : m_lcid(lcid) {
    if (const char16_t* const* entries = builtinDescriptions(lcid))
        addBuiltinDescriptions(entries);
}

CLanguageDescriptor::~CLanguageDescriptor() = default;

// Reads each entry as hex digits, one separator and the text: "0105=x" builds 1, 10, 105 in hex
// and stores "x" under U+0105. The character that stops the digits is taken as the separator
// whatever it is.
void CLanguageDescriptor::addBuiltinDescriptions(const char16_t* const* entries) {
    for (; *entries; ++entries) {
        const char16_t* entry = *entries;
        uint32_t code = 0;
        int digit;
        while ((digit = hexDigitValue(*entry)) >= 0) {
            code = speech::appendHexDigit(code, digit);
            ++entry;
        }
        // With digits alone the entry is already at its NUL, and stepping over a separator would
        // read past the string.
        if (*entry == 0)
            continue;
        const char16_t* text = entry + 1;
        const std::size_t length = lengthTcs(text);
        if (length > 0)
            addCharDescription(code, text, length);
    }
}

int CLanguageDescriptor::addCharDescription(uint32_t code, const char16_t* text,
                                            std::size_t length) {
    if (code > 0xFFFF)
        return 0;
    // The high byte picks the row and the low byte the slot: U+0105 is row 1, slot 5. The range
    // check above keeps the row index within 255.
    DescriptionRow& row = pCharDescriptionsTable[code >> 8];
    if (!row) {
        // The trailing () zeroes the row; lookups rely on null to tell a code without a
        // description.
        row.reset(new (std::nothrow) const char16_t*[kRowSize]());
        if (!SPEECH_CHECK_ALLOCATED(row.get(), "pRow"))
            return 0;
    }
    // The text is copied before the slot changes, so when the pool refuses it the earlier
    // description stays. A replaced text keeps its space in the pool until the descriptor is
    // destroyed.
    const char16_t* copy = m_descriptionPool.store(text, length);
    if (!copy)
        return 0;
    row[code & 0xFF] = copy;
    return 1;
}

// The pointer stays valid for the descriptor's lifetime, even after the code gets a new
// description, because the pool frees no single text.
const char16_t* CLanguageDescriptor::getCharDescription(char16_t code) const {
    const DescriptionRow& row = pCharDescriptionsTable[code >> 8];
    const char16_t* text = row ? row[code & 0xFF] : nullptr;
    return text ? text : u"";
}

std::vector<char16_t> CLanguageDescriptor::describedCodes() const {
    std::vector<char16_t> codes;
    for (std::size_t high = 0; high < kRowSize; ++high) {
        const DescriptionRow& row = pCharDescriptionsTable[high];
        for (std::size_t low = 0; row && low < kRowSize; ++low) {
            // addCharDescription() accepts a length of 0, and such an empty text counts here as no
            // description. Walking rows and then slots gives the ascending order.
            if (row[low] && row[low][0] != 0)
                codes.push_back(static_cast<char16_t>(high << 8 | low));
        }
    }
    return codes;
}

const char16_t* CLanguageDescriptor::getValue(LanguageValue which) const {
    return (this->*kValueMembers[static_cast<int>(which)]).get();
}

// A value from the file replaces the default whole and is not merged with it: a digits set of "01"
// makes isDigit('2') 0.
const char16_t* CLanguageDescriptor::effectiveValue(LanguageValue which) const {
    const char16_t* value = getValue(which);
    return value ? value : kDefaultValues[static_cast<int>(which)];
}

int CLanguageDescriptor::inSet(LanguageValue which, char16_t c) const {
    // NUL never belongs: the terminator is not a member.
    return c != 0 && findTcsChar(effectiveValue(which), c) != nullptr;
}

int CLanguageDescriptor::isDigit(char16_t c) const {
    return inSet(LanguageValue::DigitsSet, c);
}
int CLanguageDescriptor::isLowercase(char16_t c) const {
    return inSet(LanguageValue::LowercaseLettersSet, c);
}
int CLanguageDescriptor::isUppercase(char16_t c) const {
    return inSet(LanguageValue::UppercaseLettersSet, c);
}
// The punctuation sets are looked up independently, with no level implying another. By default '+'
// is in the some, most and all sets but not in this one, and '#' is in the all set alone.
int CLanguageDescriptor::belongToIntonationPunctuation(char16_t c) const {
    return inSet(LanguageValue::IntonationPunctuationSet, c);
}
int CLanguageDescriptor::belongToSomePunctuation(char16_t c) const {
    return inSet(LanguageValue::SomePunctuationSet, c);
}
int CLanguageDescriptor::belongToMostPunctuation(char16_t c) const {
    return inSet(LanguageValue::MostPunctuationSet, c);
}
int CLanguageDescriptor::belongToAllPunctuation(char16_t c) const {
    return inSet(LanguageValue::AllPunctuationSet, c);
}

// The index is not checked here; the caller keeps it below kLanguageValueCount. The old value is
// released only when the finished copy is moved in, so a failed allocation leaves it in place,
// while a success invalidates pointers getValue() returned for it earlier.
bool CLanguageDescriptor::storeValue(int index, const std::u16string& text) {
    Value copy(new (std::nothrow) char16_t[text.size() + 1]);
    if (!SPEECH_CHECK_ALLOCATED(copy.get(), "pValue"))
        return false;
    text.copy(copy.get(), text.size());
    copy[text.size()] = 0;
    this->*kValueMembers[index] = std::move(copy);
    return true;
}

std::vector<std::u16string> CLanguageDescriptor::filteringDataLines() const {
    std::vector<std::u16string> lines;
    lines.push_back(u"filtering data for " + std::u16string(getLanguageName(m_lcid)) +
                    u" language:");
    for (int i = 0; i < kLanguageValueCount; ++i) {
        // Reads the stored value, not the effective one, so a set running on its default is shown
        // as ''.
        const char16_t* value = (this->*kValueMembers[i]).get();
        lines.push_back(utf8ToUtf16(kValueLogNames[i]) + u": '" + (value ? value : u"") + u"'");
    }
    return lines;
}

// An unknown LCID gives "" rather than null, so callers can build strings from the result directly
// and test it for emptiness.
const char16_t* CLanguageDescriptor::getLanguageName(uint32_t lcid) {
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.lcid == lcid)
            return entry.name;
    }
    return u"";
}
