// The built-in voice's front end: Polish text in, phoneme strings out. Pure functions over fixed
// buffers; the sentence driver and nvl-g2p call them phrase by phrase.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nvl {

constexpr int kMaxTextChars = 511;  // a longer wide text is refused
constexpr int kTextBuffer = 512;    // converted text, terminator included
constexpr int kMaxToken = 511;      // a token with its closing space
constexpr int kTokenBuffer = 512;
constexpr int kMaxPhrase = 199;  // '&' + phrase must stay within 200 bytes
constexpr int kMaxPhonemes = 1024;
constexpr int kPhonemeBuffer = kMaxPhonemes + 4;

// Marks in a phoneme string besides the codes 0..41.
constexpr std::uint8_t kPauseMark = '*';  // 42: played as a pause
constexpr std::uint8_t kWordMark = '+';   // 43: word boundary
constexpr std::uint8_t kEndMark = 0xFF;

// ---- Normalisation

// Copies the wide text into out (kTextBuffer bytes) as small Windows-1250 letters, a letter of
// another language as its plain letters (ü "u", ß "ss"; the converted text cut at kMaxTextChars);
// the caller's text is never written. False (out "") for texts of kMaxTextChars + 1 characters
// or more.
bool toCodePage1250(const char16_t* text, char* out);
// ASCII and the nine Polish capitals to small letters, in place; nothing locale-dependent.
void lowerCasePolish(char* text);

// The driver's read position over a converted text.
struct TextCursor {
    const char* text = nullptr;
    int length = 0;
    int position = 0;
    char stop = 0;  // the character after the last token, 0 at the end of the text
};

// Takes the next token (a number or a run of letters and spaces, ending in one space) into token
// (kTokenBuffer bytes); returns the characters consumed, 0 when no token is left.
int nextToken(char* token, TextCursor& cursor);

// Names of the characters of text (length bytes) into out (capacity bytes, terminated); returns
// the length written. A one-character "w" stays "w" and "z" becomes " z".
int spellLetters(char* out, int capacity, const char* text, int length);
// A whole text of one character is replaced in place by its spoken name (text: kTextBuffer).
void nameSingleCharacter(char* text);

// Words of a number token ("-007", "2500") into out (kTokenBuffer bytes); returns the length.
int numberToWords(char* out, const char* digits);
// A number token as words, a letter token as its small letters and spaces; returns the length.
int copyWordOrNumber(char* out, const char* token);

// ---- Letter to sound

// The rule table, one byte string of rules "key $ output 0xFF".
struct RuleTable {
    const std::uint8_t* bytes;
    std::size_t size;
};
RuleTable polishRules();

// Longest prefix of key (at most 100 bytes, stops at its terminator) found in the table as a
// substring, each longer prefix searched from where the shorter one was found; *place moves to
// the match. Returns the prefix length (0: not even the first byte).
int longestRulePrefix(const RuleTable& table, const char* key, std::size_t* place);

// Phonemes of one phrase (small letters and spaces, ending in a space) into out
// (kPhonemeBuffer bytes); stop is the character that ended the phrase (0: end of text). Returns
// the index of the second closing mark, or -1.
int lettersToPhonemes(const char* phrase, char stop, std::uint8_t* out);
// The same over another table (tests of the search itself).
int lettersToPhonemes(const RuleTable& table, const char* phrase, char stop, std::uint8_t* out);

// ---- Tables

// Builds the tables the calls above make on first use (letter names, number words, the rule
// table's index), so that whatever is built after this call is destroyed before them at exit.
void prepareFrontEnd();

}  // namespace nvl
