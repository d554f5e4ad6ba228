// Routes the calculator's log lines to the bound common services, in the device's code page.
// Formatting happens here, so the services only ever see "%s" with finished text.

#include "calculator/reporting.h"

#include "VStrings"

namespace zeffan {

namespace {
CommonServices g_services;  // set at load and by tests; read by every call

std::string deviceText(const std::string& utf8) {
    return utf16ToCp1250(utf8ToUtf16(utf8));
}
}  // namespace

void useCommonServices(const CommonServices& services) {
    g_services = services;
}

bool tracing() {
    return g_services.verbosityLevel && g_services.verbosityLevel() >= 2;
}

void trace(const std::string& text) {
    if (tracing())
        report(text);
}

void report(const std::string& text) {
    if (g_services.reportPrintf)
        g_services.reportPrintf("%s", deviceText(text).c_str());
}

void reportError(const char* source, int line, const std::string& text) {
    if (g_services.reportError)
        g_services.reportError(nullptr, source, line, "%s", deviceText(text).c_str());
}

std::string currentTimeText() {
    const char* text = g_services.currentTime ? g_services.currentTime() : nullptr;
    return text ? text : "";
}

}  // namespace zeffan
