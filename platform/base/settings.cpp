// Device root and the one-time reading of the environment (VONDREL_POWER_CUT_AFTER among it),
// with the values it could not use. Options override through the same setters; see options.cpp.

#include "platform/base/settings.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/base/random.h"
#include "platform/base/settings_internal.h"
#include "platform/storage/power_cut.h"

namespace platform {
namespace {

// Makes configureFromEnvironment() run once. A thread that arrives during that run waits for it to
// finish.
std::once_flag g_configured;
std::mutex g_rootMutex;
std::string g_root;  // guarded by g_rootMutex; written by setRoot and the first configuration
// Written once, by the first configuration (inside g_configured's call_once).
std::vector<internal::EnvironmentError> g_environmentErrors;
// Stays true from the first Options object on; nothing sets it back.
std::atomic<bool> g_optionsReport{false};  // set by Options::parse before it configures

// Resolves against the current folder now, so a later change of folder doesn't move the root. The
// work is on the text alone: the folder need not exist and links are not followed.
// "/data/dev/../dev2/" becomes "/data/dev2"; "/" keeps its slash.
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

// An empty variable counts as unset, so it selects the default and is never refused.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// A value that cannot be used leaves the default in force and is kept for Options::parse, or
// said on stderr by a program without options.
void refuse(const char* option, std::string message) {
    // The message must be printed before the next statement moves it away.
    if (!g_optionsReport)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_environmentErrors.push_back({option, std::move(message)});
}

}  // namespace

namespace internal {
// Exactly "1" switches it on. The variable is read at each call because the --time-scale handler
// asks again after configuration.
bool steppedClockRequested() {
    const char* text = environment("VONDREL_STEPPED_CLOCK");
    return text && std::string(text) == "1";
}
}  // namespace internal

namespace {

// Runs inside call_once, so nothing called from here may call ensureConfigured(), which would wait
// for itself. That is why g_root is written directly and not through sim::setRoot().
void configureFromEnvironment() {
    const char* root = environment("VONDREL_ROOT");
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        g_root = absoluteFolder(root ? root : "./device");
    }
    double scale = 1.0;
    // VONDREL_TIME_SCALE can turn stepping on but not off: with the stepped clock requested, a
    // scale of 4 is passed on together with stepped = true.
    bool stepped = internal::steppedClockRequested();
    if (const char* text = environment("VONDREL_TIME_SCALE")) {
        if (internal::isSteppedScale(text))
            stepped = true;
        else if (auto parsed = internal::parseTimeScale(text))
            scale = *parsed;
        else
            refuse("--time-scale",
                   std::string("VONDREL_TIME_SCALE needs a positive number or step, not '") + text +
                       "'");
    }
    std::optional<SystemTime> start;
    if (const char* text = environment("VONDREL_CLOCK")) {
        start = internal::parseClockText(text);
        if (!start)
            refuse("--clock",
                   std::string("VONDREL_CLOCK needs \"YYYY-MM-DD HH:MM:SS\", not '") + text + "'");
    }
    // Called even when a value was refused; the clock then gets scale 1.0 or no start time.
    internal::clockConfigure(scale, stepped, start);
    if (const char* sink = environment("VONDREL_AUDIO")) {
        std::string reason;
        if (!internal::audioConfigure(sink, reason))
            refuse("--audio", reason.empty() ? std::string("bad VONDREL_AUDIO value: ") + sink
                                             : "VONDREL_AUDIO: " + reason);
    }
    if (const char* transcript = environment("VONDREL_TRANSCRIPT")) {
        if (!internal::transcriptConfigure(transcript))
            refuse("--transcript", std::string("VONDREL_TRANSCRIPT: cannot write ") + transcript +
                                       ": " + std::strerror(errno));
    }
    if (const char* cut = environment("VONDREL_POWER_CUT_AFTER")) {
        if (auto bytes = internal::parseByteCount(cut))
            sim::setPowerCutAfter(*bytes);
        else
            refuse("--power-cut-after", std::string("bad VONDREL_POWER_CUT_AFTER value: ") + cut);
    }
    if (const char* seed = environment("VONDREL_SEED")) {
        if (auto value = internal::parseSeed(seed))
            sim::setFixedSeed(*value);
        else
            refuse("--seed",
                   std::string("VONDREL_SEED needs a number up to 4294967295, not '") + seed + "'");
    }
}

}  // namespace

namespace internal {
std::optional<uint64_t> parseByteCount(const std::string& text) {
    // The digit check comes first because strtoull would accept leading spaces and signs, and
    // would turn "-1" into a huge count.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull reports overflow only through errno and never clears it, so it is zeroed first.
    // 18446744073709551615 passes and 18446744073709551616 is refused.
    errno = 0;
    unsigned long long bytes = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0)
        return std::nullopt;
    return static_cast<uint64_t>(bytes);
}

std::optional<uint32_t> parseSeed(const std::string& text) {
    const std::optional<uint64_t> value = parseByteCount(text);
    // 4294967295 is accepted; 4294967296 would be cut to 0 by the cast and is refused.
    if (!value || *value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(*value);
}

void reportEnvironmentErrorsAsUsage() {
    g_optionsReport = true;
}

// Needs no lock, since the list is written only during the configuration that ensureConfigured()
// waits for.
std::vector<EnvironmentError> environmentErrors() {
    ensureConfigured();
    return g_environmentErrors;
}
}  // namespace internal

void ensureConfigured() {
    std::call_once(g_configured, configureFromEnvironment);
}

// Returns a copy made under the lock, so a later setRoot() can't change the string a caller is
// using.
std::string deviceRoot() {
    ensureConfigured();
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_root;
}

// Built from the current root at each call, so it follows setRoot(); a caller that keeps the
// result keeps the old folder.
std::string platformFilesFolder() {
    return deviceRoot() + "/.platform";
}

namespace sim {
void setRoot(const std::string& hostFolder) {
    // Without this, a first configuration happening later would overwrite the folder set here.
    ensureConfigured();
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        g_root = absoluteFolder(hostFolder);
    }
    // Both calls come after g_root has changed and its lock is released, so code reached from them
    // can read the new root without deadlock.
    internal::attributeStoreForget();
    internal::registryForget();
}
}  // namespace sim

}  // namespace platform
