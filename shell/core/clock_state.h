// The clock fields the shell keeps from the board's clock chip, and the two flags that keep the
// power monitor's refresh and the clock code's writes apart. Reading and writing them is
// device_clock.h's and the power monitor's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace shell {

// Written by the power monitor (its refresh) and by the main thread (start-up, wake, a reset);
// read by the main thread: each field is atomic, and readers wait for clockRefreshing to clear
// so the six belong to one reading.
struct ClockState {
    std::atomic<int32_t> day{0};      // 1..31
    std::atomic<int32_t> weekday{0};  // 0..7, 0 and 7 Sunday
    std::atomic<int32_t> month{0};    // 1..12
    std::atomic<int32_t> year{0};     // years after 2000
    std::atomic<int32_t> hours{0};
    std::atomic<int32_t> minutes{0};
    std::atomic<uint8_t> clockRefreshing{0};  // the monitor is copying the chip into the fields
    std::atomic<uint8_t> clockWriting{0};     // RTC_zapis runs: the monitor skips its refresh
    // clockRefreshing is cleared under this lock and the end told through `refreshEnded`, so a
    // waiter goes on at the instant the refresh ends rather than at its next look.
    std::mutex refreshMutex;
    std::condition_variable refreshEnded;
};

}  // namespace shell
