// The WAV player's output: the wave-out device opened for the recording's format with two
// one-second buffers, fed pieces of a tenth of a second from file ranges until the ranges end
// or the key poller catches a key. Which ranges to play is the player's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/wave_out.h"
#include "platform/storage/files.h"
#include "shell/reading/wav_chunks.h"

namespace shell {

struct WavRange {
    uint32_t offset = 0;  // in the file
    uint32_t length = 0;
};

class WavOutput {
public:
    WavOutput() = default;
    ~WavOutput();  // reset, unprepare, close
    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Opens the default device for the format and prepares both buffers; false (logged) when
    // the device or a buffer cannot be had, with nothing left open.
    bool open(const WavAudio& audio);
    void close();
    platform::WaveOutHandle handle() const { return m_device; }
    uint32_t pieceBytes() const { return m_piece; }

    // Plays the ranges of the file in order, starting the key poller for the time it plays:
    // returns the bytes read, and the key that stopped it (0 when the ranges ended) in `key`.
    // A range that cannot be read whole ends the playback there.
    uint32_t play(platform::File& file, const std::vector<WavRange>& ranges, int& key);

private:
    // Reads the next piece into the buffer and queues it: the bytes read.
    uint32_t refill(int buffer, platform::File& file, const std::vector<WavRange>& ranges,
                    std::size_t& range, uint32_t& into, bool& ended);
    void stop();

    platform::WaveOutHandle m_device = nullptr;
    platform::WaveHeader m_headers[2]{};
    std::unique_ptr<char[]> m_buffers[2];
    bool m_queued[2] = {false, false};  // written and not yet returned by a stop
    uint32_t m_piece = 0;
};

}  // namespace shell
