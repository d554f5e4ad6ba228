// A key stops the playback at once: the device is paused and reset, so the next playback never
// starts with pieces of the old place, and no buffer is refilled while the device holds it.

#include "shell/reading/wav_output.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Playback alternates two buffers: while the device sounds one piece, the loop reads and queues
// the next. Opening prepares the buffers for one format, playing moves a range number and an
// offset through the caller's ranges, and closing undoes the opening. The queued marks are kept
// beside the device's done flags because a buffer not yet written has no done flag to wait for.
constexpr uint32_t kRefillPollMs = 2;
constexpr uint32_t kDrainPollMs = 10;

// The back key while a power request stands: playing ends as on it.
int16_t capturedKey() {
    // Reads the slot without clearing it; play takes the key once, at its end.
    return static_cast<int16_t>(
        keyOrBackOnPowerRequest(shellState().backgroundThreads.keyPollSlot.load()));
}

}  // namespace

WavOutput::~WavOutput() {
    close();
}

bool WavOutput::open(const WavAudio& audio) {
    close();
    const platform::WaveFormat format =
        platform::WaveFormat::pcm(audio.sampleRate, audio.channels, audio.bitsPerSample);
    const uint32_t opened =
        platform::openWaveOut(&m_device, platform::kWaveMapper, &format, nullptr, 0);
    if (opened != platform::kWaveOk) {
        // A null handle is what close and play test for an output that is not open.
        m_device = nullptr;
        logError(__FILE_NAME__, __LINE__, "WAV player: device open failed (%u)", opened);
        return false;
    }
    // A tenth of a second in whole frames.
    m_piece = std::max<uint32_t>(audio.byteRate / 10 / audio.blockAlign, 1) * audio.blockAlign;
    for (int i = 0; i < 2; ++i) {
        // Each buffer holds a full second, so a piece always fits; refill later shortens the
        // header's length to what was read.
        m_buffers[i].reset(new char[audio.byteRate]());
        m_headers[i] = platform::WaveHeader{};
        m_headers[i].data = m_buffers[i].get();
        m_headers[i].length = audio.byteRate;
        const uint32_t prepared = platform::prepareWaveOutHeader(m_device, &m_headers[i]);
        if (prepared != platform::kWaveOk) {
            logError(__FILE_NAME__, __LINE__, "WAV player: prepare failed (%u)", prepared);
            // The flag test in close lets it undo a half-finished opening, where the second header
            // was never prepared.
            close();
            return false;
        }
    }
    return true;
}

void WavOutput::close() {
    if (m_device == nullptr)
        return;
    // The reset makes the device hand back its buffers; a header still queued cannot be
    // unprepared, nor its memory freed.
    static_cast<void>(platform::resetWaveOut(m_device));
    for (int i = 0; i < 2; ++i) {
        if (m_headers[i].flags & platform::kWaveHeaderPrepared)
            static_cast<void>(platform::unprepareWaveOutHeader(m_device, &m_headers[i]));
        m_headers[i] = platform::WaveHeader{};
        m_buffers[i].reset();
        m_queued[i] = false;
    }
    const uint32_t closed = platform::closeWaveOut(m_device);
    if (closed != platform::kWaveOk)
        logError(__FILE_NAME__, __LINE__, "WAV player: close failed (%u)", closed);
    m_device = nullptr;
}

void WavOutput::stop() {
    if (!m_queued[0] && !m_queued[1])
        return;
    static_cast<void>(platform::pauseWaveOut(m_device));
    static_cast<void>(platform::resetWaveOut(m_device));  // every buffer back, the pause cleared
    m_queued[0] = m_queued[1] = false;
}

uint32_t WavOutput::refill(int buffer, platform::File& file, const std::vector<WavRange>& ranges,
                           std::size_t& range, uint32_t& into, bool& ended) {
    // Steps past finished ranges and empty ones alike, starting the next at its first byte.
    while (range < ranges.size() && into >= ranges[range].length) {
        ++range;
        into = 0;
    }
    if (range >= ranges.size()) {
        ended = true;
        return 0;
    }
    const WavRange& r = ranges[range];
    // A piece never crosses into the next range: 5000 bytes in pieces of 2204 go out as 2204, 2204
    // and 592.
    const uint32_t want = std::min(m_piece, r.length - into);
    uint32_t got = 0;
    if (!file.seek(r.offset + into, platform::SeekFrom::Begin) ||
        !file.read(m_buffers[buffer].get(), want, &got) || got < want)
        ended = true;  // a short read ends the playback with what was read
    into += got;
    if (got == 0)
        return 0;
    platform::WaveHeader& header = m_headers[buffer];
    header.length = got;
    // Clears only the done flag, so play sees the buffer as busy again; the prepared flag must
    // stay for the write and for close.
    platform::setWaveHeaderFlags(header,
                                 platform::waveHeaderFlags(header) & ~platform::kWaveHeaderDone);
    const uint32_t written = platform::writeWaveOut(m_device, &header);
    if (written != platform::kWaveOk) {
        logError(__FILE_NAME__, __LINE__, "WAV player: write failed (%u)", written);
        ended = true;
        return got;
    }
    // Set only after a successful write. A failed one would leave a header that never becomes
    // done, and the closing wait would not end.
    m_queued[buffer] = true;
    return got;
}

uint32_t WavOutput::play(platform::File& file, const std::vector<WavRange>& ranges, int& key) {
    key = 0;
    if (m_device == nullptr)
        return 0;
    BackgroundThreads& threads = shellState().backgroundThreads;
    const bool polling = threads.startKeyPoll();
    // Counts bytes read, not heard: after a key it can be up to two pieces ahead of the sound.
    uint32_t total = 0;
    std::size_t range = 0;
    uint32_t into = 0;
    bool ended = false;
    while (!ended && capturedKey() == 0) {
        // The first pass fills both buffers; later passes refill whichever the device has
        // finished.
        for (int i = 0; i < 2 && !ended; ++i) {
            if (m_queued[i] && !platform::waveHeaderDone(m_headers[i]))
                continue;
            m_queued[i] = false;
            total += refill(i, file, ranges, range, into, ended);
        }
        if (!ended)
            platform::sleep(kRefillPollMs);
    }
    // The last pieces are heard to their end unless a key comes first.
    while (capturedKey() == 0 && ((m_queued[0] && !platform::waveHeaderDone(m_headers[0])) ||
                                  (m_queued[1] && !platform::waveHeaderDone(m_headers[1]))))
        platform::sleep(kDrainPollMs);
    if (polling)
        threads.stopKeyPoll();
    // Taken after the poller has stopped, so a key caught just as the last piece ended is still
    // reported.
    key = threads.takeKeyPollKey();
    if (key != 0)
        stop();
    m_queued[0] = m_queued[1] = false;
    return total;
}

}  // namespace shell
