// File attribute bits of the device's file system.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeHidden = 0x02;
constexpr uint32_t kAttributeSystem = 0x04;
constexpr uint32_t kAttributeFolder = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint32_t kAttributeNormal = 0x80;  // a file with none of the others
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// The bits a caller may set; the folder bit comes from the file system.
constexpr uint32_t kSettableAttributes =
    kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

}  // namespace platform
