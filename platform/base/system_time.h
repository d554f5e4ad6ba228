// Calendar time as the device keeps it, and the file-time stamp of its file system.
// Conversions between the two and the device clock itself are in clock.h.
#pragma once

#include <cstdint>

namespace platform {

// Eight 16-bit fields in the device's order; dayOfWeek 0 = Sunday.
struct SystemTime {
    uint16_t year;
    uint16_t month;      // 1..12
    uint16_t dayOfWeek;  // 0..6, Sunday first
    uint16_t day;        // 1..31
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
static_assert(sizeof(SystemTime) == 16, "SystemTime is eight 16-bit fields");

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
using FileTime = uint64_t;

}  // namespace platform
