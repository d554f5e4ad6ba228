// The recording assertion: a stand-in common-services module whose ul_assertCondition keeps what
// it is given, bound at start-up through the real binder, so the binder's shellAssert forwards
// every false condition here (formatted, as it does for the real library) and plays nothing.

#include "tests/common/recording_shell_assert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "UlmetBinding.h"
#include "platform/base/library_loader.h"

namespace {

std::mutex g_mutex;                                         // guards g_records
std::vector<testing_support::RecordedAssertion> g_records;  // written by any test thread

int recordAssertion(int condition, const char* source, int line, const char* format, ...) {
    std::string message;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = format ? std::vsnprintf(nullptr, 0, format, measure) : 0;
    va_end(measure);
    if (length > 0) {
        message.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&message[0], message.size(), format, args);
        message.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.push_back({condition, source ? source : "", line, message});
    return condition;
}

// Only the assertion is offered, so the binder reports an incomplete bind; the slot it fills
// is all shellAssert needs.
struct RecordingBinding {
    RecordingBinding() {
        platform::sim::registerModule(
            u"\\FlashDisk\\Vondrel\\Ulmet.dll",
            {{"ul_assertCondition", reinterpret_cast<void*>(&recordAssertion)}});
        loadCommonLibrary();
    }
} g_binding;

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
