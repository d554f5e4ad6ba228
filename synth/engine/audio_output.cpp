/*
 * Plays 16-bit samples through a ring of wave-out buffers, holding the writer back while too few
 * are free. A write copies each chunk into the next buffer, takes one off the free count and
 * queues it; the device's done callback adds it back and wakes the sleepers. Writer and waiters
 * share one condition variable and look at the free count, the pending bytes or the caller's stop
 * flag, so setting stop must be followed by a reset to wake them. Without a successful open, a
 * write queues nothing.
 */
#include "synth/engine/audio_output.h"

#include <algorithm>
#include <cstring>

namespace nvl {
namespace {

// One value for the whole process; atomic, so another thread can change it during a write, and the
// next buffer picks it up.
std::atomic<int16_t> g_globalVolume{0};

}  // namespace

int16_t globalVolume() {
    return g_globalVolume.load();
}
void setGlobalVolume(int16_t volume) {
    g_globalVolume.store(volume);
}

AudioOutput::AudioOutput() {
    for (int i = 0; i < kBufferCount; ++i) {
        m_blocks[i].assign(kBufferBytes, 0);
        // The headers keep raw pointers into m_blocks, so the vectors must not be resized after
        // this.
        m_headers[i].data = m_blocks[i].data();
        m_headers[i].length = 0;
    }
}

AudioOutput::~AudioOutput() {
    if (m_device)
        close();
}

bool AudioOutput::open() {
    platform::WaveFormat format = platform::WaveFormat::pcm(kSampleRate, 1, 16);
    // The device is given this object's address for its callback, so the object must outlive the
    // open device.
    if (platform::openWaveOut(&m_device, platform::kWaveMapper, &format,
                              &AudioOutput::deviceCallback,
                              reinterpret_cast<uintptr_t>(this)) != platform::kWaveOk) {
        m_device = nullptr;
        return false;
    }
    if (platform::setWaveOutVolume(m_device, 0xFFFFFFFF) != platform::kWaveOk) {
        platform::closeWaveOut(m_device);
        m_device = nullptr;
        return false;
    }
    return true;
}

void AudioOutput::deviceCallback(platform::WaveOutHandle, uint32_t message, uintptr_t instance,
                                 uintptr_t, uintptr_t) {
    if (message != platform::kWaveOutDone)
        return;
    auto* self = reinterpret_cast<AudioOutput*>(instance);
    {
        // Counting under the lock means a waiter cannot miss the change between testing m_free and
        // going to sleep.
        std::lock_guard<std::mutex> lock(self->m_mutex);
        ++self->m_free;
    }
    self->m_wake.notify_all();
}

void AudioOutput::write(const int16_t* samples, int count, const std::atomic<int16_t>& stop) {
    const char* bytes = reinterpret_cast<const char*>(samples);
    int remaining = count * 2;
    m_pending = remaining;
    // As an example, 5000 samples are 10000 bytes: four full buffers of 2048 and one of 1808.
    while (remaining > 0 && !stop.load() && m_device) {
        platform::WaveHeader& header = m_headers[m_current];
        if (platform::waveHeaderFlags(header) & platform::kWaveHeaderPrepared)
            platform::unprepareWaveOutHeader(m_device, &header);
        const int chunk = std::min(remaining, kBufferBytes);
        std::memcpy(header.data, bytes, static_cast<std::size_t>(chunk));
        header.length = static_cast<uint32_t>(chunk);
        header.bytesRecorded = static_cast<uint32_t>(chunk);
        platform::setWaveHeaderFlags(header, 0);
        header.user = 1;
        platform::prepareWaveOutHeader(m_device, &header);
        // The cast to 16 unsigned bits stops sign extension: a volume of -2 goes out as 65534.
        platform::waveOutMessage(0, platform::kCodecRegisterMessage, 4,
                                 static_cast<uint16_t>(globalVolume()));
        {
            // Taken before the write: the device may finish the buffer before write returns.
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_free;
        }
        // A refused buffer brings no done callback, so its count is given back here; otherwise
        // close would wait for it for ever.
        if (platform::writeWaveOut(m_device, &header) != platform::kWaveOk) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_free;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // With three of ten free, seven are queued, and the next pass makes eight.
            m_wake.wait(lock, [&] { return m_free >= 3 || stop.load(); });
        }
        m_current = (m_current + 1) % kBufferCount;
        m_headers[m_current].length = 0;
        m_headers[m_current].user = 0;
        bytes += chunk;
        remaining -= chunk;
        m_pending = remaining;
    }
    m_pending = 0;
}

void AudioOutput::reset() {
    if (m_device)
        platform::resetWaveOut(m_device);
    // The writer refills each buffer before it queues it again, so its fill is left to it: the
    // reset may come from another thread while a write is under way.
    m_pending = 0;
    // Taking the lock orders this after a waiter's look at its flags: it is waiting by now, or
    // it sees them when it looks.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_wake.notify_all();
}

bool AudioOutput::allFree() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_free >= kBufferCount;
}

void AudioOutput::waitUntilAllFree(const std::atomic<int16_t>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [&] { return m_free >= kBufferCount || stop.load(); });
}

void AudioOutput::waitWhilePending(const std::atomic<int16_t>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [&] { return m_pending.load() <= 0 || stop.load(); });
}

uint32_t AudioOutput::close() {
    if (!m_device)
        return platform::kWaveInvalidHandle;
    // The order matters: the reset cuts off queued sound and returns the buffers, the wait lets
    // their callbacks be counted, and only then are the headers unprepared and the device closed.
    // No stop flag applies here, so the wait ends only when the full count is back.
    platform::resetWaveOut(m_device);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_free >= kBufferCount; });
    }
    for (platform::WaveHeader& header : m_headers)
        if (platform::waveHeaderFlags(header) & platform::kWaveHeaderPrepared)
            platform::unprepareWaveOutHeader(m_device, &header);
    uint32_t result = platform::closeWaveOut(m_device);
    m_device = nullptr;
    return result;
}

}  // namespace nvl
