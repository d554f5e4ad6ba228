// Hooks between the settings and the facilities whose caches or clocks depend on them.
// Not exported: only libplatform.so's own files include this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/system_time.h"

namespace platform::internal {

void clockConfigure(double timeScale, bool stepped, const std::optional<SystemTime>& localStart);
void attributeStoreForget();
// From VONDREL_AUDIO and VONDREL_TRANSCRIPT; they must not call ensureConfigured().
// False for a setting that cannot be used: `reason` says why when it is not a malformed value
// (a capture folder that cannot be made), and errno says why a transcript did not open.
bool audioConfigure(const std::string& sink, std::string& reason);
bool transcriptConfigure(const std::string& hostPath);
void registryForget();
// Parses "YYYY-MM-DD HH:MM:SS" (a valid calendar time) into a SystemTime.
std::optional<SystemTime> parseClockText(const std::string& text);
std::optional<double> parseTimeScale(const std::string& text);
bool isSteppedScale(const std::string& text);  // "step"
// VONDREL_STEPPED_CLOCK=1: every time scale asked for is taken as the stepped clock, so a test
// suite runs programs written for scaled time on it without rewriting their options.
bool steppedClockRequested();
// A whole number of bytes in decimal digits only (no sign, no spaces); empty when not one.
std::optional<uint64_t> parseByteCount(const std::string& text);
// A seed: parseByteCount's digits, at most 2^32 - 1.
std::optional<uint32_t> parseSeed(const std::string& text);

// An environment value the first configuration could not use, and the option that would
// have replaced it.
struct EnvironmentError {
    std::string option;
    std::string message;
};
// Called before the first configuration by a program that parses options: the errors are then
// its usage errors (Options::parse) rather than lines on stderr.
void reportEnvironmentErrorsAsUsage();
std::vector<EnvironmentError> environmentErrors();

}  // namespace platform::internal
