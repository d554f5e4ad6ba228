// A small registry of platform settings (USB function driver, wake-up sources, volume mute),
// persisted under the device root. Key paths such as "HKLM\Drivers\USB\FunctionDrivers";
// keys and value names compare without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

enum class RegistryType : uint32_t { String = 1, Binary = 3, Dword = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::Binary;
    std::vector<uint8_t> data;  // as stored: a string is UTF-16LE with its terminating null
};

// Each write replaces the store through a temporary file; false with the last error when the
// store cannot be written (the old store stays whole) or a name is unusable (87).
[[nodiscard]] PLATFORM_API bool setRegistryValue(const std::u16string& key,
                                                 const std::u16string& name,
                                                 const RegistryValue& value);
[[nodiscard]] PLATFORM_API bool setRegistryString(const std::u16string& key,
                                                  const std::u16string& name,
                                                  const std::u16string& text);
[[nodiscard]] PLATFORM_API bool setRegistryDword(const std::u16string& key,
                                                 const std::u16string& name, uint32_t value);
// Empty with last error 2 when the value is not there.
[[nodiscard]] PLATFORM_API std::optional<RegistryValue> registryValue(const std::u16string& key,
                                                                      const std::u16string& name);
[[nodiscard]] PLATFORM_API bool deleteRegistryValue(const std::u16string& key,
                                                    const std::u16string& name);

}  // namespace platform
