// The WAV capture sink: every opened device written to its own DIR/waveout-<n>.wav, the header
// fixed at close (or at exit for captures still open). The file's name is the factory's.

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/audio/audio_sink_internal.h"
#include "platform/audio/wav_file.h"
#include "platform/board/board_internal.h"

namespace platform::internal {
namespace {

class WavCaptureSink;

// Captures still open at exit get their headers fixed then.
struct OpenCaptures {
    std::mutex mutex;
    std::set<WavCaptureSink*> sinks;
    ~OpenCaptures();
};

OpenCaptures& openCaptures() {
    static OpenCaptures captures;
    return captures;
}

class WavCaptureSink : public AudioSink {
public:
    WavCaptureSink(const WaveFormat& format, const std::string& path, const std::string& device,
                   bool paced)
        : m_format(format), m_device(device), m_paced(paced) {
        m_file = std::fopen(path.c_str(), "wb");
        if (!m_file ||
            std::fwrite(wavHeader(format, 0).data(), 1, kWavHeaderBytes, m_file) != kWavHeaderBytes)
            fail("cannot create " + path);
        OpenCaptures& captures = openCaptures();
        std::lock_guard<std::mutex> lock(captures.mutex);
        captures.sinks.insert(this);
    }
    ~WavCaptureSink() override { close(); }

    bool paced() const override { return m_paced; }

    void write(const char* data, std::size_t bytes) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file || bytes == 0)
            return;
        if (std::fwrite(data, 1, bytes, m_file) != bytes || std::fflush(m_file) != 0) {
            failLocked("write failed (disk full?)");
            return;
        }
        m_dataBytes += static_cast<uint32_t>(bytes);
    }

    void close() override {
        {
            OpenCaptures& captures = openCaptures();
            std::lock_guard<std::mutex> lock(captures.mutex);
            captures.sinks.erase(this);
        }
        finish();
    }

    void finish() {
        std::lock_guard<std::mutex> lock(m_mutex);
        closeLocked();
    }

private:
    // Fixes the header's sizes to what was written and closes the file.
    void closeLocked() {
        if (!m_file)
            return;
        std::string header = wavHeader(m_format, m_dataBytes);
        if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
            std::fwrite(header.data(), 1, header.size(), m_file) != header.size())
            logAudioEvent(m_device + " capture header not written");
        std::fclose(m_file);
        m_file = nullptr;
    }

    void fail(const std::string& why) {
        std::lock_guard<std::mutex> lock(m_mutex);
        failLocked(why);
    }
    // Capture stops, keeping what it holds playable; the device goes on playing at its pace.
    void failLocked(const std::string& why) {
        logAudioEvent(m_device + " capture stopped: " + why);
        closeLocked();
    }

    const WaveFormat m_format;
    const std::string m_device;
    const bool m_paced;
    std::mutex m_mutex;  // the device thread writes, the closer finishes
    FILE* m_file = nullptr;
    uint32_t m_dataBytes = 0;
};

OpenCaptures::~OpenCaptures() {
    finishAudioCaptures();
}

}  // namespace

void finishAudioCaptures() {
    OpenCaptures& captures = openCaptures();
    std::set<WavCaptureSink*> left;
    {
        std::lock_guard<std::mutex> lock(captures.mutex);
        left.swap(captures.sinks);
    }
    for (WavCaptureSink* sink : left)
        sink->finish();
}

void prepareAudioCaptures() {
    openCaptures();
}

std::unique_ptr<AudioSink> makeWavCaptureSink(const WaveFormat& format, const std::string& path,
                                              const std::string& deviceName, bool paced) {
    return std::make_unique<WavCaptureSink>(format, path, deviceName, paced);
}

}  // namespace platform::internal
