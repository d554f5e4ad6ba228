// The calculator's line editor over getKey: each key of its table answered in speech, '=' after
// an expression accepting the line, other keys offered to the shell's hot keys first.

#include "shell/tools/calculator_line.h"

#include <algorithm>
#include <array>
#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/tools/calculator_speech.h"

namespace shell {

namespace {

// Edits one line of text in the caller's buffer and answers each key with speech.
// editCalculatorLine reads the keys and tries each in a fixed order: leaving, accepting, the
// editor's own commands, the shell's global keys and last typing. CalculatorLine holds the length
// and the cursor, and each change keeps the text terminated and the cursor between 0 and the
// length. Moves by expression ask the equation library where the statements start, and stretches
// of the line are read out by speakCalculatorText.
constexpr int kAtStartMessage = 188;
constexpr int kAtEndMessage = 189;
constexpr int kClearedMessage = 190;
constexpr int kMaxStarts = 100;

bool isBlank(char16_t c) {
    return c == u' ';
}

void sayChar(char16_t c) {
    speakCharOnStream(shellState().speech.systemStream, c);
}

void sayMessage(int message) {
    saySystemMessage(message);
}

// One call's editing state over the caller's buffer.
class CalculatorLine {
public:
    // One unit is set aside for the terminator, so a buffer of 401 units holds 400 characters. If
    // none is found within the capacity, the text is cut there and terminated, and the cursor
    // starts behind the last character.
    CalculatorLine(char16_t* text, int maxChars, const char16_t* allowed)
        : m_text(text), m_capacity(std::max(maxChars - 1, 0)), m_allowed(allowed) {
        m_length = static_cast<int>(std::find(text, text + m_capacity, u'\0') - text);
        text[m_length] = 0;
        m_cursor = m_length;
    }

    int cursor() const { return m_cursor; }

    // True when '=' typed now ends the line: the line ends with an expression, not a lone name.
    bool equalsAccepts() const {
        // With the cursor inside the line, '=' is a character to insert, not the end of the input.
        if (m_cursor != m_length)
            return false;
        int i = m_length - 1;
        while (i >= 0 && (isBlank(m_text[i]) || m_text[i] == u';'))
            --i;
        // The trailing run of name characters is skipped to see what stands before it. For "x"
        // nothing is left and for "x+1;y" a semicolon, so '=' can be typed to start an assignment;
        // for "x+y" the plus is left and '=' accepts the line. Without the library's test no name
        // is skipped.
        const auto isName = shellState().boundFunctions.calculator.zf_isMathVariableChar;
        while (i >= 0 && isName != nullptr && isName(m_text[i]) != 0)
            --i;
        return i >= 0 && !isBlank(m_text[i]) && m_text[i] != u';';
    }

    // True when the key was one of the editor's own.
    bool handle(int key) {
        // The first match wins, so the order decides when two entries hold the same key. A command
        // that can only say it is at the start or the end still counts as handled, which keeps its
        // key from being typed.
        if (isEntryKey(key, KeySlot::kmPrevious))
            previous();
        else if (isEntryKey(key, KeySlot::kmNext))
            next();
        else if (isEntryKey(key, KeySlot::kmDelete))
            deleteAtCursor();
        else if (isEntryKey(key, KeySlot::kmBackspace))
            deleteBeforeCursor();
        else if (isEntryKey(key, KeySlot::kmClear))
            clear();
        else if (isEntryKey(key, KeySlot::kmNextWord))
            nextWord();
        else if (isEntryKey(key, KeySlot::kmPreviousWord))
            previousWord();
        else if (isEntryKey(key, KeySlot::kmNextSentence))
            nextExpression();
        else if (isEntryKey(key, KeySlot::kmPreviousSentence))
            previousExpression();
        else if (isEntryKey(key, KeySlot::kmCurrentWord))
            currentWord();
        else if (isEntryKey(key, KeySlot::kmCurrentExpression))
            whenNotEmpty([this] { readExpressionAt(m_cursor); });
        else if (isEntryKey(key, KeySlot::kmReadToEnd))
            whenNotEmpty([this] { read(m_cursor, m_length); });
        else if (isEntryKey(key, KeySlot::kmFirst))
            first();
        else if (isEntryKey(key, KeySlot::kmLast))
            last();
        else if (isEntryKey(key, KeySlot::kmReadAll))
            whenNotEmpty([this] { read(0, m_length); });
        else
            return false;
        return true;
    }

