// The shell core's assertion for every binary that links the binder: forwarded to the common
// services' critical-error entry when they are bound, the bare warning sound before that.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "ShellAssert"
#include "UlmetBinding.h"
#include "platform/audio/sound_cue.h"

namespace {

constexpr char16_t kWarningSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\exclam.wav";

__attribute__((format(printf, 1, 0))) std::string formatMessage(const char* format, va_list args) {
    if (!format)
        return std::string();
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    std::string message(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&message[0], message.size(), format, args);
    message.resize(static_cast<std::size_t>(length));
    return message;
}

}  // namespace

extern "C" int shellAssert(int condition, const char* source, int line, const char* format, ...) {
    if (condition)
        return condition;
    // Read once: a release on another thread may empty the table meanwhile.
    const decltype(g_ulmet.ul_assertCondition) assertCondition = g_ulmet.ul_assertCondition;
    if (!assertCondition) {
        platform::playSound(kWarningSound, platform::kSoundFileName);
        return 0;
    }
    // Formatted here, so any format reaches the entry whole, whatever its arguments.
    va_list args;
    va_start(args, format);
    const std::string message = formatMessage(format, args);
    va_end(args);
    return assertCondition(0, source, line, "%s", message.c_str());
}
