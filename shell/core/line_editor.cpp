// The one-line entry field over getKey and the speaking calls: cursor moves, word steps,
// deletions and typing, each answered in speech. Which keys do what is the key map's.

#include "shell/core/line_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "shell/core/shell_state.h"
#include "shell/core/char_classes.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kKeyWaitMs = 1000;
constexpr int kAtStartMessage = 188;
constexpr int kAtEndMessage = 189;
// Key map entries without a named slot: to the end, to the start, say the whole text.

using EntryText = std::array<char16_t, kEntryUnits>;

bool isKey(int key, KeySlot slot) {
    return key != 0 && static_cast<uint16_t>(key) == shellState().keyMap.slot(slot);
}

bool isBlank(char16_t c) {
    return c <= u' ';
}

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

void sayMessage(int message) {
    speakMessage(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

// One call's editing state over the caller's buffer.
class LineEntry {
public:
    LineEntry(char16_t* text, int mask) : m_text(text), m_mask(mask) {
        m_length = static_cast<int>(std::find(text, text + kEntryMaxLength, u'\0') - text);
        text[m_length] = 0;  // a longer text is cut to what the field holds
        if (m_length > 0)
            std::copy(text, text + m_length + 1, m_backup.begin());
        m_cursor = m_length;
        for (int i = m_length - 1; i > 0; --i)
            if (text[i] == u'.') {
                m_cursor = i - 1;  // on the last letter of the base name
                break;
            }
    }

    int length() const { return m_length; }
    const char16_t* text() const { return m_text; }

    // Handles one key that does not end the entry.
    void handle(int key) {
        if (isKey(key, KeySlot::kmPreviousLine) || isKey(key, KeySlot::kmNextLine)) {
            speakText(systemStream(), m_text);
            return;
        }
        if (!moveOrDelete(key))
            type(key);
    }

    // An entry accepted empty keeps the text it was opened with.
    void restoreIfEmpty() {
        if (m_length == 0 && m_backup[0] != 0) {
            std::copy(m_backup.begin(), m_backup.end(), m_text);
            m_length = static_cast<int>(std::char_traits<char16_t>::length(m_text));
        }
    }

private:
    // True when the key was an editing key of the field.
    bool moveOrDelete(int key) {
        if (isKey(key, KeySlot::kmDelete)) {
            cutIfUntouched();
            if (m_cursor < m_length)
                speakCharOnStream(systemStream(), erase(m_cursor));
        } else if (isKey(key, KeySlot::kmBackspace)) {
            cutIfUntouched();
            if (m_length > 0) {
                m_cursor = m_cursor > 0 ? m_cursor - 1 : 0;
                speakCharOnStream(systemStream(), erase(m_cursor));
            }
        } else if (isKey(key, KeySlot::kmPrevious)) {
            if (m_cursor > 0)
                speakCharOnStream(systemStream(), m_text[--m_cursor]);
            else
                sayMessage(kAtStartMessage);
        } else if (isKey(key, KeySlot::kmNext)) {
            if (m_cursor < m_length)
                ++m_cursor;
            if (m_cursor < m_length)
                speakCharOnStream(systemStream(), m_text[m_cursor]);
            else
                sayMessage(kAtEndMessage);
        } else if (isKey(key, KeySlot::kmToEnd) || isKey(key, KeySlot::kmLast)) {
            m_cursor = m_length;
            sayMessage(kAtEndMessage);
        } else if (isKey(key, KeySlot::kmToStart) || isKey(key, KeySlot::kmFirst)) {
            m_cursor = 0;
            sayMessage(kAtStartMessage);
        } else if (isKey(key, KeySlot::kmNextWord)) {
            if (m_length > 0) {
                while (m_cursor < m_length && !isBlank(m_text[m_cursor]))
                    ++m_cursor;
                while (m_cursor < m_length && isBlank(m_text[m_cursor]))
                    ++m_cursor;
                sayWord();
            }
        } else if (isKey(key, KeySlot::kmPreviousWord)) {
            if (m_length > 0) {
                if (m_cursor > 0)
                    --m_cursor;
                while (m_cursor > 0 && isBlank(m_text[m_cursor]))
                    --m_cursor;
                while (m_cursor > 0 && !isBlank(m_text[m_cursor]))
                    --m_cursor;
                if (m_cursor > 0 && isBlank(m_text[m_cursor]))
                    ++m_cursor;
                sayWord();
            }
        } else {
            return false;
        }
        m_untouched = false;
        return true;
    }

    // A key no editing row took is a character. Only one the field takes replaces a proposed
    // base name, so a refused key or a hot key leaves the text as it was.
    void type(int key) {
        const auto c = static_cast<char16_t>(key);
        if (c == 0 || (m_mask != 0 && isAcceptedChar(m_mask, c) == 0))
            return;
        cutIfUntouched();
        if (m_length >= kEntryMaxLength) {
            playParameterMaxSound();
            return;
        }
        std::copy_backward(m_text + m_cursor, m_text + m_length + 1, m_text + m_length + 2);
        m_text[m_cursor] = c;
        ++m_length;
        m_cursor = std::min(m_cursor + 1, kEntryMaxLength);
        speakCharOnStream(systemStream(), c);
    }

    // The first edit over a proposed text keeps only its extension (from its first "." on).
    void cutIfUntouched() {
        if (!m_untouched)
            return;
        m_untouched = false;
        char16_t* dot = std::find(m_text, m_text + m_length, u'.');
        const int kept = static_cast<int>(m_text + m_length - dot);
        std::copy(dot, m_text + m_length + 1, m_text);
        m_length = kept;
        m_cursor = 0;
    }

    char16_t erase(int at) {
        const char16_t c = m_text[at];
        std::copy(m_text + at + 1, m_text + m_length + 1, m_text + at);
        --m_length;
        return c;
    }

    // The run of non-blank characters from the cursor (an empty one speaks an empty text).
    void sayWord() {
        EntryText word{};
        int n = 0;
        for (int i = m_cursor; i < m_length && !isBlank(m_text[i]); ++i)
            word[static_cast<std::size_t>(n++)] = m_text[i];
        speakText(systemStream(), word.data());
    }

    char16_t* m_text;
    int m_mask;
    int m_length = 0;
    int m_cursor = 0;
    bool m_untouched = true;
    EntryText m_backup{};
};

}  // namespace

int editTextLine(char16_t* buffer, int mask, int initialKey) {
    ShellState& state = shellState();
    state.keys.lastEntryKey = 0;
    if (buffer == nullptr)
        return -1;
    LineEntry entry(buffer, mask);
    int key = initialKey;
    bool first = true;
    while (state.keys.sleepRequested == 0) {
        if (!first)
            key = getKey(kKeyWaitMs);
        first = false;
        if (isKey(key, KeySlot::kmBack))
            return -1;
        if (isKey(key, KeySlot::kmFinish) || isKey(key, KeySlot::kmConfirm))
            break;
        if (key == 0)
            continue;
        entry.handle(key);
        // Volume, speech and time keys keep working while typing.
        handleGlobalKey(key);
        key = 0;
    }
    entry.restoreIfEmpty();
    state.keys.lastEntryKey = static_cast<uint16_t>(key);
    return entry.length();
}

int speakCharOnStream(SpeechStreamInfo* stream, char16_t c) {
    if (c == 0)
        return 0;
    const auto speakChar = shellState().boundFunctions.speech.rh_speakChar;
    if (speakChar != nullptr)
        speakChar(stream, c, shellState().parameters.announceCapitals != 0 ? 1 : 0);
    return 1;
}

bool echoDigitKey(SpeechStreamInfo* stream, int key) {
    if (key < u'0' || key > u'9')
        return false;
    speakCharOnStream(stream, static_cast<char16_t>(key));
    return true;
}

int32_t readNumber() {
    std::array<char16_t, kEntryUnits> text{};
    const int length = editTextLine(text.data(), kAcceptDigits, 0);
    return numberFromEntry(text.data(), length);
}

}  // namespace shell
