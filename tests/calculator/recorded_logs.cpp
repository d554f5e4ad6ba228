// The recording common services: printf-style entries are formatted and appended to strings.

#include "tests/calculator/recorded_logs.h"

#include <cstdarg>
#include <cstdio>

#include "VStrings"
#include "calculator/reporting.h"

namespace testing_support {

namespace {

// The services are plain functions with no object argument, so what they record lives here and all
// RecordedLogs objects share it: building a second one empties the first one's logs, and
// destroying either unhooks both.
int g_verbosity = 2;
std::string g_report;
std::string g_errors;

std::string formatArgs(const char* format, va_list args) {
    // vsnprintf keeps at most 8191 characters and the terminator, so a longer entry is recorded
    // cut short.
    char buffer[8192];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

int verbosity() {
    return g_verbosity;
}

void reportPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_report += formatArgs(format, args);
    va_end(args);
}

void reportError(const char* tag, const char* source, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The caller's tag is not kept: each entry starts with a fixed "TS", then the message, source
    // and line.
    g_errors += "TS - " + formatArgs(format, args) + "\nSource file: \"" + source +
                "\", line: " + std::to_string(line) + "\n";
    va_end(args);
}

const char* currentTime() {
    return "2026-01-01 09:00:00";
}

}  // namespace

RecordedLogs::RecordedLogs(int verbosity) {
    g_verbosity = verbosity;
    // The strings outlive the object, so entries left by an earlier test are dropped before the
    // services are installed.
    clear();
    zeffan::CommonServices services;
    services.verbosityLevel = &testing_support::verbosity;
    services.reportPrintf = &reportPrintf;
    services.reportError = &reportError;
    services.currentTime = &currentTime;
    zeffan::useCommonServices(services);
}

RecordedLogs::~RecordedLogs() {
    zeffan::useCommonServices({});
}

std::string RecordedLogs::report() const {
    return g_report;
}
std::string RecordedLogs::errors() const {
    return g_errors;
}
std::string RecordedLogs::reportUtf8() const {
    return utf16ToUtf8(cp1250ToUtf16(g_report));
}

void RecordedLogs::clear() {
    g_report.clear();
    g_errors.clear();
}

std::string cp1250(const std::string& utf8) {
    return utf16ToCp1250(utf8ToUtf16(utf8));
}

}  // namespace testing_support
