#include "shell/reading/recording_session.h"

#include <algorithm>
#include <cstring>

#include "shell/reading/recording_filter.h"

namespace shell {

RecordingSession::RecordingSession(uint32_t sampleRate, bool amplify, Sink sink)
    : m_rate(sampleRate), m_amplify(amplify), m_sink(std::move(sink)) {}

RecordingSession::~RecordingSession() {
    close();
}

uint32_t RecordingSession::open() {
    const platform::WaveFormat format = platform::WaveFormat::pcm(m_rate, 1, 16);
    if (platform::waveInDeviceCount() == 0)
        return platform::kWaveBadDeviceId;
    uint32_t result = platform::openWaveIn(&m_device, platform::kWaveMapper, &format, nullptr, 0);
    if (result != platform::kWaveOk) {
        m_device = nullptr;
        return result;
    }
    m_bufferBytes = format.averageBytesPerSecond * kBufferSeconds;
    for (Buffer& b : m_buffers) {
        b.storage.assign(m_bufferBytes, '\0');
        b.header = platform::WaveHeader{};
        b.header.data = b.storage.data();
        b.header.length = m_bufferBytes;
        result = platform::prepareWaveInHeader(m_device, &b.header);
        if (result != platform::kWaveOk) {
            close();
            return result;
        }
    }
    return platform::kWaveOk;
}

bool RecordingSession::start() {
    if (!m_device)
        return false;
    for (Buffer& b : m_buffers) {
        if (platform::addWaveInBuffer(m_device, &b.header) != platform::kWaveOk)
            return false;
        m_order.push_back(&b);
    }
    return platform::startWaveIn(m_device) == platform::kWaveOk;
}

bool RecordingSession::take(Buffer& buffer, bool requeue) {
    // The bytes are copied out and the buffer queued again before the filter and the write, so
    // a slow write (a busy medium) never leaves the device without a buffer to fill.
    const std::size_t bytes = buffer.header.bytesRecorded & ~1u;
    m_taken.assign(buffer.storage.data(), buffer.storage.data() + bytes);
    if (requeue && platform::addWaveInBuffer(m_device, &buffer.header) == platform::kWaveOk)
        m_order.push_back(&buffer);
    filterRecordedBuffer(reinterpret_cast<int16_t*>(m_taken.data()), bytes / 2, m_rate, m_amplify);
    if (bytes > 0 && !m_writeFailed) {
        if (m_sink(m_taken.data(), bytes))
            m_written += bytes;
        else
            m_writeFailed = true;
    }
    return !m_writeFailed;
}

bool RecordingSession::takeDone() {
    while (!m_order.empty() && platform::waveHeaderDone(m_order.front()->header)) {
        Buffer* done = m_order.front();
        m_order.erase(m_order.begin());
        take(*done, true);
    }
    return !m_writeFailed;
}

bool RecordingSession::pause() {
    if (!m_device || m_paused)
        return !m_writeFailed;
    platform::stopWaveIn(m_device);  // every queued buffer is done when it returns
    m_paused = true;
    return takeDone();
}

bool RecordingSession::resume() {
    if (!m_device || !m_paused)
        return false;
    m_paused = false;
    return platform::startWaveIn(m_device) == platform::kWaveOk;
}

bool RecordingSession::finish() {
    if (!m_device)
        return false;
    platform::stopWaveIn(m_device);
    platform::resetWaveIn(m_device);
    while (!m_order.empty()) {
        Buffer* done = m_order.front();
        m_order.erase(m_order.begin());
        take(*done, false);
    }
    close();
    return !m_writeFailed;
}

void RecordingSession::close() {
    if (!m_device)
        return;
    if (!m_order.empty())
        platform::resetWaveIn(m_device);
    m_order.clear();
    for (Buffer& b : m_buffers) {
        if (b.header.data)
            platform::unprepareWaveInHeader(m_device, &b.header);
    }
    platform::closeWaveIn(m_device);
    m_device = nullptr;
}

}  // namespace shell
