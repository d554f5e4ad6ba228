// Longest match with back-off over the grade tables: a match grows while some entry begins with
// it, then the longest match with the context of its next character is tried, one character
// shorter each time; when none fits, the first character passes unchanged.

#include "shell/editor/braille_translation.h"

#include <optional>
#include <string_view>
#include <vector>

#include "VStrings"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/editor/braille_table.h"

namespace shell {

namespace {

constexpr int kSpanishLanguage = 1034;
constexpr char16_t kPunctuation[] = u",.!+-?;:=";
constexpr int kKeyStepMs = 1000;

bool isPunctuation(char16_t c) {
    return c != 0 && std::u16string_view(kPunctuation).find(c) != std::u16string_view::npos;
}

bool isSeparator(char16_t c, int grade) {
    return isBrailleWordSeparator(c, grade) != 0;
}

// Where a word ends for its context and signs: a separator, or a line end, so a word closing a
// line matches as it does before a blank and a sign typed at a line's start is a sign.
bool isWordBoundary(char16_t c, int grade) {
    return isSeparator(c, grade) || c == u'\r' || c == u'\n';
}

// Picks the context that opens the key from the character before the match: "#L" after a letter,
// digit or punctuation mark, "#_" after anything else. At the start of the input c is 0, which
// counts as a boundary and gives "#_".
const char16_t* leadingMarker(char16_t c, const BrailleEnvironment& env, int grade) {
    const bool text = env.isReadingLetterOrDigit(c) || isPunctuation(c);
    return text && !isWordBoundary(c, grade) ? u"#L" : u"#_";
}

bool hasEntry(std::u16string_view table, const std::u16string& key) {
    return findBrailleEntry(table, key) != std::u16string_view::npos;
}

// The punctuation entry's key: the context of the character before it, then its code.
std::u16string punctuationKey(char16_t prev, char16_t punctuation, int grade) {
    // Only separators give "#_" here; unlike in leadingMarker, a line end gives "#L". For a full
    // stop (code 2e) after the letter a, the key is "#L#2e".
    std::u16string key = isSeparator(prev, grade) ? u"#_" : u"#L";
    appendBrailleCode(key, punctuation);
    return key;
}

// One call of word translation: the table in use and the state it works on.
class WordTranslation {
public:
    // index: of the table in use, or null to search its text.
    WordTranslation(BrailleTranslationState& state, const BrailleEnvironment& env, int grade,
                    bool ownTable, bool noWait, const BrailleTableIndex* index)
        : m_state(state),
          m_env(env),
          m_grade(grade),
          m_noWait(noWait),
          m_tableIndex(!ownTable && grade == 2 ? 0 : grade),
          m_index(index) {}

    void run();

private:
    char16_t next() { return nextBrailleInputChar(m_state, m_env, m_noWait); }
    // Puts c at the front of the input, so several characters must be given back last one first. 0
    // means that there was no character and is not queued.
    void giveBack(char16_t c) {
        if (c != 0)
            m_state.input.insert(m_state.input.begin(), c);
    }
    // Uses up the pending capital even when c has no upper case, so one sign affects a single
    // character at most.
    char16_t upper(char16_t c) {
        if (!m_state.capital)
            return c;
        m_state.capital = false;
        return toUpperForLanguage(c, m_env.language);
    }
    void passThrough(char16_t c) {
        if (c != 0)
            m_state.output.push_back(upper(c));
    }
    // The offset is used to read m_table, so an index must have been built over that same text;
    // run() sees to this by taking m_table from the index.
    std::size_t find(const std::u16string& key) const {
        return m_index != nullptr ? m_index->find(key) : findBrailleEntry(m_table, key);
    }
    bool startsSomeLine(const std::u16string& key) const {
        return m_index != nullptr ? m_index->hasLineStartingWith(key) : hasEntry(m_table, key);
    }
    const char16_t* followingMarker(char16_t c);
    bool readFirst(char16_t& c);  // false when the call has ended
    void match(char16_t c);

