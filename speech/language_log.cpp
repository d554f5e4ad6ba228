// The language data's reporting over the bound common-services calls; formatting happens here so
// the bound printers only ever get "%s".

#include "speech/language_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "VStrings"

namespace speech {

namespace {

std::mutex g_callsLock;         // guards g_calls: bound at start, read by loaders
LanguageLogCalls g_calls;       // what setLanguageLogCalls installed last

LanguageLogCalls currentCalls() {
    std::lock_guard<std::mutex> lock(g_callsLock);
    return g_calls;
}

std::string formatArgs(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    if (static_cast<std::size_t>(needed) < sizeof small)
        return std::string(small, static_cast<std::size_t>(needed));
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

}  // namespace

void setLanguageLogCalls(const LanguageLogCalls* calls) {
    std::lock_guard<std::mutex> lock(g_callsLock);
    g_calls = calls ? *calls : LanguageLogCalls{};
}

void traceLine(const char* format, ...) {
    const LanguageLogCalls calls = currentCalls();
    if (!calls.log1Println)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatArgs(format, args);
    va_end(args);
    calls.log1Println("%s", text.c_str());
}

void reportError(const char* sourceFile, int line, const char* format, ...) {
    const LanguageLogCalls calls = currentCalls();
    if (!calls.reportError)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatArgs(format, args);
    va_end(args);
    calls.reportError(nullptr, sourceFile, line, "%s", text.c_str());
}

bool checkAllocated(const void* pointer, const char* sourceFile, int line, const char* name) {
    if (pointer)
        return true;
    const LanguageLogCalls calls = currentCalls();
    if (calls.assertCondition)
        calls.assertCondition(0, sourceFile, line, "Not enough memory to allocate: '%s'!", name);
    return false;
}

std::string logText(const char16_t* text) {
    return utf16ToCp1250(text ? std::u16string(text) : std::u16string());
}

ParseTimer::ParseTimer() {
    const LanguageLogCalls calls = currentCalls();
    if (calls.createTimer && calls.startTimer && calls.createTimer(&m_id))
        calls.startTimer(m_id);
    else
        m_id = 0;
}

ParseTimer::~ParseTimer() {
    const LanguageLogCalls calls = currentCalls();
    if (m_id != 0 && calls.deleteTimer)
        calls.deleteTimer(m_id);
}

uint32_t ParseTimer::elapsedMs() const {
    const LanguageLogCalls calls = currentCalls();
    return m_id != 0 && calls.getTimerValuedw ? calls.getTimerValuedw(m_id) : 0;
}

}  // namespace speech
