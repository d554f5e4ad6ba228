// The shell's one way into the error log: formats the text, then hands it to ul_reportError.
// Whether and how often to log is the callers' choice.
#include "shell/core/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "UlmetBinding.h"
#include "VStrings"
#include "platform/base/last_error.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/sound_cues.h"

namespace shell {

void logError(const char* source, int line, const char* format, ...) {
    const decltype(g_ulmet.ul_reportError) report = g_ulmet.ul_reportError;
    if (report == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    report(nullptr, source, line, "%s", text.c_str());
}

void keepUnreadableFile(const char16_t* path) {
    std::string name = utf16ToUtf8(path);
    name.erase(0, name.rfind('\\') + 1);
    if (platform::keepUnreadableCopy(path))
        logError(__FILE_NAME__, __LINE__, "%s could not be read whole; its bytes kept as %s.bad",
                 name.c_str(), name.c_str());
    else
        logError(__FILE_NAME__, __LINE__,
                 "%s could not be read whole, and %s.bad could not be written (error %u)",
                 name.c_str(), name.c_str(), static_cast<unsigned>(platform::lastError()));
}

void applicationNotBuilt(const char* name) {
    if (g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("application '%s' not built yet\n", name);
    playWarningSound();
}

}  // namespace shell
