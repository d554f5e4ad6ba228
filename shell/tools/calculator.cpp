// The calculator over the bound equation library: one calculation at a time from a reset of its
// pools, the unknown values asked for, the results said in turn.

#include "shell/tools/calculator.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/tools/calculator_line.h"
#include "shell/tools/calculator_speech.h"

namespace shell {

namespace {

// Evaluates equations through the bound library, either silently for a given text or in a spoken
// dialogue. runCalculator checks the library and picks the way; both build a Calculation, which
// parses on construction, is executed afterwards and frees its sets at the end of its scope. The
// dialogue reads a line into the kept input buffer, asks for unknown values until execution
// succeeds, says the results and starts over. Since each Calculation begins by resetting the
// library's pools, one must be gone before the next is built, and results that outlive it are
// copied out.
constexpr int kWelcomeMessage = 178;
constexpr int kParseFailedMessage = 179;
constexpr int kValueOfMessage = 180;
constexpr int kNotCalculatedMessage = 181;
constexpr int kValueRefusedMessage = 191;
constexpr int kValueUnits = 401;  // a value line: 400 characters and the end
constexpr uint32_t kResultPauseMs = 100;

std::array<char16_t, kCalculatorInputUnits> g_input{};

const CalculatorTable& library() {
    return shellState().boundFunctions.calculator;
}

// The rest of the file calls these functions without testing them, so a function newly used here
// belongs in this list as well. The line editor tests the one it needs beyond these for itself.
bool libraryBound() {
    const CalculatorTable& zf = library();
    return zf.zf_resetMathStructures && zf.zf_getNewMathVariablesSet &&
           zf.zf_parseEquationsSequence && zf.zf_executeEquationsSet &&
           zf.zf_getNextUnspecifiedMathVariable && zf.zf_getMathVariableName &&
           zf.zf_setValueOfMathVariable && zf.zf_freeEquationsSet && zf.zf_freeMathVariablesSet &&
           zf.zf_getAllMathCharSet && zf.zf_getDecimalCountCharSet;
}

int textLength(const char16_t* text) {
    return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// One calculation's sets, freed when it ends; the pools are reset when it starts.
class Calculation {
public:
    // The reset comes first because it clears the pools the new sets are taken from. The parser
    // gets the last character's position, not the length: "1+2" is passed as 0 to 2. If either
    // step yields null, parsed() is false and execute() must not be called.
    explicit Calculation(const char16_t* text) {
        const CalculatorTable& zf = library();
        zf.zf_resetMathStructures();
        m_variables = zf.zf_getNewMathVariablesSet();
        if (m_variables != nullptr)
            m_set = zf.zf_parseEquationsSequence(m_variables, text, 0, textLength(text) - 1,
                                                 nullptr, 0);
        // One place for each equation, and at least one, so that execute() always has a real array
        // to pass.
        if (m_set != nullptr)
            m_results.resize(std::max<uint32_t>(m_set->count, 1));
    }
    // The equations go before the variables they were parsed with. The variables are tested on
    // their own because they exist even when parsing failed.
    ~Calculation() {
        if (m_set != nullptr)
            library().zf_freeEquationsSet(m_set);
        if (m_variables != nullptr)
            library().zf_freeMathVariablesSet(m_variables);
    }
    // A copy would free the same two sets a second time.
    Calculation(const Calculation&) = delete;
    Calculation& operator=(const Calculation&) = delete;

    bool parsed() const { return m_set != nullptr; }
    MathVariablesSet* variables() const { return m_variables; }

    bool execute() {
        m_count = 0;
        const int degrees = shellState().parameters.anglesInDegrees != 0 ? 1 : 0;
        m_done = library().zf_executeEquationsSet(m_set, degrees, m_results.data(), &m_count) != 0;
        // results() uses the count as an iterator offset, so it is kept between 0 and the size of
        // the array whatever the library reported.
        m_count = std::clamp(m_count, 0, static_cast<int>(m_results.size()));
        return m_done;
    }
    bool done() const { return m_done; }
    std::vector<double> results() const {
        return std::vector<double>(m_results.begin(), m_results.begin() + m_count);
    }

private:
    MathVariablesSet* m_variables = nullptr;
    EquationsSet* m_set = nullptr;
    std::vector<double> m_results;
    int m_count = 0;
    bool m_done = false;
};

// The values go out only as far as the room the caller gave.
void handOver(const std::vector<double>& values, bool done, double* results, int* resultCount) {
    if (resultCount == nullptr)
        return;
    if (!done || results == nullptr) {
        *resultCount = 0;
        return;
    }
    // On entry *resultCount is the caller's room, on return the number written. Five values with
    // room for two give two; a negative room counts as none.
    const int given = std::min(static_cast<int>(values.size()), std::max(*resultCount, 0));
    std::copy(values.begin(), values.begin() + given, results);
    *resultCount = given;
}

// The capital announcement is on while the calculator runs, and back as it was on every way out.
class CapitalsOn {
public:
    CapitalsOn() : m_saved(shellState().parameters.announceCapitals) {
        shellState().parameters.announceCapitals = 1;
    }
    ~CapitalsOn() { shellState().parameters.announceCapitals = m_saved; }
    CapitalsOn(const CapitalsOn&) = delete;
    CapitalsOn& operator=(const CapitalsOn&) = delete;

private:
    int32_t m_saved;
};

enum class Asked { Given, Left };

// Asks for each unknown value until the set can be calculated or the user leaves.
Asked askValues(Calculation& calculation) {
    const CalculatorTable& zf = library();
    // Each failed execution leads to one question, and the set is executed again after the answer.
    // With two unknowns and both answers accepted, execute() runs three times. Asked::Given only
    // means that the asking is over, so the caller still has to look at done().
    while (!calculation.execute()) {
        MathVariable* variable = zf.zf_getNextUnspecifiedMathVariable(calculation.variables());
        if (variable == nullptr)
            return Asked::Given;  // nothing left to ask: the set cannot be calculated
        for (;;) {
            clearSpeechBuffer();
            appendMessage(kValueOfMessage);
            appendToSpeechBuffer(zf.zf_getMathVariableName(variable));
            speakComposed();
            std::array<char16_t, kValueUnits> value{};
            const int accepted =
                editCalculatorLine(value.data(), kValueUnits, zf.zf_getDecimalCountCharSet());
            // The editor also accepts an empty line, returning 0, so the first character has to be
            // tested besides the negative result for back or sleep.
            if (accepted < 0 || value[0] == 0)
                return Asked::Left;
            if (zf.zf_setValueOfMathVariable(variable, value.data()) != 0)
                break;
            // A refused value keeps the same variable, and the question returns with an empty
            // line.
            sayPieceAndWait(nullptr, kValueRefusedMessage);
        }
    }
    return Asked::Given;
}

void sayResults(const std::vector<double>& values) {
    for (double value : values) {
        if (!sayPieceAndWait(u"="))
            return;
        formatCalculatorResult(value);
        // formatCalculatorResult does not report an interruption, so a waiting key is looked for
        // here before the pause and the next value.
        if (hasPendingKey() != 0)
            return;
        platform::sleep(kResultPauseMs);
    }
}

int runSilently(const char16_t* text, double* results, int* resultCount) {
    Calculation calculation(text);
    // A failed parse skips the execution, for which there would be no set. The count is then still
    // 0 and results() is empty.
    const bool done = calculation.parsed() && calculation.execute();
    handOver(calculation.results(), done, results, resultCount);
    return done ? 1 : 0;
}

int runInteractively(double* results, int* resultCount) {
    ShellState& state = shellState();
    const CalculatorTable& zf = library();
    saySystemMessage(kWelcomeMessage);
    // Constructed after the welcome message, so that message is still spoken under the user's own
    // setting.
    CapitalsOn capitals;
    std::vector<double> last;
    bool lastDone = false;
    while (state.keys.sleepRequested == 0) {
        const int accepted =
            editCalculatorLine(g_input.data(), kCalculatorInputUnits, zf.zf_getAllMathCharSet());
        if (accepted < 0 || g_input[0] == 0)
            break;
        Calculation calculation(g_input.data());
        if (!calculation.parsed()) {
            // The line stays in g_input and the editor opens it again with the cursor at its end,
            // so a typing error can be corrected. The previous calculation's results stay as they
            // were.
            saySystemMessage(kParseFailedMessage);
            continue;
        }
        if (askValues(calculation) == Asked::Left)
            break;
        lastDone = calculation.done();
        // Copied because the Calculation is destroyed at the end of this turn, while handOver runs
        // only after the loop.
        last = calculation.results();
        if (lastDone)
            sayResults(last);
        else
            saySystemMessage(kNotCalculatedMessage);
    }
    // Sleep returns before handOver, so neither the results nor the count are written, even if a
    // calculation had succeeded.
    if (state.keys.sleepRequested != 0)
        return 0;
    handOver(last, lastDone, results, resultCount);
    return lastDone ? 1 : 0;
}

}  // namespace

char16_t* calculatorInput() {
    return g_input.data();
}

int runCalculator(const char16_t* text, double* results, int* resultCount) {
    if (!libraryBound()) {
        if (resultCount != nullptr)
            *resultCount = 0;
        return 0;
    }
    // Only a null text starts the dialogue; an empty string is evaluated silently like other text.
    return text != nullptr ? runSilently(text, results, resultCount)
                           : runInteractively(results, resultCount);
}

}  // namespace shell
