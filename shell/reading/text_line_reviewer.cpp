// The reviewer's cursor, word steps, deletions and typing over the caller's buffer, each answered
// on the system stream. Which code each key has is the key map's.

#include "shell/reading/text_line_reviewer.h"

#include <algorithm>
#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/char_classes.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

constexpr int kAtStartMessage = 188;
constexpr int kAtEndMessage = 189;
constexpr int kClearedMessage = 190;
constexpr int kPausedBookAcceptKey = 0x8000;
// Key-map entry 43 has no other role, so no name of its own: it empties the line.
constexpr KeySlot kClearLine = static_cast<KeySlot>(43);

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

bool isBlank(char16_t c) {
    return c <= u' ';
}

bool isAnyEntry(int key, KeySlot a, KeySlot b) {
    return isEntryKey(key, a) || isEntryKey(key, b);
}

// Queues message N after what the stream is saying (a character just spoken stays heard).
void queueMessage(int message) {
    clearSpeechBuffer();
    appendMessage(message);
    speakSpeechBufferOn(systemStream());
}

// Positions first..last of text, with the reading punctuation level.
void speakPiece(const char16_t* text, int first, int last) {
    ShellState& state = shellState();
    const auto speak = state.boundFunctions.speech.rh_speakSubTextWithFiltering;
    if (speak == nullptr || last < first)
        return;
    const auto capitals = state.boundFunctions.bookPlayer.fv_isCapitalsAnnouncement;
    const int announce =
        capitals != nullptr ? capitals() : (state.parameters.announceCapitals != 0 ? 1 : 0);
    writeCodecVolumeBeforeSpeech(state.parameters.masterVolume);
    speak(systemStream(), text, first, last, state.parameters.readingPunctuationLevel,
          announce != 0 ? 1 : 0, nullptr, nullptr);
}

class LineReview {
public:
    LineReview(char16_t* text, int capacity, int charClass)
        : m_text(text), m_maxLength(capacity - 1), m_class(charClass) {
        m_length = static_cast<int>(std::find(text, text + m_maxLength, u'\0') - text);
        text[m_length] = 0;
        m_fresh = m_length > 0;
    }

    int cursor() const { return m_cursor; }

    void speakOffered() {
        if (m_length == 0)
            return;
        waitSpeechOrKey();
        speakWhole();
    }

    // True when the key accepts the text.
    bool accepts(int key) const {
        if (isEntryKey(key, KeySlot::kmFinish) || isEntryKey(key, KeySlot::kmConfirm) ||
            static_cast<uint16_t>(key) == kPausedBookAcceptKey)
            return true;
        return key == kSpaceKey && m_class != 0 && isAcceptedChar(m_class, u' ') == 0;
    }

    void handle(int key) {
        if (move(key) || read(key)) {
            m_fresh = false;
            return;
        }
        if (!erase(key) && handleGlobalKey(key) == 0)
            type(key);
    }

private:
    // Cursor moves; true when the key was one.
    bool move(int key) {
        if (isEntryKey(key, KeySlot::kmPrevious)) {
            if (m_cursor == 0) {
                speakMessage(systemStream(), messages(), kAtStartMessage);
                speakCharOnStream(systemStream(), m_text[0]);
            } else {
                speakCharOnStream(systemStream(), m_text[--m_cursor]);
            }
        } else if (isEntryKey(key, KeySlot::kmNext)) {
            m_cursor = std::min(m_cursor + 1, m_length);
            sayCharOrEnd();
        } else if (isAnyEntry(key, KeySlot::kmReaderBegin, KeySlot::kmFirst)) {
            m_cursor = 0;
            speakCharOnStream(systemStream(), m_text[0]);
            queueMessage(kAtStartMessage);
        } else if (isAnyEntry(key, KeySlot::kmReaderEnd, KeySlot::kmLast) ||
                   isEntryKey(key, KeySlot::kmNextSentence)) {
            m_cursor = m_length;
            sayMessage(kAtEndMessage);
        } else if (isEntryKey(key, KeySlot::kmPreviousWord)) {
            previousWord();
        } else if (isEntryKey(key, KeySlot::kmNextWord)) {
            while (m_cursor < m_length && !isBlank(m_text[m_cursor]))
                ++m_cursor;
            while (m_cursor < m_length && isBlank(m_text[m_cursor]))
                ++m_cursor;
            if (m_cursor >= m_length)
                sayMessage(kAtEndMessage);
            else
                speakWordFrom(m_cursor);
        } else if (isEntryKey(key, KeySlot::kmPreviousSentence)) {
            if (m_cursor == 0) {
                sayMessage(kAtStartMessage);
            } else {
                m_cursor = 0;
                speakWhole();
            }
        } else {
            return false;
        }
        return true;
    }

