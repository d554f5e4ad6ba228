// The help viewer: a UTF-16 help text read aloud by portions and walked by character, word,
// sentence and line. showHelp points the current folder and file at the text and calls it.
#pragma once

#include <string>

namespace shell {

constexpr std::size_t kHelpMaxChars = 10000;
constexpr std::size_t kHelpPortionChars = 512;

enum class HelpUnit { Rest = 0, Char = 1, Word = 2, Sentence = 3, Line = 4 };

// The text of a help file: the units after the FF FE mark, at most 10,000. False (one error
// entry) for a path over 260 characters, a missing file, no mark or nothing after it.
bool readHelpText(const std::u16string& path, std::u16string& text);

// Speaks from `text` by the unit, portion by portion while systemStream speaks, keys polled
// every 20 ms; `consumed` gets the characters read. The key that cut the speech, or 0; an empty
// text returns 0 at once.
int speakHelpPosition(const char16_t* text, int* consumed, int mode);

// The moves, each on the text and a position in it (0 <= position < size).
std::size_t nextWordPosition(const std::u16string& text, std::size_t position);
std::size_t previousWordPosition(const std::u16string& text, std::size_t position);
std::size_t nextSentencePosition(const std::u16string& text, std::size_t position);
std::size_t previousSentencePosition(const std::u16string& text, std::size_t position);
std::size_t nextLinePosition(const std::u16string& text, std::size_t position);
std::size_t previousLinePosition(const std::u16string& text, std::size_t position);

// Reads the current folder + file from the start, then walks it by the keys until back.
void runHelpViewer();

}  // namespace shell
