// The real sink: the host's sound output through libout123 (PulseAudio or ALSA only), with the
// device volume and the codec's master volume applied. Choosing it is the factory's.

#include <fmt123.h>
#include <out123.h>

#include <atomic>
#include <cmath>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/audio/audio_sink_internal.h"
#include "platform/audio/wave_out.h"

namespace platform::internal {
namespace {

// libout123's output modules (libpulse, libasound) keep small allocations when an open fails
// and are unloaded with them: not ours to free, so the leak checker is told to look away while
// they open. Nothing of ours is allocated in between.
class ModuleAllocationsIgnored {
public:
#if defined(__SANITIZE_ADDRESS__)
    ModuleAllocationsIgnored() {
        __lsan_disable();
    }
    ~ModuleAllocationsIgnored() {
        __lsan_enable();
    }
#else
    ModuleAllocationsIgnored() = default;
#endif
    ModuleAllocationsIgnored(const ModuleAllocationsIgnored&) = delete;
    ModuleAllocationsIgnored& operator=(const ModuleAllocationsIgnored&) = delete;
};

// Only the host's own sound servers and cards: never out123's file, raw, test or dummy
// modules, nor back ends (OpenAL's) that may fall back to a silent output of their own.
constexpr const char* kRealDrivers = "pulse,alsa";

// The codec's headphone attenuation (register 4): bits 13-8 left, 5-0 right, 1.5 dB a step,
// bit 15 mute; as a linear gain.
double codecGain(uint16_t reg, bool right) {
    if (reg & 0x8000)
        return 0.0;
    unsigned steps = right ? (reg & 0x3F) : ((reg >> 8) & 0x3F);
    return std::pow(10.0, -1.5 * steps / 20.0);
}

class RealSink : public AudioSink {
public:
    RealSink(const WaveFormat& format, std::string& reason) : m_format(format) {
        m_out = out123_new();
        if (!m_out) {
            reason = "libout123 cannot start";
            return;
        }
        out123_param2(m_out, OUT123_FLAGS, OUT123_QUIET, 0.0, nullptr);
        [[maybe_unused]] const ModuleAllocationsIgnored ignored;
        int encoding = format.bitsPerSample == 16   ? MPG123_ENC_SIGNED_16
                       : format.bitsPerSample == 8  ? MPG123_ENC_UNSIGNED_8
                       : format.bitsPerSample == 24 ? MPG123_ENC_SIGNED_24
                                                    : MPG123_ENC_SIGNED_32;
        if (out123_open(m_out, kRealDrivers, nullptr) != OUT123_OK ||
            out123_start(m_out, format.samplesPerSecond, format.channels, encoding) != OUT123_OK) {
            reason = errorText();
            out123_del(m_out);
            m_out = nullptr;
        }
    }
    ~RealSink() override { close(); }
    bool opened() const { return m_out != nullptr; }
    bool paced() const override { return true; }
    bool writesAhead() const override { return true; }
    // From the caller's thread while the device thread plays: the next buffer takes it.
    void setVolume(uint32_t volume) override { m_volume.store(volume); }

    void write(const char* data, std::size_t bytes) override {
        if (!m_out || m_lost)
            return;
        if (m_format.bitsPerSample == 16) {
            // Volume is applied here only, so captures elsewhere stay pre-gain.
            const uint32_t volume = m_volume.load();
            const uint16_t reg = codecRegister(4);
            double left = codecGain(reg, false) * (volume & 0xFFFF) / 65535.0;
            double right = codecGain(reg, true) * (volume >> 16) / 65535.0;
            m_scaled.resize(bytes / 2);
            for (std::size_t i = 0; i < m_scaled.size(); ++i) {
                int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(data[2 * i]) |
                                                      static_cast<uint8_t>(data[2 * i + 1]) << 8);
                double gain = (m_format.channels == 2 && (i & 1)) ? right : left;
                m_scaled[i] = static_cast<int16_t>(std::lround(sample * gain));
            }
            const std::size_t asked = m_scaled.size() * 2;
            played(out123_play(m_out, m_scaled.data(), asked), asked);
        } else {
            played(out123_play(m_out, const_cast<char*>(data), bytes), bytes);
        }
    }

    void discard() override {
        if (m_out && !m_lost)
            out123_drop(m_out);
    }

    void close() override {
        if (m_out) {
            if (!m_lost)
                out123_drain(m_out);
            out123_del(m_out);
            m_out = nullptr;
        }
    }

private:
    std::string errorText() {
        // A short play sets no error code of its own.
        const char* why = out123_errcode(m_out) != OUT123_OK ? out123_strerror(m_out) : nullptr;
        return why != nullptr ? why : "the output stopped taking sound";
    }
    // A buffer the output did not take whole: its server or card is gone. The sink goes on
    // silently (the device still returns every buffer on time) and the loss is told once.
    void played(std::size_t taken, std::size_t bytes) {
        if (taken >= bytes)
            return;
        m_lost = true;
        noteSoundOutputLost(errorText());
    }

    const WaveFormat m_format;
    out123_handle* m_out = nullptr;
    std::atomic<bool> m_lost{false};             // set by the device thread, read by a closer too
    std::atomic<uint32_t> m_volume{0xFFFFFFFF};  // set by callers, read by the device thread
    std::vector<int16_t> m_scaled;               // reused: no allocation per buffer once grown
};

}  // namespace

bool realOutputOpens(std::string& driver, std::string& reason) {
    out123_handle* ao = out123_new();
    if (!ao) {
        reason = "libout123 cannot start";
        return false;
    }
    out123_param2(ao, OUT123_FLAGS, OUT123_QUIET, 0.0, nullptr);
    [[maybe_unused]] const ModuleAllocationsIgnored ignored;
    const bool ok = out123_open(ao, kRealDrivers, nullptr) == OUT123_OK;
    if (ok) {
        char* name = nullptr;
        if (out123_driver_info(ao, &name, nullptr) == OUT123_OK && name != nullptr)
            driver = name;
    } else {
        const char* why = out123_strerror(ao);
        reason = why != nullptr ? why : "no driver answered";
    }
    out123_del(ao);
    return ok;
}

std::unique_ptr<AudioSink> makeRealSink(const WaveFormat& format, std::string& reason) {
    auto real = std::make_unique<RealSink>(format, reason);
    if (!real->opened())
        return nullptr;
    return real;
}

}  // namespace platform::internal
