// The talking calculator: equations typed on the keyboard and read back, unknown values asked
// for, results spoken; and the same evaluation without a word for the editor.
#pragma once

namespace shell {

constexpr int kCalculatorInputUnits = 2000;  // the equation line: 1,999 characters and the end

// With text: evaluates it silently. Without: the interactive calculator until the user leaves
// (the back key, an empty line) or a sleep request. 1 when the (last) calculation gave every
// value; then, when both pointers are given, results gets the values and *resultCount (the room
// on entry) their number, never more than the room. A failed or missing calculation sets
// *resultCount to 0 when given; a sleep request gives 0.
int runCalculator(const char16_t* text, double* results, int* resultCount);

// The equation line the interactive calculator keeps between runs, so the last line can be
// edited again.
char16_t* calculatorInput();

}  // namespace shell
