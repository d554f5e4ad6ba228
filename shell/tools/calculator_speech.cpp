// Results and line stretches said piece by piece over the system stream.

#include "shell/tools/calculator_speech.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "shell/core/char_classes.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Turns calculator results and stretches of a line into short pieces and says them one after
// another on the system stream. Both ways end in sayPieceAndWait, which waits after each piece and
// reports whether to go on, so a key press stops the rest. calculatorResultPieces only builds the
// list for a number and speaks nothing; formatCalculatorResult says it.
constexpr int kNanMessage = 182;
constexpr int kDenormalMessage = 183;
constexpr int kMinusInfinityMessage = 184;
constexpr int kPlusInfinityMessage = 185;
constexpr int kOtherNonFiniteMessage = 186;
constexpr int kDigitsCutMessage = 187;
constexpr std::size_t kSpokenIntegerDigits = 15;
constexpr std::size_t kPieceMax = 510;
// "%.10f" of the largest double: 309 digits, a sign, the point and ten decimals.
constexpr int kFormatUnits = 330;

std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int nonFiniteMessage(double value) {
    if (std::isnan(value))
        return kNanMessage;
    // A subnormal is finite but so small that ten decimals would show only zeros, hence a message
    // of its own. Zero is a class apart and is spoken as a number.
    if (std::fpclassify(value) == FP_SUBNORMAL)
        return kDenormalMessage;
    if (std::isinf(value))
        return value < 0 ? kMinusInfinityMessage : kPlusInfinityMessage;
    return std::isfinite(value) ? 0 : kOtherNonFiniteMessage;
}

bool isPunctuation(char16_t c) {
    ShellState& state = shellState();
    const auto test = state.boundFunctions.speech.rh_belongToAllPunctuation;
    // Without the speech engine's test no character counts as punctuation, and the text is said in
    // unsplit pieces.
    return test != nullptr && test(state.speech.systemLanguageDescriptor, c) != 0;
}

}  // namespace

bool sayPieceAndWait(const char16_t* text, int message) {
    ShellState& state = shellState();
    if (text != nullptr)
        speakText(state.speech.systemStream, text);
    else
        speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
    waitSpeechOrKey();
    return hasPendingKey() == 0;
}

std::vector<ResultPiece> calculatorResultPieces(double value) {
    if (const int message = nonFiniteMessage(value))
        return {{u"", message}};
    char formatted[kFormatUnits];
    std::snprintf(formatted, sizeof formatted, "%.10f", value);
    std::string text = formatted;
    // The ten decimals always put a point in the text, so the stripping cannot reach the zeros of
    // a whole number: 100 becomes "100." and then "100". 2.5 is said as "2", "," and "5".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    const std::size_t point = text.find('.');
    const std::string integer = text.substr(0, point);
    // Past the limit the first fifteen characters are said, then message 187 and how many were
    // left out, without the decimals. For 1e18, which has 19 digits, that number is 4.
    if (integer.size() > kSpokenIntegerDigits)
        return {{widen(integer.substr(0, kSpokenIntegerDigits)), 0},
                {u"", kDigitsCutMessage},
                {widen(std::to_string(integer.size() - kSpokenIntegerDigits)), 0}};
    if (point == std::string::npos)
        return {{widen(integer), 0}};
    return {{widen(integer), 0}, {u",", 0}, {widen(text.substr(point + 1)), 0}};
}

void formatCalculatorResult(double value) {
    for (const ResultPiece& piece : calculatorResultPieces(value))
        if (!sayPieceAndWait(piece.message != 0 ? nullptr : piece.text.c_str(), piece.message))
            return;
}

void speakCalculatorText(const char16_t* text, int from, int to) {
    std::u16string piece;
    auto sayPiece = [&piece]() {
        // An empty piece is not spoken and counts as success, so two marks in a row or a mark at
        // the start need no special case.
        const bool going = piece.empty() || sayPieceAndWait(piece.c_str());
        piece.clear();
        return going;
    };
    for (int i = from; i < to && text[i] != 0; ++i) {
        const char16_t c = text[i];
        // Blanks and control characters are dropped without ending the piece.
        if (c <= u' ')
            continue;
        // Letters and digits are ruled out first, so they stay in the piece whatever the engine's
        // test says. A mark is said alone after the text before it: "12+x" becomes "12", "+" and
        // "x".
        if (isAcceptedChar(kAcceptDigits | kAcceptLetters, c) == 0 && isPunctuation(c)) {
            const char16_t mark[2] = {c, 0};
            if (!sayPiece() || !sayPieceAndWait(mark))
                return;
            continue;
        }
        piece.push_back(c);
        if (piece.size() >= kPieceMax && !sayPiece())
            return;
    }
    // Says what is left after the last mark.
    sayPiece();
}

}  // namespace shell
