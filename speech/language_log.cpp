// The language data's reporting over the binder's table; formatting happens here so the bound
// printers only ever get "%s". Each pointer is read once per call: a release may empty the table.

#include "speech/language_log.h"

#include <cstdarg>
#include <cstdio>

#include "ShellAssert"
#include "UlmetBinding.h"
#include "VStrings"

namespace speech {

namespace {

// Formats on the stack first and runs a second pass into a string of the exact size only when the
// text does not fit.
std::string formatArgs(const char* format, va_list args) {
    char small[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass gets a copy and args stays fresh
    // for the second.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    // The returned length leaves out the terminator: 511 characters still fit, 512 do not.
    if (static_cast<std::size_t>(needed) < sizeof small)
        return std::string(small, static_cast<std::size_t>(needed));
    // The extra character is room for the terminator, which resize then cuts off.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

}  // namespace

void traceLine(const char* format, ...) {
    const auto println = g_ulmet.ul_log1_println;
    // Tested before formatting, so an unbound log costs no formatting work.
    if (!println)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatArgs(format, args);
    va_end(args);
    println("%s", text.c_str());
}

void reportError(const char* sourceFile, int line, const char* format, ...) {
    const auto report = g_ulmet.ul_reportError;
    if (!report)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatArgs(format, args);
    va_end(args);
    report(nullptr, sourceFile, line, "%s", text.c_str());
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
    // An id counts only if create reported success; otherwise it is put back to 0, which the
    // destructor and elapsedMs take as no timer.
    if (create && start && create(&m_id))
        start(m_id);
    else
        m_id = 0;
}

ParseTimer::~ParseTimer() {
    // Looked up again here, since the table may have been emptied after the timer was created.
    const auto remove = g_ulmet.ul_deleteTimer;
    if (m_id != 0 && remove)
        remove(m_id);
}

uint32_t ParseTimer::elapsedMs() const {
    const auto read = g_ulmet.ul_getTimerValuedw;
    return m_id != 0 && read ? read(m_id) : 0;
}

}  // namespace speech
