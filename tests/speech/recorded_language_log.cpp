// Recorders behind the language data's reporting calls; one RecordedLanguageLog at a time.

#include "tests/speech/recorded_language_log.h"

#include <cstdarg>
#include <cstdio>

#include "speech/language_log.h"

namespace test {

namespace {

struct Records {
    std::vector<std::string> traceLines;
    std::vector<std::string> errorEntries;
    std::vector<std::string> assertions;
    void (*action)(const std::string&, void*) = nullptr;
    void* context = nullptr;
    uint32_t timerValue = 0;
    int nextTimer = 0;
    int timersLeft = 0;
};

Records g_records;  // the one recorder in use; tests run one at a time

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
    if (g_records.action)
        g_records.action(g_records.traceLines.back(), g_records.context);
}

void recordError(const char* tag, const char* sourceFile, int line, const char* text, ...) {
    va_list args;
    va_start(args, text);
    g_records.errorEntries.push_back(std::string(sourceFile) + ": " + format(text, args));
    va_end(args);
}

int recordAssertion(int condition, const char* sourceFile, int line, const char* text, ...) {
    if (condition)
        return condition;
    va_list args;
    va_start(args, text);
    g_records.assertions.push_back(format(text, args));
    va_end(args);
    return 0;
}

int createTimer(int* id) {
    *id = ++g_records.nextTimer;
    ++g_records.timersLeft;
    return 1;
}
void deleteTimer(int) {
    --g_records.timersLeft;
}
void startTimer(int) {}
uint32_t readTimer(int) {
    return g_records.timerValue;
}

}  // namespace

RecordedLanguageLog::RecordedLanguageLog(uint32_t timerValue) {
    g_records = Records{};
    g_records.timerValue = timerValue;
    speech::LanguageLogCalls calls;
    calls.log1Println = recordTrace;
    calls.reportError = recordError;
    calls.assertCondition = recordAssertion;
    calls.createTimer = createTimer;
    calls.deleteTimer = deleteTimer;
    calls.startTimer = startTimer;
    calls.getTimerValuedw = readTimer;
    speech::setLanguageLogCalls(&calls);
}

RecordedLanguageLog::~RecordedLanguageLog() {
    speech::setLanguageLogCalls(nullptr);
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