    BrailleTranslationState& m_state;
    const BrailleEnvironment& m_env;
    int m_grade;
    bool m_noWait;
    // Grade 2 without its own table works with table 0, and then readFirst treats no character as
    // a capital or number sign at a word's start. m_grade stays 2 for the separator rules.
    int m_tableIndex;
    const BrailleTableIndex* m_index;
    std::u16string_view m_table;
    // The leading context marker, then the code of each character matched so far.
    std::u16string m_key;
};

// The context that closes a key, judged from c, the character after the match. A punctuation mark
// with an entry of its own is judged by what follows it: before a blank it gives "#_", before a
// letter "#L". That takes one more character, which may mean waiting for a key, and it is given
// back at once.
const char16_t* WordTranslation::followingMarker(char16_t c) {
    if (m_env.isReadingLetterOrDigit(c) && !isSeparator(c, m_grade))
        return u"#L";
    if (isPunctuation(c) && m_grade != 3) {
        if (!startsSomeLine(punctuationKey(m_state.lastChar, c, m_grade)))
            return u"#_";
        const char16_t after = next();
        giveBack(after);
        return isWordBoundary(after, m_grade) ? u"#_" : u"#L";
    }
    return isWordBoundary(c, m_grade) ? u"#_" : u"#L";
}

// Consumes signs and literal marks until it has a character to match. Capital, number and literal
// modes are kept in m_state, so they carry over from one call to the next.
bool WordTranslation::readFirst(char16_t& c) {
    const bool signs = m_tableIndex != 0;
    for (;;) {
        c = next();
        // In number mode a..i become 1..9 (97 - 48 = 49, the code of 1) and j becomes 0; any other
        // character ends the mode. Just the first character of a call is converted: those match()
        // reads ahead stay letters, and one it gives back is converted when a later call starts
        // with it.
        if (m_state.numberMode) {
            if (c >= u'a' && c <= u'j')
                c = c == u'j' ? u'0' : static_cast<char16_t>(c - 48);
            else
                m_state.numberMode = false;
        }
        const bool afterSeparator = isWordBoundary(m_state.lastChar, m_grade);
        // The test for 0 matters: a sign set to 0 would equal the 0 that next() returns at the end
        // of the input, and with noWait this loop would not end. lastChar is left alone, so a
        // number sign right after a capital sign still counts as being at a word's start.
        if (c != 0 && signs && afterSeparator && c == m_env.capitalSign) {
            m_state.capital = true;
            continue;
        }
        if (c != 0 && signs && afterSeparator && c == m_env.numberSign) {
            m_state.numberMode = true;
            continue;
        }
        // The mark also counts as a separator, so it has to be tested before the separator check
        // below, which would switch literal mode off again. The mark itself is not output.
        if ((c == u'_' && m_grade != 3) || (c == kGrade3Separator && m_grade == 3)) {
            m_state.literal = true;
            continue;
        }
        if (isSeparator(c, m_grade))
            m_state.literal = false;
        // Literal text goes out one character per call without a table lookup. A capital sign is
        // honoured here in the middle of a word too, and lastChar keeps the character as it was
        // before capitalisation.
        if (m_state.literal) {
            m_state.lastChar = c;
            c = upper(c);
            if (c == m_env.capitalSign) {
                m_state.capital = true;
                continue;
            }
            m_state.output.push_back(c);
            return false;
        }
        return true;
    }
}

void WordTranslation::match(char16_t c) {
    // The matched characters and where each one's code starts in the key.
    std::vector<char16_t> matched{c};
    // Codes differ in length, so backing off needs to know where each began. For a and b after a
    // blank the key is "#_#61#62" and the starts are 2 and 5; dropping b cuts the key to 5
    // characters, "#_#61".
    std::vector<std::size_t> codeStarts{m_key.size()};
    appendBrailleCode(m_key, c);
    // A punctuation mark equal to lastChar skips the table, so in a run of the same mark the
    // repeats pass unchanged.
    if (!startsSomeLine(m_key) || (c == m_state.lastChar && isPunctuation(c))) {
        m_state.lastChar = c;
        if (isSeparator(c, m_grade))
            m_state.literal = false;
        passThrough(c);
        return;
    }
    bool backOff = false;
    while (!m_env.sleepRequested()) {
        m_state.lastChar = c;
        c = next();
        // After a back-off, c is the character just dropped; trying to grow with it would rebuild
        // the key that has just failed and loop for ever.
        if (!backOff) {
            std::u16string longer = m_key;
            appendBrailleCode(longer, c);
            if (c != 0 && startsSomeLine(longer)) {
                matched.push_back(c);
                codeStarts.push_back(m_key.size());
                m_key = std::move(longer);
                continue;
            }
        }
        backOff = false;
        // The whole key is the leading context, the matched codes and the context of the next
        // character, and the translation is read when a TAB comes straight after it.
        const std::u16string full = m_key + followingMarker(c);
        const std::size_t at = find(full);
        if (at != std::u16string_view::npos) {
            const std::size_t after = at + full.size();
            if (after < m_table.size() && m_table[after] == u'\t') {
                std::u16string field = readBrailleField(m_table.substr(after + 1));
                if (!field.empty()) {
                    // A pending capital raises the first character of the expansion, not the typed
                    // one.
                    field[0] = upper(field[0]);
                    m_state.output += field;
                }
                // The next call takes its leading context from the end of the translation rather
                // than from the typed text. An empty translation leaves 0, which counts as a word
                // boundary.
                m_state.lastChar = field.empty() ? 0 : field.back();
            }
            giveBack(c);
            break;
        }
        // Drops the last matched character and tries again with it as the following one. With abc
        // matched and d next, d and then c are given back, so the input reads c, d again and ab is
        // tried in the context of c.
        if (matched.size() >= 2) {
            const char16_t last = matched.back();
            m_key.resize(codeStarts.back());
            matched.pop_back();
            codeStarts.pop_back();
            giveBack(c);
            giveBack(last);
            c = last;
            backOff = true;
            continue;
        }
        // One matched character is left here, the longer matches having been given back on the
        // way, so the others are translated afresh by later calls.
        giveBack(c);
        m_state.lastChar = matched.front();
        passThrough(matched.front());
        break;
    }
    if (isSeparator(m_state.lastChar, m_grade))
        m_state.literal = false;
    // '#' is not in kPunctuation and is no word boundary. Unless the environment counts it as a
    // letter or digit, the next match therefore gets the "#_" context, as after a blank, while a
    // capital or number sign there is not taken as a sign.
    if (m_grade == 1 && m_env.isReadingDigit(m_state.lastChar))
        m_state.lastChar = u'#';
}

void WordTranslation::run() {
    m_state.output.clear();
    if (m_index != nullptr) {
        m_table = m_index->text();
    } else {
        const char16_t* table = m_env.table ? m_env.table(m_tableIndex) : nullptr;
        // Without a table one character is passed on as it is, with no sign or literal handling.
        if (table == nullptr) {
            passThrough(next());
            return;
        }
        m_table = std::u16string_view(table);
    }
    // Uses the lastChar left by the previous call, so it must be set before readFirst, which may
    // change it.
    m_key = leadingMarker(m_state.lastChar, m_env, m_grade);
    char16_t c = 0;
    if (readFirst(c))
        match(c);
}

// The capital and number signs of a line, rewritten in place.
void runSignPass(std::u16string& line, const BrailleEnvironment& env) {
    // One sign raises one letter and two raise letters until something ends the run. With ^ as the
    // capital sign, "^ab" becomes "Ab" and "^^ab c" becomes "AB c".
    std::u16string out;
    out.reserve(line.size());
    bool capital = false;
    bool wordCapitals = false;
    bool numberMode = false;
    int digits = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char16_t c = line[i];
        if (c == env.capitalSign) {
            if (++i == line.size())
                break;  // a line's last capital sign has nothing to raise
            capital = true;
            numberMode = false;
            c = line[i];
            if (c == env.capitalSign) {
                wordCapitals = true;
                if (++i == line.size())
                    break;
                c = line[i];
            }
        } else if (c == env.numberSign && i + 1 < line.size() && line[i + 1] >= u'a' &&
                   line[i + 1] <= u'j') {
            // The sign is swallowed only before a..j; elsewhere it stays in the text as an
            // ordinary character. The digit letter is read here and converted further down in the
            // same round.
            numberMode = true;
            digits = 0;
            capital = false;
            c = line[++i];
        }
        if (capital) {
            if (env.isSystemLetter(c)) {
                const char16_t up = toUpperForLanguage(c, env.language);
                if (up != c) {
                    c = up;
                    capital = wordCapitals;
                } else {
                    // A letter that toUpperForLanguage leaves unchanged, such as one already in
                    // upper case, gets the sign written out before it, and the capitals end.
                    out.push_back(env.capitalSign);
                    capital = wordCapitals = false;
                }
            } else {
                capital = wordCapitals = false;
            }
        }
        if (numberMode) {
            if (c >= u'a' && c <= u'j') {
                c = c == u'j' ? u'0' : static_cast<char16_t>(c - 48);
                // Counts the digits since the number sign, because a full stop or comma continues
                // the number only after at least three. With # as the number sign, "#abc.d"
                // becomes "123.4", but "#ab.c" becomes "12.c".
                ++digits;
            } else if (!((c == u'.' || c == u',') && digits >= 3)) {
                numberMode = false;
                digits = 0;
            }
        }
        out.push_back(c);
    }
    line = std::move(out);
}

}  // namespace

