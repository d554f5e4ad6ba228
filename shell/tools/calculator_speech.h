// The calculator's speech: results said digit group by digit group, stretches of the input line
// read in pieces at their punctuation, each piece followed by a wait a key cuts short.
#pragma once

#include <string>
#include <vector>

namespace shell {

// One spoken piece of a result: a text, or a system message when message is not 0.
struct ResultPiece {
    std::u16string text;
    int message = 0;
};

// What formatCalculatorResult says, piece by piece.
std::vector<ResultPiece> calculatorResultPieces(double value);

// Speaks one result on the system stream: NaN, a denormal value and the infinities by their
// messages, else its decimal form (at most ten fraction digits, trailing zeros dropped) as the
// integer part, "," and the fraction; an integer part over 15 digits is said as its first 15,
// message 187 and how many were left out.
void formatCalculatorResult(double value);

// Reads text[from..to) aloud: runs of characters as one piece each, every punctuation mark of
// the full set (digits, '+' and letters aside) alone, so "2+3;45" is "2+3", ";", "45"; blanks
// are dropped. A key stops the reading.
void speakCalculatorText(const char16_t* text, int from, int to);

// Speaks a text (a message when text is null) on the system stream and waits while it speaks;
// false when a key cut the wait short (the key stays pending for the next read).
bool sayPieceAndWait(const char16_t* text, int message = 0);

}  // namespace shell
