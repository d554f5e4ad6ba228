// The audio setting, the event log and the sinks: null (instant or paced), WAV capture and the
// host's real output through libout123.

#include "platform/audio/audio_sink_internal.h"
#include "platform/board/board_internal.h"

#include <fmt123.h>
#include <out123.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/logs/line_log_internal.h"
#include "platform/logs/line_ring_internal.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wave_out.h"

namespace platform {
namespace {

enum class SinkKind { Null, NullPaced, Wav, Real };

// Only the host's own sound servers and cards: never out123's file, raw, test or dummy
// modules, nor back ends (OpenAL's) that may fall back to a silent output of their own.
constexpr const char* kRealDrivers = "pulse,alsa";

struct AudioState {
    std::mutex mutex;
    SinkKind kind = SinkKind::Null;
    std::string setting = "null";
    std::string wavFolder;  // wav: the capture folder
    bool wavInstant = false;
    internal::LineRing events;  // the in-memory event log
    FILE* eventFile = nullptr;  // DIR/audio-events.log with a wav sink
    int openCount = 0;          // wave-out opens so far
};

AudioState& state() {
    static AudioState s;
    return s;
}

bool makeFolders(const std::string& folder) {
    std::string path;
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t slash = folder.find('/', start);
        if (slash == std::string::npos)
            slash = folder.size();
        path = folder.substr(0, slash);
        if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    return true;
}

// Whether the host has a sound output at all: one try with the real drivers.
bool realOutputOpens() {
    out123_handle* ao = out123_new();
    if (!ao)
        return false;
    out123_param2(ao, OUT123_FLAGS, OUT123_QUIET, 0.0, nullptr);
    bool ok = out123_open(ao, kRealDrivers, nullptr) == OUT123_OK;
    out123_del(ao);
    return ok;
}

// Mutex held. Applies a parsed setting; the event file follows the capture folder.
void apply(AudioState& s, SinkKind kind, const std::string& setting, const std::string& folder,
           bool instant) {
    if (s.eventFile) {
        std::fclose(s.eventFile);
        s.eventFile = nullptr;
    }
    s.kind = kind;
    s.setting = setting;
    s.wavFolder = folder;
    s.wavInstant = instant;
    if (kind == SinkKind::Wav) {
        if (makeFolders(folder))
            s.eventFile = std::fopen((folder + "/audio-events.log").c_str(), "w");
        if (!s.eventFile)
            std::fprintf(stderr, "cannot write the audio folder %s: captures are off\n",
                         folder.c_str());
    }
}

bool configure(const std::string& value) {
    SinkKind kind;
    std::string folder;
    bool instant = false;
    if (value == "null") {
        kind = SinkKind::Null;
    } else if (value == "null:paced") {
        kind = SinkKind::NullPaced;
    } else if (value == "real" || value == "auto") {
        kind = SinkKind::Real;
        if (!realOutputOpens()) {
            std::fprintf(stderr, "no sound device: using null:paced\n");
            kind = SinkKind::NullPaced;
        }
    } else if (value.rfind("wav:", 0) == 0 && value.size() > 4) {
        kind = SinkKind::Wav;
        folder = value.substr(4);
        const std::string instantSuffix = ",instant";
        if (folder.size() > instantSuffix.size() &&
            folder.compare(folder.size() - instantSuffix.size(), instantSuffix.size(),
                           instantSuffix) == 0) {
            folder.resize(folder.size() - instantSuffix.size());
            instant = true;
        }
        if (folder.empty() || folder.find(',') != std::string::npos)
            return false;
    } else {
        return false;
    }
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    apply(s, kind, value, folder, instant);
    return true;
}

// ---- Sinks

class NullSink : public internal::AudioSink {
public:
    explicit NullSink(bool paced) : m_paced(paced) {}
    bool paced() const override { return m_paced; }
    void write(const char*, std::size_t) override {}
    void close() override {}

private:
    bool m_paced;
};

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

class WavCaptureSink : public internal::AudioSink {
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
            internal::logAudioEvent(m_device + " capture header not written");
        std::fclose(m_file);
        m_file = nullptr;
    }

    void fail(const std::string& why) {
        std::lock_guard<std::mutex> lock(m_mutex);
        failLocked(why);
    }
    // Capture stops, keeping what it holds playable; the device goes on playing at its pace.
    void failLocked(const std::string& why) {
        internal::logAudioEvent(m_device + " capture stopped: " + why);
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
    internal::finishAudioCaptures();
}

}  // namespace

void internal::finishAudioCaptures() {
    OpenCaptures& captures = openCaptures();
    std::set<WavCaptureSink*> left;
    {
        std::lock_guard<std::mutex> lock(captures.mutex);
        left.swap(captures.sinks);
    }
    for (WavCaptureSink* sink : left)
        sink->finish();
}

namespace {

// The codec's headphone attenuation (register 4): bits 13-8 left, 5-0 right, 1.5 dB a step,
// bit 15 mute; as a linear gain.
double codecGain(uint16_t reg, bool right) {
    if (reg & 0x8000)
        return 0.0;
    unsigned steps = right ? (reg & 0x3F) : ((reg >> 8) & 0x3F);
    return std::pow(10.0, -1.5 * steps / 20.0);
}

class RealSink : public internal::AudioSink {
public:
    explicit RealSink(const WaveFormat& format) : m_format(format) {
        m_out = out123_new();
        if (!m_out)
            return;
        out123_param2(m_out, OUT123_FLAGS, OUT123_QUIET, 0.0, nullptr);
        int encoding = format.bitsPerSample == 16   ? MPG123_ENC_SIGNED_16
                       : format.bitsPerSample == 8  ? MPG123_ENC_UNSIGNED_8
                       : format.bitsPerSample == 24 ? MPG123_ENC_SIGNED_24
                                                    : MPG123_ENC_SIGNED_32;
        if (out123_open(m_out, kRealDrivers, nullptr) != OUT123_OK ||
            out123_start(m_out, format.samplesPerSecond, format.channels, encoding) != OUT123_OK) {
            out123_del(m_out);
            m_out = nullptr;
        }
    }
    ~RealSink() override { close(); }
    bool opened() const { return m_out != nullptr; }
    bool paced() const override { return true; }
    bool writesAhead() const override { return true; }
    void setVolume(uint32_t volume) override { m_volume = volume; }