    void type(int key) {
        const auto c = static_cast<char16_t>(key);
        // Without a list of allowed characters nothing can be typed.
        if (isOrdinaryKey(key) == 0 || c == 0 || m_allowed == nullptr ||
            std::char_traits<char16_t>::find(
                m_allowed, std::char_traits<char16_t>::length(m_allowed), c) == nullptr)
            return;
        if (m_length >= m_capacity) {
            playParameterMaxSound();
            return;
        }
        // The tail moves up by one together with its terminator, from the back because the ranges
        // overlap. In "ab" with the cursor at 1, "b" and the terminator go from 1 and 2 to 2 and
        // 3. The capacity test above guarantees the room.
        std::copy_backward(m_text + m_cursor, m_text + m_length + 1, m_text + m_length + 2);
        m_text[m_cursor++] = c;
        ++m_length;
        sayChar(c);
    }

private:
    // A reading key on an empty line says it is at the end.
    template <typename Read>
    void whenNotEmpty(Read read) {
        if (m_length > 0)
            read();
        else
            sayMessage(kAtEndMessage);
    }

    void deleteAtCursor() {
        // The cursor stays, so the character behind the erased one moves under it and repeated
        // presses delete forwards.
        if (m_cursor < m_length)
            sayChar(erase(m_cursor));
        else
            sayMessage(kAtEndMessage);
    }

    void deleteBeforeCursor() {
        // The cursor steps back first, because erase() takes the position of the character to
        // remove and leaves the cursor alone.
        if (m_cursor > 0)
            sayChar(erase(--m_cursor));
        else
            sayMessage(kAtStartMessage);
    }

    void last() {
        m_cursor = m_length;
        sayMessage(kAtEndMessage);
    }

    void previous() {
        if (m_cursor > 0) {
            sayChar(m_text[--m_cursor]);
            return;
        }
        sayAtStart();
    }

    void next() {
        // The cursor may go one place past the last character, where typing appends; there the end
        // message is said instead of a character.
        if (m_cursor < m_length)
            ++m_cursor;
        if (m_cursor < m_length)
            sayChar(m_text[m_cursor]);
        else
            sayMessage(kAtEndMessage);
    }

    void first() {
        m_cursor = 0;
        sayAtStart();
    }

    // Message 188 once spoken, then the first character.
    void sayAtStart() {
        // The first character is left out if a key is already waiting, so quick key presses are
        // not held up.
        if (sayPieceAndWait(nullptr, kAtStartMessage) && m_length > 0)
            sayChar(m_text[0]);
    }

    void clear() {
        m_text[0] = 0;
        m_length = m_cursor = 0;
        sayMessage(kClearedMessage);
    }

    // Closes the gap by moving the tail down with its terminator, and returns the character so the
    // caller can say it. The position must be below the length.
    char16_t erase(int at) {
        const char16_t c = m_text[at];
        std::copy(m_text + at + 1, m_text + m_length + 1, m_text + at);
        --m_length;
        return c;
    }

    int wordEnd(int from) const {
        while (from < m_length && !isBlank(m_text[from]))
            ++from;
        return from;
    }

    void nextWord() {
        // Leaves the current word, then the blanks after it. In "12 + 34" from position 0 the word
        // ends at 2 and the next one starts at 3. If only blanks follow, the cursor does not move.
        int i = wordEnd(m_cursor);
        while (i < m_length && isBlank(m_text[i]))
            ++i;
        if (i >= m_length) {
            sayMessage(kAtEndMessage);
            return;
        }
        m_cursor = i;
        read(i, wordEnd(i));
    }

    void previousWord() {
        // Goes to the start of the current word first, so from inside a word the move leads to the
        // word before it. In "12 + 34" from position 6 this gives 5, skipping the blank gives 4,
        // and the word before starts at 3.
        int i = wordStart(m_cursor);
        while (i > 0 && isBlank(m_text[i - 1]))
            --i;
        if (i == 0) {
            sayAtStart();
            return;
        }
        m_cursor = wordStart(i);
        read(m_cursor, wordEnd(m_cursor));
    }

