// What the language data reports: trace lines at verbosity 1, error-log entries, the allocation
// assertion and the parse timer. It goes to the common services through this binary's binder
// table (UlmetBinding.h); a call that is not bound writes nothing.
#pragma once

#include <cstdint>
#include <string>

namespace speech {

// One report-log line at verbosity 1, formatted here (8-bit text, Windows-1250).
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One error-log entry for the source line.
void reportError(const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The allocation check: a null pointer raises the shell assertion "Not enough memory to
// allocate: '<name>'!" (a critical entry when bound, the warning sound when not). Returns
// whether the pointer is set.
bool checkAllocated(const void* pointer, const char* sourceFile, int line, const char* name);

// Wide text as the logs hold it: Windows-1250, unmappable characters as '?'.
std::string logText(const char16_t* text);

// A common-services stopwatch for one parse; reads 0 when timers are not bound.
class ParseTimer {
public:
    ParseTimer();
    ~ParseTimer();
    ParseTimer(const ParseTimer&) = delete;
    ParseTimer& operator=(const ParseTimer&) = delete;
    uint32_t elapsedMs() const;

private:
    int32_t m_id = 0;  // 0 when no timer was created
};

}  // namespace speech

// The allocation check at the caller's source line; `name` names what was allocated.
#define SPEECH_CHECK_ALLOCATED(pointer, name) \
    ::speech::checkAllocated((pointer), __FILE__, __LINE__, (name))
