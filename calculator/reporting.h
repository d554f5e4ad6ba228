// The calculator's lines in the common services' logs: trace at verbosity 2, parse errors in the
// report log at any verbosity, file faults in the error log. Text is Windows-1250 there.
#pragma once

#include <string>

namespace zeffan {

// The common-services calls the library writes through; the library entry fills them from its
// bound table, tests with recorders. A null member writes nothing.
struct CommonServices {
    int (*verbosityLevel)() = nullptr;
    void (*reportPrintf)(const char* format, ...) __attribute__((format(printf, 1, 2))) = nullptr;
    void (*reportError)(const char* tag, const char* source, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5))) = nullptr;
    const char* (*currentTime)() = nullptr;
};

void useCommonServices(const CommonServices& services);

bool tracing();  // verbosity 2 or more: only then are trace lines worth composing
// Each takes UTF-8 text (our sources and the converted names) and writes it in Windows-1250.
void trace(const std::string& text);   // report log at verbosity 2
void report(const std::string& text);  // report log always
void reportError(const char* source, int line, const std::string& text);  // error log entry
std::string currentTimeText();

}  // namespace zeffan