    // Looks at the character before the position, so the start found from the blank right after a
    // word is that word's start.
    int wordStart(int at) const {
        at = std::min(at, m_length);
        while (at > 0 && !isBlank(m_text[at - 1]))
            --at;
        return at;
    }

    void currentWord() {
        if (m_cursor >= m_length) {
            sayMessage(kAtEndMessage);
            return;
        }
        // The whole word is said, then the character under the cursor, unless a key is waiting by
        // then.
        if (read(wordStart(m_cursor), wordEnd(m_cursor)))
            sayChar(m_text[m_cursor]);
    }

    // The statement starts of the whole line, ascending, from the calculator's splitter.
    std::array<int, kMaxStarts> starts() const {
        std::array<int, kMaxStarts> found;
        // Places the library does not fill stay at -1, which expressionAround takes as the end of
        // the list.
        found.fill(-1);
        const auto parse = shellState().boundFunctions.calculator.zf_parseEquationsSequence;
        // Called without a variables set and with its result ignored: only the positions written
        // to the array matter here. The line is split anew on each call, so the starts cannot lag
        // behind an edit.
        if (parse != nullptr && m_length > 0)
            parse(nullptr, m_text, 0, m_length - 1, found.data(), kMaxStarts);
        return found;
    }

    // The start of the statement holding position at (0 when none is known), and the next one.
    void expressionAround(int at, int& start, int& end) const {
        start = 0;
        end = m_length;
        // The last start at or before the position wins, and the first one beyond it is the end.
        // With starts 0 and 6 in a line of 11 characters, position 8 gives 6 to 11 and position 2
        // gives 0 to 6.
        for (int s : starts()) {
            if (s < 0)
                break;
            if (s <= at)
                start = s;
            else {
                end = s;
                break;
            }
        }
    }

    void readExpressionAt(int at) {
        int start = 0;
        int end = 0;
        expressionAround(at, start, end);
        read(start, end);
    }

    void nextExpression() {
        int start = 0;
        int end = 0;
        expressionAround(m_cursor, start, end);
        // An end at the line's length means that no further statement begins, so the cursor stays
        // where it is.
        if (end >= m_length) {
            sayMessage(kAtEndMessage);
            return;
        }
        m_cursor = end;
        readExpressionAt(end);
    }

    void previousExpression() {
        int start = 0;
        int end = 0;
        expressionAround(m_cursor, start, end);
        if (start == 0) {
            sayAtStart();
            return;
        }
        int previousStart = 0;
        // The position just before the current start belongs to the previous statement. With a
        // current start of 6, looking up 5 gives a previous start of 0, and the line is read from
        // 0 to 6. The end found by this second lookup is not used.
        expressionAround(start - 1, previousStart, end);
        m_cursor = previousStart;
        read(previousStart, start);
    }

    bool read(int from, int to) {
        speakCalculatorText(m_text, from, to);
        // False when a key is waiting, so that a caller with more to say can stop.
        return hasPendingKey() == 0;
    }

    char16_t* m_text;
    int m_capacity;
    const char16_t* m_allowed;
    int m_length = 0;
    int m_cursor = 0;
};

}  // namespace

int editCalculatorLine(char16_t* buffer, int maxChars, const char16_t* allowedChars) {
    ShellState& state = shellState();
    if (buffer == nullptr || maxChars < 1)
        return -1;
    CalculatorLine line(buffer, maxChars, allowedChars);
    while (state.keys.sleepRequested == 0) {
        const int key = getKey(kKeyWaitMs);
        // A wait without a key only leads back to the loop's test for a sleep request.
        if (key == 0)
            continue;
        // The text is edited in place, so changes made before back remain in the buffer although
        // -1 is returned.
        if (isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (isEntryKey(key, KeySlot::kmFinish) || isEntryKey(key, KeySlot::kmConfirm))
            return line.cursor();
        // The accepting '=' does not go into the text. When it does not accept, it passes through
        // the steps below and may be typed like another character.
        if (static_cast<char16_t>(key) == u'=' && line.equalsAccepts())
            return line.cursor();
        // The editor's commands come before the global keys, so a key that is both acts on the
        // line.
        if (line.handle(key) || handleGlobalKey(key) != 0)
            continue;
        line.type(key);
    }
    return -1;
}

}  // namespace shell
