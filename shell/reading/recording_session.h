// The capture half of the recorder: wave-in device 0 at the recording rate with two 10-second
// buffers, both queued from the start so the device always has one to fill. Each buffer the
// device gives back is filtered, handed to the sink and queued again, in the order they were
// queued; a pause stops the device (the buffer being filled comes back with what it got).
// Keys, room and the file are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/wave_in.h"

namespace shell {

class RecordingSession {
public:
    // Appends recorded bytes to the file; false when not all of them went.
    using Sink = std::function<bool(const char* data, std::size_t size)>;

    static constexpr uint32_t kBufferSeconds = 10;

    RecordingSession(uint32_t sampleRate, bool amplify, Sink sink);
    ~RecordingSession();  // whatever is still open is stopped, reset and closed
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Opens the device for 16-bit mono at the rate and prepares both buffers: the device's
    // result, kWaveOk when it can start.
    uint32_t open();
    uint32_t bufferBytes() const { return m_bufferBytes; }

    // Queues both buffers and starts capture.
    bool start();
    // Takes every buffer the device has given back, in order. False once a write fell short:
    // the recording must end (what the sink took stays counted).
    bool takeDone();
    // Stops capture; the buffer being filled comes back part-filled and is taken at once.
    bool pause();
    bool resume();
    bool paused() const { return m_paused; }
    // Stops and resets capture and takes what was recorded; then closes the device.
    bool finish();

    uint64_t bytesWritten() const { return m_written; }
    bool writeFailed() const { return m_writeFailed; }

private:
    struct Buffer {
        std::vector<char> storage;
        platform::WaveHeader header{};
    };
    bool take(Buffer& buffer, bool requeue);
    void close();

    const uint32_t m_rate;
    const bool m_amplify;
    const Sink m_sink;
    uint32_t m_bufferBytes = 0;
    platform::WaveInHandle m_device = nullptr;
    Buffer m_buffers[2];
    std::vector<Buffer*> m_order;  // queued buffers, the one the device fills first in front
    std::vector<char> m_taken;     // a done buffer's bytes, filtered and written from here
    uint64_t m_written = 0;
    bool m_paused = false;
    bool m_writeFailed = false;
};

}  // namespace shell