// The conditional applies to the whole chain of tests. 0 counts as a separator so that the end of
// the input closes a word.
int isBrailleWordSeparator(char16_t c, int grade) {
    return c == u' ' || c == 0 || c == (grade == 3 ? kGrade3Separator : u'_') ? 1 : 0;
}

char16_t toUpperForLanguage(char16_t c, int language) {
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    // Each lower-case list must match its upper-case list position by position, since the index
    // found in one is used in the other: é is at 2 in the Spanish list and gives É. For other
    // languages only a..z change.
    static const std::u16string_view kSpanishLower = u"áçéíóú";
    static const std::u16string_view kSpanishUpper = u"ÁÇÉÍÓÚ";
    static const std::u16string_view kPolishLower = u"ąćęłńóśźż";
    static const std::u16string_view kPolishUpper = u"ĄĆĘŁŃÓŚŹŻ";
    const std::u16string_view* lower = nullptr;
    const std::u16string_view* upper = nullptr;
    if (language == kSpanishLanguage) {
        lower = &kSpanishLower;
        upper = &kSpanishUpper;
    } else if (language == kPolishLanguage) {
        lower = &kPolishLower;
        upper = &kPolishUpper;
    }
    if (lower != nullptr) {
        const std::size_t at = lower->find(c);
        if (at != std::u16string_view::npos)
            return (*upper)[at];
    }
    return c;
}

