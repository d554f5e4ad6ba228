// A stand-in for libUlmet.so that the binder tests install: every bound name as an empty
// function, less ul_existFileInDirectory when built with FAKE_LACKS_LAST. Its assertion keeps
// what it was given, for the forwarding test.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/binding/bound_exports.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string g_lastAssertion;  // "<condition>|<source>|<line>|<message>"
}  // namespace

FAKE_EXPORT int ul_assertCondition(int condition, const char* source, int line, const char* format,
                                   ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_lastAssertion =
        std::to_string(condition) + "|" + source + "|" + std::to_string(line) + "|" + message;
    return 7;  // not the condition: shows that the caller got this function's result
}

FAKE_EXPORT const char* fake_lastAssertion() {
    return g_lastAssertion.c_str();
}

// Only the names matter to the binder. The X-list's own ul_assertCondition (defined above) and,
// in the lacking build, ul_existFileInDirectory are renamed out of the way before expansion.
#define ul_assertCondition fake_unusedAssertCondition
#ifdef FAKE_LACKS_LAST
#define ul_existFileInDirectory fake_unusedExistFileInDirectory
#endif
#define FAKE_FUNCTION(name) \
    FAKE_EXPORT void name() {}
ULMET_BOUND_EXPORTS(FAKE_FUNCTION)
