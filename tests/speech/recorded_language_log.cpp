// Recorders in the binder's table in place of the common services; one RecordedLanguageLog at a
// time, and the table it found is put back after it.

#include "tests/speech/recorded_language_log.h"

#include <cstdarg>
#include <cstdio>

#include "UlmetBinding.h"

namespace test {

namespace {

// Puts recorder functions into the global table g_ulmet, so that code calling through it leaves
// its trace lines, errors and failed assertions as text in g_records. Constructing a
// RecordedLanguageLog clears the records, saves the current table and installs the recorders;
// destroying it puts the saved table back. The recorders get no object to work on, so they and the
// accessors share this one global record.
struct Records {
    std::vector<std::string> traceLines;
    std::vector<std::string> errorEntries;
    std::vector<std::string> assertions;
    void (*action)(const std::string&, void*) = nullptr;
    void* context = nullptr;
    uint32_t timerValue = 0;
    int nextTimer = 0;
    int timersLeft = 0;
    UlmetTable previous{};
};

Records g_records;  // the one recorder in use; tests run one at a time

// Text beyond 4095 bytes is cut, because vsnprintf keeps the last byte of the buffer for the
// terminating null.
std::string format(const char* text, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, text, args);
    return buffer;
}

void recordTrace(const char* text, ...) {
    va_list args;
    va_start(args, text);
    g_records.traceLines.push_back(format(text, args));
    va_end(args);
    // The line is stored before the action runs, so an action that looks at traceLines() already
    // finds it there.
    if (g_records.action)
        g_records.action(g_records.traceLines.back(), g_records.context);
}

void recordError(const char* tag, const char* sourceFile, int line, const char* text, ...) {
    va_list args;
    va_start(args, text);
    g_records.errorEntries.push_back(std::string(sourceFile) + ": " + format(text, args));
    va_end(args);
}

// A true condition is handed back and leaves no record; only a failed one is formatted and stored,
// and gives 0.
int recordAssertion(int condition, const char* sourceFile, int line, const char* text, ...) {
    if (condition)
        return condition;
    va_list args;
    va_start(args, text);
    g_records.assertions.push_back(format(text, args));
    va_end(args);
    return 0;
}

int createTimer(int32_t* id) {
    *id = ++g_records.nextTimer;
    ++g_records.timersLeft;
    return 1;
}
void deleteTimer(int32_t) {
    --g_records.timersLeft;
}
void startTimer(int32_t) {}
uint32_t readTimer(int32_t) {
    return g_records.timerValue;
}

}  // namespace

RecordedLanguageLog::RecordedLanguageLog(uint32_t timerValue) {
    // The reset has to come before the table is saved, since it clears the previous field as well.
    g_records = Records{};
    g_records.timerValue = timerValue;
    g_records.previous = g_ulmet;
    // Starting from an empty table keeps services not set below from reaching the previous table's
    // functions.
    g_ulmet = UlmetTable{};
    g_ulmet.ul_log1_println = recordTrace;
    g_ulmet.ul_reportError = recordError;
    g_ulmet.ul_assertCondition = recordAssertion;
    g_ulmet.ul_createTimer = createTimer;
    g_ulmet.ul_deleteTimer = deleteTimer;
    g_ulmet.ul_startTimer = startTimer;
    g_ulmet.ul_getTimerValuedw = readTimer;
}

RecordedLanguageLog::~RecordedLanguageLog() {
    g_ulmet = g_records.previous;
}

const std::vector<std::string>& RecordedLanguageLog::traceLines() const {
    return g_records.traceLines;
}
const std::vector<std::string>& RecordedLanguageLog::errorEntries() const {
    return g_records.errorEntries;
}
const std::vector<std::string>& RecordedLanguageLog::assertions() const {
    return g_records.assertions;
}
void RecordedLanguageLog::onTraceLine(void (*action)(const std::string&, void*), void* context) {
    g_records.action = action;
    g_records.context = context;
}
int RecordedLanguageLog::timersLeft() const {
    return g_records.timersLeft;
}

}  // namespace test