// Queued characters come before new keys, so what a match gave back is read again first. 0 means
// that nothing is queued and no key may be waited for or none came.
char16_t nextBrailleInputChar(BrailleTranslationState& state, const BrailleEnvironment& env,
                              bool noWait) {
    if (!state.input.empty()) {
        const char16_t c = state.input.front();
        state.input.erase(state.input.begin());
        return c;
    }
    if (noWait || !env.nextKey)
        return 0;
    return env.nextKey();
}

int hasPunctuationEntry(char16_t prev, char16_t punctuation, const char16_t* table, int grade) {
    if (table == nullptr)
        return 0;
    return hasEntry(table, punctuationKey(prev, punctuation, grade)) ? 1 : 0;
}

// One call handles one match, which may be shorter than a word, and replaces state.output.
// Characters read ahead stay in state.input, so the same state must be passed to the next call.
void translateBrailleWord(BrailleTranslationState& state, const BrailleEnvironment& env, int grade,
                          bool ownTable, bool noWait) {
    WordTranslation(state, env, grade, ownTable, noWait, nullptr).run();
}

// Returns 0 when the line is empty at the start or after expansion, else 1. A text document gets
// the sign pass alone.
int translateBrailleLine(std::u16string& line, const BrailleEnvironment& env, int grade,
                         bool textDocument) {
    if (line.empty())
        return 0;
    if (!textDocument) {
        // A state of its own: reading aloud may expand a line while typing waits for a key.
        BrailleTranslationState pass;
        // One index for the line's many lookups (the pass uses the grade's own table).
        const char16_t* table = env.table ? env.table(grade) : nullptr;
        // Stays empty when there is no table; each run then finds none either and passes the
        // characters through.
        std::optional<BrailleTableIndex> index;
        if (table != nullptr)
            index.emplace(table);
        std::u16string result;
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t end = start;
            while (end < line.size() && !isSeparator(line[end], grade))
                ++end;
            const bool addedBlank = end == line.size();
            // Each piece carries its own separator, and a last word without one gets a blank: "ab
            // cd" is run as "ab " and "cd ".
            pass.input = line.substr(start, end - start + (addedBlank ? 0 : 1));
            if (addedBlank)
                pass.input.push_back(u' ');
            // Lets the blank be removed only if the last piece produced something; otherwise the
            // blank ending the result would belong to the word before.
            const std::size_t before = result.size();
            while (!pass.input.empty()) {
                WordTranslation(pass, env, grade, true, true, index ? &*index : nullptr).run();
                result += pass.output;
            }
            // The blank given to the last word is not the line's own.
            if (addedBlank && result.size() > before && result.back() == u' ')
                result.pop_back();
            start = end + 1;
        }
        line = std::move(result);
        if (line.empty())
            return 0;
    }
    // Runs on the expanded text and handles the signs that word translation left there; with grade
    // 0 that pass does not treat capital and number signs at a word's start at all.
    runSignPass(line, env);
    return 1;
}

