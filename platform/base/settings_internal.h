// Hooks between the settings and the facilities whose caches or clocks depend on them.
// Not exported: only libplatform.so's own files include this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/system_time.h"

namespace platform::internal {

void clockConfigure(double timeScale, const std::optional<SystemTime>& localStart);
void attributeStoreForget();
// From VONDREL_AUDIO and VONDREL_TRANSCRIPT; they must not call ensureConfigured().
bool audioConfigure(const std::string& sink);
void transcriptConfigure(const std::string& hostPath);
void registryForget();
// Parses "YYYY-MM-DD HH:MM:SS" (a valid calendar time) into a SystemTime.
std::optional<SystemTime> parseClockText(const std::string& text);
std::optional<double> parseTimeScale(const std::string& text);
// A whole number of bytes in decimal digits only (no sign, no spaces); empty when not one.
std::optional<uint64_t> parseByteCount(const std::string& text);

}  // namespace platform::internal
