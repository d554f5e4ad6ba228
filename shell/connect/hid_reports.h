// HID reports sent raw through the module's data mode on the active HID link: keyboard reports
// (press, hold, release) and the two consumer-control buttons. Main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

constexpr int kHidKeyReportBytes = 12;
constexpr int kConsumerReportBytes = 5;
constexpr uint32_t kHidReportWaitMs = 20;
constexpr int kHidLongHoldMs = 1000;  // a press held longer is held as long on the host

// 9F 0A A1 01 modifiers 00 key1 key2 00 00 00 00.
std::array<uint8_t, kHidKeyReportBytes> hidKeyReport(uint8_t modifiers, uint8_t key1, uint8_t key2);
// 9F 03 A1 02 button (1 the first, 2 the second, 0 released).
std::array<uint8_t, kConsumerReportBytes> consumerReport(uint8_t button);

// With the module off, nothing. The report with both keys; the hold (the key's own press time
// when above a second and key hold is on, otherwise 20 ms); the keys released with the modifiers
// kept; 20 ms; everything released.
void sendHidKeyReport(uint8_t key1, uint8_t key2, uint8_t modifiers);
// One consumer button pressed, 20 ms, released, 20 ms (module off: nothing).
void sendConsumerPress1();
void sendConsumerPress2();

}  // namespace shell
