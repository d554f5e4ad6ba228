// The help viewer over the platform's files, the system voice and the key map. Positions count
// units of the text buffer; a CR LF pair is one line end whose LF is stepped over with it.

#include "shell/system/help_viewer.h"

#include <array>
#include <cstdint>

#include "VStrings"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Loads a UTF-16 text file and lets the user move through it by speech. runHelpViewer gets the
// text from readHelpText, reads it aloud from the start and passes the keys that the global keys
// leave over to HelpWalk::step. There the position functions find the place to go to and
// speakHelpPosition speaks one unit from it. A key pressed during speech stops it and is handed
// back up to the loop, where it becomes the next command. The walk's position is the only reading
// state kept between keys.
constexpr std::size_t kMaxPathChars = 260;
constexpr uint32_t kHelpMaxBytes = kHelpMaxChars * 2;
constexpr int kKeyPollMs = 20;
constexpr int kEndMessage = 146;
constexpr int kStartMessage = 188;

void reportHelpProblem(int line, const char* what, const std::u16string& path) {
    const std::string name = utf16ToUtf8(path);
    logError(__FILE_NAME__, line, "help %s: %s", what, name.c_str());
}

bool isWordChar(char16_t c) {
    return isAcceptedChar(kAcceptLetters | kAcceptDigits, c) != 0;
}
bool isSentenceEnd(char16_t c) {
    return c == u'.' || c == u'?' || c == u'!';
}
bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || isLineBreak(c);
}

// Which characters count depends on the system voice's language. Without the bound function
// nothing does, and portions then end by their other rules or by length.
bool isSomePunctuation(char16_t c) {
    ShellState& state = shellState();
    const auto some = state.boundFunctions.speech.rh_belongToSomePunctuation;
    return some != nullptr && some(state.speech.systemLanguageDescriptor, c) != 0;
}

// The character that ends a portion is still part of it. Sentence and Rest fall to the default and
// break at punctuation, so a sentence may take several portions.
bool portionEnds(char16_t c, int mode) {
    switch (static_cast<HelpUnit>(mode)) {
        case HelpUnit::Char:
            return true;
        case HelpUnit::Word:
            return c == u' ' || isSomePunctuation(c);
        case HelpUnit::Line:
            return c == u'\r';
        default:
            return isSomePunctuation(c);
    }
}

// Waits while the system voice speaks, polling keys; a key stops it and is returned.
int waitPolling() {
    ShellState& state = shellState();
    while (isSystemSpeaking() != 0) {
        const int key = readKeyNow(kKeyPollMs);
        if (key != 0) {
            stopSpeaking(state.speech.systemStream);
            return key;
        }
    }
    return 0;
}

// The limit keeps a backward move from landing beyond the place it started from.
std::size_t skipBlanks(const std::u16string& text, std::size_t i, std::size_t limit) {
    while (i < limit && isBlank(text[i]))
        ++i;
    return i;
}

}  // namespace

// Expects little-endian UTF-16 with its mark (FF FE). The text ends at the first zero unit, and
// anything beyond kHelpMaxChars units is left unread. False also for an empty text, which lets
// HelpWalk rely on at least one character.
bool readHelpText(const std::u16string& path, std::u16string& text) {
    text.clear();
    if (path.size() > kMaxPathChars) {
        reportHelpProblem(__LINE__, "path too long", path);
        return false;
    }
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen()) {
        reportHelpProblem(__LINE__, "cannot open", path);
        return false;
    }
    // Two bytes more than the longest text, for the mark.
    std::string bytes(kHelpMaxBytes + 2, '\0');
    uint32_t total = 0;
    uint32_t done = 0;
    // A read may give less than was asked for, so reading goes on until the buffer is full, a read
    // fails or nothing more comes.
    while (total < bytes.size() &&
           file.read(&bytes[total], static_cast<uint32_t>(bytes.size()) - total, &done) && done > 0)
        total += done;
    // Four bytes are the least that can hold the mark and one unit.
    if (total < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        reportHelpProblem(__LINE__, "not a UTF-16 text", path);
        return false;
    }
    // Starts after the mark; an odd byte at the end is dropped because no pair is left for it.
    for (uint32_t i = 2; i + 1 < total; i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    if (text.empty())
        reportHelpProblem(__LINE__, "empty", path);
    return !text.empty();
}

