// The portion reader's filter, splitting and the wait for each portion's speech with the keys
// polled. Which document and position is the caller's.

#include "shell/reading/document_portion.h"

#include <VStrings>
#include <algorithm>
#include <limits>

#include "shell/core/char_classes.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kReadingClass = kAcceptDigits | kAcceptLetters;
constexpr int kPortionEndClass = kAcceptSomePunctuation;
constexpr int kKeyPollMs = 20;

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

// Speaks the portion and waits for it: true when it was heard out, false when a key (into
// `key`) stopped it.
bool speakPortion(const std::u16string& text, int* key) {
    speakText(systemStream(), text.c_str());
    while (isSystemSpeaking() != 0) {
        const int read = readKeyNow(kKeyPollMs);
        if (read == 0 || handleGlobalKey(read) != 0)
            continue;
        stopSpeaking(systemStream());
        if (key != nullptr)
            *key = read;
        return false;
    }
    return true;
}

}  // namespace

PortionRules speechPortionRules() {
    // Letters of other languages (ü, é, ß) are letters too: the voice says them, or their
    // plain letters when it has no sound for them; a blank would cut the word in two.
    return {[](char16_t c) {
                return isAcceptedChar(kReadingClass, c) != 0 || latinBaseLetters(c) != nullptr;
            },
            [](char16_t c) { return isAcceptedChar(kPortionEndClass, c) != 0; }};
}

Portion collectPortion(DocumentText& document, int64_t from, int64_t end,
                       const PortionRules& rules) {
    Portion portion;
    int64_t index = from;
    char16_t c = 0;
    while (index < end && portion.text.size() < static_cast<std::size_t>(kPortionChars)) {
        if (!document.charAt(index, c)) {
            portion.readFailed = true;
            break;
        }
        ++index;
        portion.text += rules.kept(c) ? c : u' ';
        if (rules.ends(c))
            break;
    }
    // A full portion in the middle of a word gives the word's start back to the next one.
    if (index < end && portion.text.size() == static_cast<std::size_t>(kPortionChars) &&
        portion.text.back() != u' ' && document.charAt(index, c) && rules.kept(c)) {
        const std::size_t blank = portion.text.find_last_of(u' ');
        if (blank != std::u16string::npos) {
            index -= static_cast<int64_t>(portion.text.size() - blank - 1);
            portion.text.resize(blank + 1);
        }
    }
    portion.next = index;
    return portion;
}

bool isSpeakable(const std::u16string& text) {
    return text.find_first_not_of(u' ') != std::u16string::npos;
}

int64_t readDocumentFrom(DocumentText& document, int64_t position, int32_t count, int* key) {
    if (key != nullptr)
        *key = 0;
    const int64_t size = document.size();
    if (position < 1 || position > size)
        return 0;
    if (count == 1) {
        char16_t c = 0;
        if (!document.charAt(position - 1, c))
            return 0;
        speakCharOnStream(systemStream(), c);
        return position;
    }
    const int64_t reading = count < 0 ? kWholeReadingCount : count;
    const int64_t end = std::min(size, position - 1 + reading);
    const PortionRules rules = speechPortionRules();
    int64_t index = position - 1;
    while (index < end) {
        const Portion portion = collectPortion(document, index, end, rules);
        if (portion.readFailed && portion.next == index)
            return 0;
        if (isSpeakable(portion.text) && !speakPortion(portion.text, key))
            return index + 1;
        index = portion.next;
    }
    return std::min(index + 1, size);
}

int32_t readDocumentPortion(int32_t position, int32_t count, const char16_t* path, int* key) {
    if (key != nullptr)
        *key = 0;
    DocumentText document;
    if (path == nullptr || document.open(path) != DocumentOpening::Opened)
        return 0;
    const int64_t next = readDocumentFrom(document, std::max<int64_t>(position, 1), count, key);
    return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

}  // namespace shell
