// Device root and the one-time reading of the environment.
// Options override through the same setters; see options.cpp.

#include "platform/base/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/base/settings_internal.h"

namespace platform {
namespace {

std::once_flag g_configured;
std::mutex g_rootMutex;
std::string g_root;  // guarded by g_rootMutex; written by setRoot and the first configuration

std::string absoluteFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder, ec);
    if (ec)
        return folder;
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void configureFromEnvironment() {
    const char* root = environment("VONDREL_ROOT");
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        g_root = absoluteFolder(root ? root : "./device");
    }
    double scale = 1.0;
    if (const char* text = environment("VONDREL_TIME_SCALE")) {
        if (auto parsed = internal::parseTimeScale(text))
            scale = *parsed;
    }
    std::optional<SystemTime> start;
    if (const char* text = environment("VONDREL_CLOCK"))
        start = internal::parseClockText(text);
    internal::clockConfigure(scale, start);
    if (const char* sink = environment("VONDREL_AUDIO")) {
        if (!internal::audioConfigure(sink))
            std::fprintf(stderr, "bad VONDREL_AUDIO value: %s\n", sink);
    }
    if (const char* transcript = environment("VONDREL_TRANSCRIPT"))
        internal::transcriptConfigure(transcript);
}

}  // namespace

void ensureConfigured() {
    std::call_once(g_configured, configureFromEnvironment);
}

std::string deviceRoot() {
    ensureConfigured();
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_root;
}

std::string platformFilesFolder() {
    return deviceRoot() + "/.platform";
}

namespace sim {
void setRoot(const std::string& hostFolder) {
    ensureConfigured();
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        g_root = absoluteFolder(hostFolder);
    }
    internal::attributeStoreForget();
    internal::registryForget();
}
}  // namespace sim

}  // namespace platform