// Speaks from `text` in portions of at most kHelpPortionChars units, waiting for each to end.
// Char, Word and Line speak one portion, Sentence goes on until a portion closes with a sentence
// end, and Rest until the text does. Returns the key that stopped the speech, or 0.
int speakHelpPosition(const char16_t* text, int* consumed, int mode) {
    int read = 0;
    if (consumed != nullptr)
        *consumed = 0;
    if (text == nullptr || text[0] == 0)
        return 0;
    SpeechStreamInfo* stream = shellState().speech.systemStream;
    std::array<char16_t, kHelpPortionChars + 1> portion{};
    for (;;) {
        std::size_t length = 0;
        while (text[read] != 0 && length < kHelpPortionChars) {
            const char16_t c = text[read++];
            portion[length++] = c;
            if (portionEnds(c, mode))
                break;
        }
        portion[length] = 0;
        speakText(stream, portion.data());
        const int key = waitPolling();
        // Set before the key is looked at, so a portion that was interrupted counts as read.
        if (consumed != nullptr)
            *consumed = read;
        if (key != 0)
            return key;
        // `length` is at least 1 here: a pass starts only when text[read] is not the closing zero.
        const char16_t last = portion[length - 1];
        const bool more = text[read] != 0 &&
                          (mode == static_cast<int>(HelpUnit::Rest) ||
                           (mode == static_cast<int>(HelpUnit::Sentence) && !isSentenceEnd(last)));
        if (!more)
            return 0;
    }
}

// Leaves the current word, then crosses what separates it from the next. In "one, two" position 0
// goes to 3, then 5. With no further word the result is the text's size, which forward() takes as
// the end.
std::size_t nextWordPosition(const std::u16string& text, std::size_t position) {
    std::size_t i = position;
    while (i < text.size() && isWordChar(text[i]))
        ++i;
    while (i < text.size() && !isWordChar(text[i]))
        ++i;
    return i;
}

// Goes to the word before the current one, even from the middle of a word. In "one two three"
// position 10 goes back to 8, over the space to 7, then to 4, the start of "two". In the first
// word the result is 0.
std::size_t previousWordPosition(const std::u16string& text, std::size_t position) {
    std::size_t i = std::min(position, text.size());
    while (i > 0 && isWordChar(text[i - 1]))
        --i;
    while (i > 0 && !isWordChar(text[i - 1]))
        --i;
    while (i > 0 && isWordChar(text[i - 1]))
        --i;
    return i;
}

// Without another sentence end the result is the text's size. Blanks after the mark are skipped,
// so speech starts at the sentence's first character.
std::size_t nextSentencePosition(const std::u16string& text, std::size_t position) {
    std::size_t i = position;
    while (i < text.size() && !isSentenceEnd(text[i]))
        ++i;
    if (i >= text.size())
        return text.size();
    return skipBlanks(text, i + 1, text.size());
}

std::size_t previousSentencePosition(const std::u16string& text, std::size_t position) {
    std::size_t i = std::min(position, text.size());
    // From the first character of a sentence the blanks before it must be crossed first, or the
    // search would not see the mark behind them.
    while (i > 0 && isBlank(text[i - 1]))
        --i;
    while (i > 0 && !isSentenceEnd(text[i - 1]))
        --i;  // the start of this sentence
    if (i == 0)
        return 0;
    // In "One. Two. Three" position 10 has come back to 9, just after the second full stop.
    // Stepping over that stop gives 8, the loop goes on to 4, and skipping the blank gives 5, the
    // start of "Two".
    --i;  // over the previous sentence's end
    while (i > 0 && !isSentenceEnd(text[i - 1]))
        --i;
    return skipBlanks(text, i, position);
}

// In "ab\r\ncd" position 0 stops at the CR (2) and steps over CR and LF to 4. A line end that
// closes the text gives the text's size.
std::size_t nextLinePosition(const std::u16string& text, std::size_t position) {
    std::size_t i = position;
    while (i < text.size() && text[i] != u'\r')
        ++i;
    if (i >= text.size())
        return text.size();
    ++i;
    if (i < text.size() && text[i] == u'\n')
        ++i;
    return i;
}

std::size_t previousLinePosition(const std::u16string& text, std::size_t position) {
    std::size_t i = std::min(position, text.size());
    while (i > 0 && !isLineBreak(text[i - 1]))
        --i;  // the start of this line
    if (i == 0)
        return 0;
    // Takes a whole run of line ends at once, so empty lines are passed over. In "ab\r\ncd\r\nef"
    // position 9 goes to 8, over the line end to 6, then to 4, the start of "cd".
    while (i > 0 && isLineBreak(text[i - 1]))
        --i;  // over the line end
    while (i > 0 && !isLineBreak(text[i - 1]))
        --i;
    return i;
}

