// Composing an utterance in a SpeechBuffer: texts, system messages and numbers, blank-separated.
// The message lines come from message_lines; speaking the buffer is the prompt calls'.

#include "shell/core/speech_buffer.h"

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/core/message_lines.h"

namespace shell {

void clearSpeechBuffer(SpeechBuffer& buffer) {
    buffer.text[0] = 0;
    buffer.length = 0;
}

void appendToSpeechBuffer(SpeechBuffer& buffer, const char16_t* text, int count) {
    if (text == nullptr || count < 0)
        return;
    // The length is a public field: keep a damaged one inside the buffer.
    int32_t length = buffer.length;
    if (length < 0 || length > SpeechBuffer::kMaxLength)
        length = length < 0 ? 0 : SpeechBuffer::kMaxLength;
    if (length > 0 && length < SpeechBuffer::kMaxLength &&
        buffer.text[static_cast<std::size_t>(length - 1)] > u' ')
        buffer.text[static_cast<std::size_t>(length++)] = u' ';
    // Never past the text's terminator, whatever count the caller gave.
    int available = 0;
    const int wanted = count > 0 ? count : SpeechBuffer::kMaxLength;
    while (available < wanted && text[available] != 0)
        ++available;
    if (length + available > SpeechBuffer::kMaxLength)
        available = SpeechBuffer::kMaxLength - length;
    for (int i = 0; i < available; ++i)
        buffer.text[static_cast<std::size_t>(length + i)] = text[i];
    buffer.length = length + (available > 0 ? available : 0);
    buffer.text[static_cast<std::size_t>(buffer.length)] = 0;
}

void appendNumber(SpeechBuffer& buffer, int32_t number) {
    const std::u16string digits = numberToTcs(number);
    appendToSpeechBuffer(buffer, digits.c_str());
}

void clearSpeechBuffer() {
    clearSpeechBuffer(shellState().spokenTexts.speechBuffer);
}

void appendToSpeechBuffer(const char16_t* text, int count) {
    appendToSpeechBuffer(shellState().spokenTexts.speechBuffer, text, count);
}

void appendNumber(int32_t number) {
    appendNumber(shellState().spokenTexts.speechBuffer, number);
}

void appendMessage(int message) {
    SpokenTexts& texts = shellState().spokenTexts;
    if (getMessageText(message) == 1)
        appendToSpeechBuffer(texts.speechBuffer, texts.messageLineBuffer.data());
    else
        appendToSpeechBuffer(texts.speechBuffer, missingLineWords(message).c_str());
}

}  // namespace shell
