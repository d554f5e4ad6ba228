// The time stamp that begins every error entry: the device's local time, "2024-03-05 09:07:02".

#include <cstdio>

#include "Ulmet.h"
#include "platform/base/clock.h"

extern "C" ULMET_API char* ul_getDescOfCurrentTime(void) {
    thread_local char description[48];  // per thread, so entries of two threads never mix
    const platform::SystemTime now = platform::localTime();
    std::snprintf(description, sizeof description, "%d-%02d-%02d %02d:%02d:%02d", now.year,
                  now.month, now.day, now.hour, now.minute, now.second);
    return description;
}
