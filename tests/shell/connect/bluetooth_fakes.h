// A fake radio link for the Bluetooth command layer: what the layer sends is kept, and each read
// takes the next queued chunk (at most size - 1 bytes of it, as the library reads). Replies are
// queued by the test or answered per command. A clock driver moves the manual clock on, so the
// layer's waits cost no host time and no result depends on how fast the host runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct FakeRadio {
    std::vector<std::string> sent;
    // Raw data-mode sends, each with the device tick it was sent at.
    std::vector<std::string> raw;
    std::vector<uint32_t> rawTicks;
    std::deque<std::string> chunks;  // "" reads as nothing
    // Called for every text sent; what it returns is queued as one chunk (nothing when empty).
    std::function<std::string(const std::string&)> answer;
    // Called at every read with the read's number (1 the first), before it takes a chunk.
    std::function<void(int)> onRead;
    int reads = 0;
    int commandBacks = 0;
    int audioPowerOns = 0;

    // Binds the fakes into the shell state (the module on, parameters at their defaults) and
    // unbinds them again.
    FakeRadio();
    ~FakeRadio();
    FakeRadio(const FakeRadio&) = delete;
    FakeRadio& operator=(const FakeRadio&) = delete;

    // The texts sent that start with one of the words.
    std::vector<std::string> sentStarting(const std::vector<std::string>& words) const;
};

// Answers "AT" with "OK" and "LIST" with `list`.
std::function<std::string(const std::string&)> moduleAnswering(const std::string& list);

class ClockDriver {
public:
    ClockDriver();
    ~ClockDriver();
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace test