    void write(const char* data, std::size_t bytes) override {
        if (!m_out)
            return;
        if (m_format.bitsPerSample == 16) {
            // Volume is applied here only, so captures elsewhere stay pre-gain.
            uint16_t reg = codecRegister(4);
            double left = codecGain(reg, false) * (m_volume & 0xFFFF) / 65535.0;
            double right = codecGain(reg, true) * (m_volume >> 16) / 65535.0;
            m_scaled.resize(bytes / 2);
            for (std::size_t i = 0; i < m_scaled.size(); ++i) {
                int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(data[2 * i]) |
                                                      static_cast<uint8_t>(data[2 * i + 1]) << 8);
                double gain = (m_format.channels == 2 && (i & 1)) ? right : left;
                m_scaled[i] = static_cast<int16_t>(std::lround(sample * gain));
            }
            out123_play(m_out, m_scaled.data(), m_scaled.size() * 2);
        } else {
            out123_play(m_out, const_cast<char*>(data), bytes);
        }
    }

    void close() override {
        if (m_out) {
            out123_drop(m_out);
            out123_del(m_out);
            m_out = nullptr;
        }
    }

private:
    const WaveFormat m_format;
    out123_handle* m_out = nullptr;
    uint32_t m_volume = 0xFFFFFFFF;
    std::vector<int16_t> m_scaled;  // reused: no allocation per buffer once grown
};

}  // namespace

namespace internal {

bool audioConfigure(const std::string& sink) {
    return configure(sink);
}

int nextWaveOutNumber() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return ++s.openCount;
}

std::unique_ptr<AudioSink> openAudioSink(const WaveFormat& format, int openNumber,
                                         const std::string& deviceName) {
    ensureConfigured();
    SinkKind kind;
    std::string folder;
    bool instant;
    {
        AudioState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        kind = s.kind;
        folder = s.wavFolder;
        instant = s.wavInstant;
    }
    switch (kind) {
        case SinkKind::Null:
            return std::make_unique<NullSink>(false);
        case SinkKind::NullPaced:
            return std::make_unique<NullSink>(true);
        case SinkKind::Wav:
            return std::make_unique<WavCaptureSink>(
                format, folder + "/waveout-" + std::to_string(openNumber) + ".wav", deviceName,
                !instant);
        case SinkKind::Real: {
            auto real = std::make_unique<RealSink>(format);
            if (real->opened())
                return real;
            logAudioEvent(deviceName + " no sound device: using null:paced");
            return std::make_unique<NullSink>(true);
        }
    }
    return std::make_unique<NullSink>(false);
}

namespace {

// "<device ms> " and the text, to each destination.
void logAudioLine(const char* text, std::size_t length) {
    char line[256];
    int stamp = std::snprintf(line, sizeof line, "%.0f ", std::floor(deviceElapsedMs()));
    if (stamp < 0)
        stamp = 0;
    std::string longLine;  // only for a text that does not fit the stack line
    const char* whole = line;
    std::size_t size = static_cast<std::size_t>(stamp) + length;
    if (size < sizeof line) {
        std::memcpy(line + stamp, text, length);
    } else {
        longLine.assign(line, static_cast<std::size_t>(stamp)).append(text, length);
        whole = longLine.data();
    }
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.events.push(whole, size);
    if (s.eventFile)
        internal::writeFlushedLine(s.eventFile, whole, size);
}

}  // namespace

void logAudioEvent(const std::string& text) {
    logAudioLine(text.data(), text.size());
}

void logAudioEventf(const char* format, ...) {
    char text[224];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof text) {
        logAudioLine(text, static_cast<std::size_t>(length));
        return;
    }
    std::string longText(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(&longText[0], longText.size(), format, args);
    va_end(args);
    longText.resize(static_cast<std::size_t>(length));
    logAudioLine(longText.data(), longText.size());
}

}  // namespace internal

namespace sim {

bool setAudioSink(const std::string& value) {
    ensureConfigured();
    return configure(value);
}

std::string audioSink() {
    ensureConfigured();
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.setting;
}

std::vector<std::string> audioEvents() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.events.lines();
}

void clearAudioEvents() {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.events.clear();
}

}  // namespace sim

}  // namespace platform
