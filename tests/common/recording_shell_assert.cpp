// The recording shellAssert: formats the message as the shell's assertion report would and keeps
// it; it returns the condition like the real one, without playing a sound.

#include "tests/common/recording_shell_assert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "ShellAssert"

namespace {

std::mutex g_mutex;                                         // guards g_records
std::vector<testing_support::RecordedAssertion> g_records;  // written by any test thread

}  // namespace

namespace testing_support {

void clearRecordedAssertions() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.clear();
}

std::vector<RecordedAssertion> recordedAssertions() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_records;
}

}  // namespace testing_support

extern "C" int shellAssert(int condition, const char* source, int line, const char* format, ...) {
    std::string message;
    if (format) {
        va_list args;
        va_start(args, format);
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length > 0) {
            message.resize(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(&message[0], message.size(), format, args);
            message.resize(static_cast<std::size_t>(length));
        }
        va_end(args);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.push_back({condition, source ? source : "", line, message});
    return condition;
}
