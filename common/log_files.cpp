// The report and error logs: the paths, the verbosity and one write per entry, appended whole
// by the platform. A log is open only for the length of one write, so it can be read or deleted
// any time, and several processes may share it.

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "common/ulmet_internal.h"
#include "platform/storage/files.h"

namespace ulmet {
namespace {

// One log: its device path (empty: off), guarded with each write by the same mutex.
struct LogFile {
    std::mutex mutex;     // one entry at a time, and the path with it
    std::u16string path;  // set by ul_initReporting from any thread
};

struct Logs {
    LogFile report;
    LogFile error;
    std::mutex levelMutex;
    int verbosity = 0;  // guarded by levelMutex
};

// From load to unload (freeLogs): the unload hook runs after the static destructors.
Logs* g_logs = new Logs;

Logs& logs() {
    return *g_logs;
}

LogFile& logFile(Log log) {
    return log == Log::Report ? logs().report : logs().error;
}

void setPath(LogFile& file, const char* path) {
    std::u16string wide;
    try {
        if (path)
            wide = cp1250ToUtf16(path);
    } catch (const std::bad_alloc&) {
        wide.clear();  // no memory for the path: that log stays off
    }
    std::lock_guard<std::mutex> lock(file.mutex);
    file.path.swap(wide);
}

// Callers hand the device's 8-bit text (names from ul_getAsciiString) or UTF-8; the logs are
// UTF-8. Text that reads as UTF-8 stays as it is, anything else is Windows-1250.
std::string logTextInUtf8(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii || isUtf8TextWithoutBom(text) ? text : utf16ToUtf8(cp1250ToUtf16(text));
}

bool levelAllows(int needed) {
    std::lock_guard<std::mutex> lock(logs().levelMutex);
    return logs().verbosity >= needed;
}

__attribute__((format(printf, 2, 0))) void printTo(Log log, const char* format, va_list args,
                                                   bool newline) {
    if (!format)
        return;
    try {
        std::string text = formatText(format, args);
        if (newline)
            appendNewlineRule(text, format);
        writeLog(log, text);
    } catch (const std::bad_alloc&) {
        // Logging is best effort; no exception leaves the library.
    }
}

}  // namespace

void freeLogs() {
    delete g_logs;
    g_logs = nullptr;
}

std::string formatText(const char* format, va_list args) {
    if (!format)
        return std::string();
    char small[256];
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(small, sizeof small, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void appendNewlineRule(std::string& text, const char* format) {
    const std::size_t length = std::char_traits<char>::length(format);
    if (length == 0 || format[length - 1] != '\n')
        text += '\n';
}

namespace {
thread_local bool t_writingLog = false;  // this thread holds a log's lock
}  // namespace

bool writingLog() {
    return t_writingLog;
}

void writeLog(Log log, const std::string& bytes) {
    LogFile& file = logFile(log);
    std::lock_guard<std::mutex> lock(file.mutex);
    struct Writing {
        Writing() { t_writingLog = true; }
        ~Writing() { t_writingLog = false; }
    } writing;
    if (file.path.empty())
        return;
    // One append per entry: writers in other processes never split it or write over it. An
    // entry the log cannot take (a full drive, a log that cannot be opened) is lost: there is
    // no log left to say so, and the caller goes on.
    try {
        const std::string text = logTextInUtf8(bytes);
        (void)platform::appendToFile(file.path.c_str(), text.data(), text.size());
    } catch (const std::bad_alloc&) {
        // No memory to resolve the log's path: this entry is lost too.
    }
}

}  // namespace ulmet

using ulmet::Log;

extern "C" {

ULMET_API void ul_initReporting(int verbosity, const char* reportPath, const char* errorPath) {
    {
        std::lock_guard<std::mutex> lock(ulmet::logs().levelMutex);
        ulmet::logs().verbosity = verbosity;
    }
    ulmet::setPath(ulmet::logs().report, reportPath);
    ulmet::setPath(ulmet::logs().error, errorPath);
    ulmet::resetAsciiRing();
    ulmet::resetTimers();
}

ULMET_API void ul_closeReporting(void) {
    ulmet::resetAsciiRing();
    ulmet::resetTimers();
}

ULMET_API int ul_getVerbosityLevel(void) {
    std::lock_guard<std::mutex> lock(ulmet::logs().levelMutex);
    return ulmet::logs().verbosity;
}

ULMET_API void ul_report_printargs(const char* format, va_list args) {
    ulmet::printTo(Log::Report, format, args, false);
}

ULMET_API void ul_error_printargs(const char* format, va_list args) {
    ulmet::printTo(Log::Error, format, args, false);
}

}  // extern "C"

// The variadic printers: the log, the level they need (-1: always) and the newline rule.
#define ULMET_PRINTER(name, log, level, newline)              \
    extern "C" ULMET_API void name(const char* format, ...) { \
        if (level >= 0 && !ulmet::levelAllows(level))         \
            return;                                           \
        va_list args;                                         \
        va_start(args, format);                               \
        ulmet::printTo(log, format, args, newline);           \
        va_end(args);                                         \
    }

ULMET_PRINTER(ul_report_printf, Log::Report, -1, false)
ULMET_PRINTER(ul_report_println, Log::Report, -1, true)
ULMET_PRINTER(ul_log0_printf, Log::Report, 0, false)
ULMET_PRINTER(ul_log0_println, Log::Report, 0, true)
ULMET_PRINTER(ul_log1_printf, Log::Report, 1, false)
ULMET_PRINTER(ul_log1_println, Log::Report, 1, true)
ULMET_PRINTER(ul_log2_printf, Log::Report, 2, false)
ULMET_PRINTER(ul_log2_println, Log::Report, 2, true)
ULMET_PRINTER(ul_error_printf, Log::Error, -1, false)
ULMET_PRINTER(ul_error_println, Log::Error, -1, true)
