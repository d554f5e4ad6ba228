// What the files of libUlmet.so share among themselves: the two logs, the entry pieces and the
// resets that ul_initReporting and ul_closeReporting run. Nothing here is exported.
#pragma once

#include <cstdarg>
#include <string>

namespace ulmet {

enum class Log { Report, Error };

// printf into a string; a null or broken format gives "".
std::string formatText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Appends the bytes to the log (opened and closed again); nothing when the log is off.
void writeLog(Log log, const std::string& bytes);
// True while this thread is inside writeLog: an allocation failing there must not log again.
bool writingLog();
// The println rule: "\n" unless the format already ends with one.
void appendNewlineRule(std::string& text, const char* format);

// "\nSource file: \"%s\", line: %d\n"
std::string sourceLine(const char* source, int line);
// Writes "TS - Critical Error: <message><source line>" to the error log.
void writeCriticalEntry(const std::string& message, const char* source, int line);
// The out-of-memory assertion of every allocation in the library.
void reportOutOfMemory(const char* source, int line, const char* name);

// The built-in text of a system error code ("Unknown error code!" beyond 31).
const char16_t* errorCodeText(unsigned code);

// Back to empty: the calling thread's ring (others may still be reading theirs), every timer
// under the timers' lock.
void resetAsciiRing();
void resetTimers();

// The library's state lives from load to unload; the unload hook frees it, last of all.
void freeLogs();
void freeAsciiRing();
void freeTimers();

}  // namespace ulmet
