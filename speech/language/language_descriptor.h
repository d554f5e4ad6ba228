// One language as the speech manager knows it: the spoken description of each character, the
// character classes, the punctuation sets of the filtering levels and the intonation set, and the
// three phrases said before a capital, a word in capitals and a character code. Built-in
// descriptions exist for Polish and English; the language's filtering and dictionary files set
// the phrases and sets and add or replace descriptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "speech/language/description_pool.h"

// The ten values, in the order of the filtering file's value lines.
enum class LanguageValue {
    CapitalLetterPhrase,
    CapitalWordPhrase,
    CharacterCodePhrase,
    DigitsSet,
    LowercaseLettersSet,
    UppercaseLettersSet,
    IntonationPunctuationSet,
    SomePunctuationSet,
    MostPunctuationSet,
    AllPunctuationSet,
};
constexpr int kLanguageValueCount = 10;

class CLanguageDescriptor {
public:
    static constexpr uint32_t kPolish = 1045;
    static constexpr uint32_t kEnglishUS = 1033;
    static constexpr uint32_t kEnglishUK = 2057;
    static constexpr std::size_t kMaxValueLength = 1024;       // characters of a filtering value
    static constexpr std::size_t kMaxDescriptionLength = 128;  // characters of a dictionary line

    // Sets up the empty table and the first pool block; Polish and English get their built-in
    // descriptions.
    explicit CLanguageDescriptor(uint32_t lcid);
    virtual ~CLanguageDescriptor();
    CLanguageDescriptor(const CLanguageDescriptor&) = delete;
    CLanguageDescriptor& operator=(const CLanguageDescriptor&) = delete;

    uint32_t lcid() const { return m_lcid; }

    // Stores a copy of `length` characters for the code, replacing an earlier one. 1 stored,
    // 0 when the code is above FFFF or there is no memory (nothing outside the pool is touched).
    int addCharDescription(uint32_t code, const char16_t* text, std::size_t length);
    // The stored text, or "" when the code has none.
    const char16_t* getCharDescription(char16_t code) const;
    // Every code that has a description, ascending.
    std::vector<char16_t> describedCodes() const;

    // 1 when the character is in the set (the file's set when it gave one, else the default).
    int isDigit(char16_t c) const;
    int isLowercase(char16_t c) const;
    int isUppercase(char16_t c) const;
    int isLetter(char16_t c) const { return isLowercase(c) || isUppercase(c); }
    int belongToIntonationPunctuation(char16_t c) const;
    int belongToSomePunctuation(char16_t c) const;
    int belongToMostPunctuation(char16_t c) const;
    int belongToAllPunctuation(char16_t c) const;

    // The value as the filtering file gave it; null when absent (the phrases have no default).
    const char16_t* getValue(LanguageValue which) const;
    // The set in force: the file's value, else the default ("" for a phrase).
    const char16_t* effectiveValue(LanguageValue which) const;

    // Parses "<folder>\<language name>\<file>" for both files (filtering first), then writes the
    // filtering data to the trace log. A file that is missing or fails leaves its data out;
    // the result is 1.
    int loadLanguageFiles(const char16_t* languagesFolder, const char16_t* filteringFileName,
                          const char16_t* dictionaryFileName);
    // Each parse: 1 when the whole file was read, 0 when it could not be opened or failed midway
    // (data stored before the failure stays).
    int parseFilteringFile(const char16_t* path);
    int parseDictionaryFile(const char16_t* path);

    // "filtering data for <name> language:" and the ten "<value>: '<text>'" lines, as the trace
    // log gets them (absent values empty).
    std::vector<std::u16string> filteringDataLines() const;

    // The language's folder name; "" for an LCID without one.
    static const char16_t* getLanguageName(uint32_t lcid);

private:
    using Value = std::unique_ptr<char16_t[]>;
    using DescriptionRow = std::unique_ptr<const char16_t*[]>;  // 256 texts of one high byte

    static Value CLanguageDescriptor::*const kValueMembers[kLanguageValueCount];

    void addBuiltinDescriptions(const char16_t* const* entries);
    int inSet(LanguageValue which, char16_t c) const;
    bool storeValue(int index, const std::u16string& text);

    uint32_t m_lcid;
    Value m_ptcsCapitalLetterPhrase;
    Value m_ptcsCapitalWordPhrase;
    Value m_ptcsCharacterCodePhrase;
    Value m_ptcsDigitsSet;
    Value m_ptcsLowercaseLettersSet;
    Value m_ptcsUppercaseLettersSet;
    Value m_ptcsIntonationPunctuationSet;
    Value m_ptcsSomePunctuationSet;
    Value m_ptcsMostPunctuationSet;
    Value m_ptcsAllPunctuationSet;
    DescriptionRow pCharDescriptionsTable[256];  // by high byte; null until a code needs it
    DescriptionPool m_descriptionPool;           // the texts the rows point to
};
