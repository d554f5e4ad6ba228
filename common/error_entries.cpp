// The time-stamped entries of the error log: ul_reportError with the caller's last system error,
// and the critical entry of ul_assertCondition with its warning sound.

#include <cstdio>
#include <new>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "common/ulmet_internal.h"
#include "platform/base/last_error.h"
#include "platform/audio/sound_cue.h"

namespace ulmet {
namespace {

constexpr char16_t kWarningSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\exclam.wav";

// ": <text> (<code>)": the system's text of the code, else the built-in one.
std::string lastErrorSuffix(uint32_t code) {
    std::u16string text;
    if (!platform::errorText(code, text))
        text = errorCodeText(code);
    return ": " + utf16ToCp1250(text) + " (" + std::to_string(code) + ")";
}

// One ul_reportError entry: stamp, tag, message (or the text and the last error's), source line.
__attribute__((format(printf, 5, 0))) std::string errorEntry(uint32_t code, const char* tag,
                                                             const char* source, int line,
                                                             const char* format, va_list args) {
    std::string entry = ul_getDescOfCurrentTime();
    entry += tag ? " - [" + std::string(tag) + "] " : std::string(" - ");
    if (format && format[0] == ':') {
        if (format[1] == '\0') {
            const char* text = va_arg(args, const char*);
            entry += text ? text : "(null)";
        } else {
            entry += format + 1;
        }
        entry += lastErrorSuffix(code);
    } else {
        entry += formatText(format, args);
    }
    return entry + sourceLine(source, line);
}

}  // namespace

std::string sourceLine(const char* source, int line) {
    return "\nSource file: \"" + std::string(source ? source : "(null)") +
           "\", line: " + std::to_string(line) + "\n";
}

void writeCriticalEntry(const std::string& message, const char* source, int line) {
    writeLog(Log::Error, std::string(ul_getDescOfCurrentTime()) + " - Critical Error: " + message +
                             sourceLine(source, line));
}

void reportOutOfMemory(const char* source, int line, const char* name) {
    ul_assertCondition(0, source, line, "Not enough memory to allocate: '%s'!", name);
}

}  // namespace ulmet

extern "C" {

ULMET_API void ul_reportError(const char* tag, const char* source, int line, const char* format,
                              ...) {
    // Read before anything here can replace it (the log's own open).
    const uint32_t code = platform::lastError();
    va_list args;
    va_start(args, format);
    try {
        ulmet::writeLog(ulmet::Log::Error,
                        ulmet::errorEntry(code, tag, source, line, format, args));
    } catch (const std::bad_alloc&) {
        // No memory for the entry: it is lost, the caller goes on.
    }
    va_end(args);
}

ULMET_API int ul_assertCondition(int condition, const char* source, int line, const char* format,
                                 ...) {
    if (condition)
        return condition;
    va_list args;
    va_start(args, format);
    try {
        const std::string message = ulmet::formatText(format, args);
        ulmet::writeCriticalEntry(message, source, line);
    } catch (const std::bad_alloc&) {
        // The entry is lost; the warning is still heard.
    }
    va_end(args);
    // Synchronous: the user hears the warning before the caller's failure path goes on.
    platform::playSound(ulmet::kWarningSound, platform::kSoundFileName);
    return 0;
}

}  // extern "C"
