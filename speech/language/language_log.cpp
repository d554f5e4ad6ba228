// The language data's reporting over the binder's table; formatting happens here so the bound
// printers only ever get "%s". Each pointer is read once per call: a release may empty the table.

#include "speech/language/language_log.h"

#include <cstdarg>
#include <cstdio>

#include "ShellAssert"
#include "UlmetBinding.h"
#include "VStrings"

namespace speech {

namespace {

// Formats into a stack buffer and hands the text to `use`; only a text too long for it is
// built on the heap, so the speech thread's trace lines allocate nothing.
template <typename Use>
__attribute__((format(printf, 1, 0))) void withFormatted(const char* format, va_list args,
                                                         Use use) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        use("");
        return;
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        use(small);
        return;
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    use(text.c_str());
}

}  // namespace

void traceLine(const char* format, ...) {
    const decltype(g_ulmet.ul_log1_println) println = g_ulmet.ul_log1_println;
    if (!println)
        return;
    va_list args;
    va_start(args, format);
    withFormatted(format, args, [&](const char* text) { println("%s", text); });
    va_end(args);
}

void reportError(const char* sourceFile, int line, const char* format, ...) {
    const decltype(g_ulmet.ul_reportError) report = g_ulmet.ul_reportError;
    if (!report)
        return;
    va_list args;
    va_start(args, format);
    withFormatted(format, args,
                  [&](const char* text) { report(nullptr, sourceFile, line, "%s", text); });
    va_end(args);
}

bool checkAllocated(const void* pointer, const char* sourceFile, int line, const char* name) {
    if (pointer)
        return true;
    shellAssert(0, sourceFile, line, "Not enough memory to allocate: '%s'!", name);
    return false;
}

std::string logText(const char16_t* text) {
    return utf16ToCp1250(text ? std::u16string(text) : std::u16string());
}

ParseTimer::ParseTimer() {
    const auto create = g_ulmet.ul_createTimer;
    const auto start = g_ulmet.ul_startTimer;
    if (create && start && create(&m_id))
        start(m_id);
    else
        m_id = 0;
}

ParseTimer::~ParseTimer() {
    const auto remove = g_ulmet.ul_deleteTimer;
    if (m_id != 0 && remove)
        remove(m_id);
}

uint32_t ParseTimer::elapsedMs() const {
    const auto read = g_ulmet.ul_getTimerValuedw;
    return m_id != 0 && read ? read(m_id) : 0;
}

}  // namespace speech