// The language, the signs and the letter tests are captured when this is called, so the wrappers
// below build a new environment each time; tables, keys and the sleep request are looked up when
// used.
BrailleEnvironment shellBrailleEnvironment() {
    BrailleEnvironment env;
    env.table = [](int index) { return static_cast<const char16_t*>(getBrailleTable(index)); };
    const ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    // Wraps a speech function and its descriptor as a character test; if either is null, the
    // fallback decides.
    auto classTest = [](auto test, void* descriptor, bool (*fallback)(char16_t)) {
        return [test, descriptor, fallback](char16_t c) {
            if (test != nullptr && descriptor != nullptr)
                return test(descriptor, c) != 0;
            return fallback(c);
        };
    };
    // Without the speech manager a letter is what has a case and a digit is 0..9.
    auto casedLetter = [](char16_t c) { return toUpperCase(c) != c || foldCase(c) != c; };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto letterOrDigit = [](char16_t c) {
        return toUpperCase(c) != c || foldCase(c) != c || (c >= u'0' && c <= u'9');
    };
    void* reading = state.speech.readingLanguageDescriptor;
    auto readingLetter = classTest(speech.rh_isLetter, reading, casedLetter);
    auto readingDigit = classTest(speech.rh_isDigit, reading, digit);
    // The letter test decides which form is used. If only the digit test is missing, readingDigit
    // falls back to 0..9 by itself.
    if (speech.rh_isLetter != nullptr && reading != nullptr)
        env.isReadingLetterOrDigit = [readingLetter, readingDigit](char16_t c) {
            return readingLetter(c) || readingDigit(c);
        };
    else
        env.isReadingLetterOrDigit = letterOrDigit;
    env.isReadingDigit = readingDigit;
    // Uses the system language, not the reading one, in step with env.language, which runSignPass
    // uses to raise the letters this test accepts.
    env.isSystemLetter =
        classTest(speech.rh_isLetter, state.speech.systemLanguageDescriptor, casedLetter);
    env.nextKey = [] {
        // Waits in steps so that a sleep request is noticed between them. A plain timeout is not
        // passed on.
        for (;;) {
            const int key = getKey(kKeyStepMs);
            if (key != 0)
                return static_cast<char16_t>(key);
            if (shellState().keys.sleepRequested != 0)
                return char16_t{0};
        }
    };
    env.sleepRequested = [] { return shellState().keys.sleepRequested != 0; };
    env.language = state.speech.systemVoiceLanguage;
    env.capitalSign = static_cast<char16_t>(state.keyMap.slot(KeySlot::kmCapitalSign));
    env.numberSign = static_cast<char16_t>(state.keyMap.slot(KeySlot::kmNumberSign));
    return env;
}

// The pointer is borrowed from the shell state, so the table must stay loaded while a translation
// or an index uses it. An unknown grade gives null.
const void* getBrailleTable(int grade) {
    if (grade < 0 || grade >= kBrailleGrades)
        return nullptr;
    return shellState().speech.brailleTables[static_cast<std::size_t>(grade)].get();
}

// Works on the shared typing state, which keeps its modes and unread characters between calls; the
// line version below does not touch it.
void translateBrailleWord(int grade, int ownTable, int noWait) {
    translateBrailleWord(shellState().braille, shellBrailleEnvironment(), grade, ownTable != 0,
                         noWait != 0);
}

int translateBrailleLine(std::u16string& line, int grade, int textDocument) {
    return translateBrailleLine(line, shellBrailleEnvironment(), grade, textDocument != 0);
}

}  // namespace shell
