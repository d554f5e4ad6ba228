// The editor's commands that bring text in from elsewhere or send it out: the marked block
// calculated, the date inserted, the note sent to a network peer; and the texts they make.
#pragma once

#include <string>

namespace shell {

struct EditorSession;

constexpr int kCalculationUnits = 2000;  // characters of a block handed to the calculator
constexpr int kCalculationResults = 64;  // results one calculation keeps

// The date of the clock fields as day, month and year (2000 + the two digits), each followed by
// ". ": "5. 3. 2024. ".
std::u16string formatDateText();
// A result as pasted: "%.10f" with a decimal point whatever the locale, trailing zeros and a
// point left last cut; empty for a value that is no finite number.
std::u16string calculatorResultText(double value);

// Entry 90: the block calculated, each result spoken and put in the clipboard, marked whole.
void calculateBlock(EditorSession& s);
// Code 0x17: the date typed at the cursor as one typing run (message 562).
void insertDate(EditorSession& s);
// Code 0x10, with the WiFi library loaded: message 656, and on yes the send (650 or 647).
void networkSendCommand(EditorSession& s);

}  // namespace shell