namespace {

// Holds the text by reference, so the string must outlive the walk. It must not be empty either:
// last() would wrap below zero. `position` stays on a character, from 0 to last().
struct HelpWalk {
    const std::u16string& text;
    std::size_t position = 0;

    std::size_t last() const { return text.size() - 1; }
    int speak(HelpUnit unit) {
        int consumed = 0;
        const int key =
            speakHelpPosition(text.c_str() + position, &consumed, static_cast<int>(unit));
        // Only continuous reading moves the position; after a single unit it stays at that unit's
        // start, so the next move is measured from there. In a text of 10 units, 6 consumed from
        // position 4 would give 10 and is held at 9.
        if (unit == HelpUnit::Rest)
            position = std::min(position + static_cast<std::size_t>(consumed), last());
        return key;
    }
    // A forward move past the end leaves the position on the last character and says so.
    int forward(std::size_t to, HelpUnit unit) {
        if (to >= text.size()) {
            position = last();
            saySystemMessage(kEndMessage);
            return 0;
        }
        position = to;
        return speak(unit);
    }
    // Needs no check: the backward position functions stop at 0, so at the start the first unit is
    // spoken again.
    int backward(std::size_t to, HelpUnit unit) {
        position = to;
        return speak(unit);
    }
    int step(int key);
};

// Carries out one command and returns the key that interrupted its speech, or 0. Keys it does not
// know change nothing.
int HelpWalk::step(int key) {
    if (key == kSpaceKey)
        return speak(HelpUnit::Rest);
    if (isEntryKey(key, KeySlot::kmNext)) {
        // On the last character the position stays and that character is repeated.
        position = std::min(position + 1, last());
        return speak(HelpUnit::Char);
    }
    if (isEntryKey(key, KeySlot::kmPrevious)) {
        position = position > 0 ? position - 1 : 0;
        return speak(HelpUnit::Char);
    }
    if (isEntryKey(key, KeySlot::kmNextWord))
        return forward(nextWordPosition(text, position), HelpUnit::Word);
    if (isEntryKey(key, KeySlot::kmPreviousWord))
        return backward(previousWordPosition(text, position), HelpUnit::Word);
    if (isEntryKey(key, KeySlot::kmNextSentence))
        return forward(nextSentencePosition(text, position), HelpUnit::Sentence);
    if (isEntryKey(key, KeySlot::kmPreviousSentence))
        return backward(previousSentencePosition(text, position), HelpUnit::Sentence);
    if (isEntryKey(key, KeySlot::kmNextLine))
        return forward(nextLinePosition(text, position), HelpUnit::Line);
    if (isEntryKey(key, KeySlot::kmPreviousLine))
        return backward(previousLinePosition(text, position), HelpUnit::Line);
    // The jumps to either end say only the message. Nothing waits for it here, so the next key is
    // read at once.
    if (isEntryKey(key, KeySlot::kmFirst)) {
        position = 0;
        saySystemMessage(kStartMessage);
    } else if (isEntryKey(key, KeySlot::kmLast)) {
        position = last();
        saySystemMessage(kEndMessage);
    }
    return 0;
}

}  // namespace

void runHelpViewer() {
    const Parameters& p = shellState().parameters;
    std::u16string text;
    if (!readHelpText(pathFieldText(p.currentFolder) + pathFieldText(p.currentFileName), text))
        return;
    HelpWalk walk{text};
    // Reading starts by itself, and a key that interrupts it enters the loop as the first command.
    int key = walk.speak(HelpUnit::Rest);
    while (!isEntryKey(key, KeySlot::kmBack)) {
        // A key left over from interrupted speech is used first; a new one is waited for only when
        // there is none.
        if (key == 0) {
            key = getKey(kKeyWaitMs);
            // No key together with a sleep request closes the viewer; a plain timeout just goes
            // round again.
            if (key == 0 && shellState().keys.sleepRequested != 0)
                return;
        }
        key = offerGlobalKey(key);
        // A 0 here leaves no command to carry out. For the back key `continue` leads to the loop's
        // condition, which ends the viewer.
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            continue;
        key = walk.step(key);
    }
}

}  // namespace shell