    // Reading keys that leave the cursor; true when the key was one.
    bool read(int key) {
        if (isEntryKey(key, KeySlot::kmCurrentWord)) {
            if (m_cursor >= m_length) {
                sayMessage(kAtEndMessage);
            } else if (isBlank(m_text[m_cursor])) {
                speakCharOnStream(systemStream(), m_text[m_cursor]);
            } else {
                int start = m_cursor;
                while (start > 0 && !isBlank(m_text[start - 1]))
                    --start;
                speakWordFrom(start);
            }
        } else if (isAnyEntry(key, KeySlot::kmCurrentExpression, KeySlot::kmReadAll)) {
            speakWhole();
        } else if (isEntryKey(key, KeySlot::kmReadToEnd)) {
            if (m_cursor >= m_length)
                sayMessage(kAtEndMessage);
            else
                speakFrom(m_cursor, m_length - 1);
        } else {
            return false;
        }
        return true;
    }

    // Deleting keys; true when the key was one.
    bool erase(int key) {
        if (isEntryKey(key, kClearLine) || (m_fresh && (isEntryKey(key, KeySlot::kmDelete) ||
                                                        isEntryKey(key, KeySlot::kmBackspace)))) {
            clear();
            sayMessage(kClearedMessage);
        } else if (isEntryKey(key, KeySlot::kmDelete)) {
            if (m_cursor >= m_length)
                sayMessage(kAtEndMessage);
            else
                removeAt(m_cursor);
        } else if (isEntryKey(key, KeySlot::kmBackspace)) {
            if (m_cursor == 0)
                sayMessage(kAtStartMessage);
            else
                removeAt(--m_cursor);
        } else {
            return false;
        }
        return true;
    }

    // A key no row took is a character; one the class refuses, or no character at all (a
    // command chord, an extra key), is dropped and leaves an offered text as it was.
    void type(int key) {
        const auto c = static_cast<char16_t>(key);
        if (key < 0 || c < u' ' || isOrdinaryKey(key) == 0 ||
            (m_class != 0 && isAcceptedChar(m_class, c) == 0))
            return;
        if (m_fresh) {
            clear();
            speakMessageAndWait(systemStream(), messages(), kClearedMessage);
        }
        if (m_length >= m_maxLength)
            return;
        std::copy_backward(m_text + m_cursor, m_text + m_length + 1, m_text + m_length + 2);
        m_text[m_cursor++] = c;
        ++m_length;
        speakCharOnStream(systemStream(), c);
    }

    void previousWord() {
        if (m_cursor == 0) {
            speakCharOnStream(systemStream(), m_text[0]);
            queueMessage(kAtStartMessage);
            return;
        }
        --m_cursor;
        while (m_cursor > 0 && isBlank(m_text[m_cursor]))
            --m_cursor;
        if (isBlank(m_text[m_cursor])) {
            speakCharOnStream(systemStream(), m_text[m_cursor]);
            queueMessage(kAtStartMessage);
            return;
        }
        while (m_cursor > 0 && !isBlank(m_text[m_cursor - 1]))
            --m_cursor;
        speakWordFrom(m_cursor);
    }

    void sayCharOrEnd() {
        if (m_cursor < m_length)
            speakCharOnStream(systemStream(), m_text[m_cursor]);
        else
            sayMessage(kAtEndMessage);
    }

    void removeAt(int at) {
        const char16_t c = m_text[at];
        std::copy(m_text + at + 1, m_text + m_length + 1, m_text + at);
        --m_length;
        speakCharOnStream(systemStream(), c);
        queueMessage(kClearedMessage);
    }

    void clear() {
        m_text[0] = 0;
        m_length = 0;
        m_cursor = 0;
        m_fresh = false;
    }

    void speakWordFrom(int start) {
        int end = start;
        while (end < m_length && !isBlank(m_text[end]))
            ++end;
        speakFrom(start, end - 1);
    }

    void speakWhole() {
        if (m_length == 0)
            sayMessage(kAtEndMessage);
        else
            speakFrom(0, m_length - 1);
    }

    void speakFrom(int first, int last) {
        stopSpeaking(systemStream());
        speakPiece(m_text, first, last);
    }

    static const char16_t* messages() { return shellState().menuTexts.systemComments.get(); }
    static void sayMessage(int message) { speakMessage(systemStream(), messages(), message); }

    char16_t* m_text;
    int m_maxLength;
    int m_class;
    int m_length = 0;
    int m_cursor = 0;
    bool m_fresh = false;
};

}  // namespace

int reviewTextLine(char16_t* buffer, int capacity, int charClass) {
    if (buffer == nullptr || capacity <= 0)
        return -1;
    ShellState& state = shellState();
    LineReview review(buffer, capacity, charClass);
    review.speakOffered();
    while (true) {
        const int key = getKey(kKeyWaitMs);
        stopSpeaking(systemStream());
        if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (key == 0)
            continue;
        if (review.accepts(key)) {
            if (static_cast<uint16_t>(key) == kPausedBookAcceptKey)
                state.prompts.bookWasPlaying = 1;  // the caller's resume restarts the book
            return review.cursor();
        }
        review.handle(key);
    }
}

}  // namespace shell
