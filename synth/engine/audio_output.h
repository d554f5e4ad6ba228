// The voice's wave-out output: ten 2,048-byte buffers at 14,000 Hz, mono, 16-bit; at most eight
// queued, so latency stays near 0.6 s while the next word is being made.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/wave_out.h"

namespace nvl {

constexpr int kSampleRate = 14000;
constexpr int kBufferCount = 10;
constexpr int kBufferBytes = 2048;

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device with the voice's format and sets its volume to full.
    bool open();
    // Hands count samples to the device buffer by buffer (a write starts in a fresh buffer),
    // sleeping while fewer than three buffers are free; stops at once when stop is set.
    void write(const int16_t* samples, int count, const std::atomic<int16_t>& stop);
    // Returns every queued buffer at once; nothing pending. A writer or waiter wakes to look at
    // its stop flag, so whoever sets that flag on another thread resets after it.
    void reset();
    bool allFree();
    // Sleep until every buffer has come back, or until no write is under way; both return
    // once stop is set.
    void waitUntilAllFree(const std::atomic<int16_t>& stop);
    void waitWhilePending(const std::atomic<int16_t>& stop);
    int pendingBytes() const { return m_pending.load(); }
    // Waits for the queued buffers, unprepares and closes; the device close result.
    uint32_t close();

private:
    static void deviceCallback(platform::WaveOutHandle device, uint32_t message, uintptr_t instance,
                               uintptr_t param1, uintptr_t param2);

    platform::WaveOutHandle m_device = nullptr;
    platform::WaveHeader m_headers[kBufferCount];
    std::vector<char> m_blocks[kBufferCount];
    int m_current = 0;
    std::mutex m_mutex;              // guards m_free
    std::condition_variable m_wake;  // a buffer came back, or a reset asks a waiter to look
    int m_free = kBufferCount;       // less one per write, plus one per done callback
    std::atomic<int> m_pending{0};   // bytes of the write under way; a reset zeroes it
};

// The codec attenuation sent before every buffer (one value for every engine).
int16_t globalVolume();
void setGlobalVolume(int16_t volume);

}  // namespace nvl
