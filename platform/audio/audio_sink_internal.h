// The sinks behind every opened wave-out device, and the audio event log. Internal to
// libplatform: wave_out.cpp and sound_cue.cpp open sinks; everything logs through here.
// One file per sink (audio_sink_null, _wav, _out123), the factory in audio_sink.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/wave_types.h"

namespace platform {
struct WaveOutDevice;
}

namespace platform::internal {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Paced sinks finish a buffer when its play time has passed on the device clock.
    virtual bool paced() const = 0;
    // A real output takes each buffer as it starts; captures take what was actually played.
    virtual bool writesAhead() const { return false; }
    virtual void write(const char* data, std::size_t bytes) = 0;
    // The device volume (low word left, high word right); only a real output applies it.
    virtual void setVolume(uint32_t volume) {}
    // A reset interrupted the sound: an output that holds buffers ahead drops them.
    virtual void discard() {}
    // Ends the sink; a real output first plays what it still holds, so no sound loses its end.
    virtual void close() = 0;
};

// The sinks, for the factory.
std::unique_ptr<AudioSink> makeNullSink(bool paced);
std::unique_ptr<AudioSink> makeWavCaptureSink(const WaveFormat& format, const std::string& path,
                                              const std::string& deviceName, bool paced);
// A real sink is null when the host's output does not open; `reason` then says why.
std::unique_ptr<AudioSink> makeRealSink(const WaveFormat& format, std::string& reason);
// The real output failed (a write the server did not take, an open refused) or opened again:
// one report per outage (sound_output_loss.h).
void noteSoundOutputLost(const std::string& reason);
void noteSoundOutputOpened();
// Whether the host has a sound output at all: one try with the real drivers. `driver` gets the
// one that answered ("pulse", "alsa"), `reason` libout123's words when none did.
bool realOutputOpens(std::string& driver, std::string& reason);
void prepareAudioCaptures();  // builds the list of open captures (see prepareAudioState)

// Builds the audio facility's process-wide state now (setting, capture list, clock), so that
// an object built after this call is destroyed before it: the device registries call it first
// and stop their threads at exit while everything those threads use still stands.
void prepareAudioState();

// A sink for one opened device by the current setting; `deviceName` ("waveout3", "cue") is
// what its event lines say. Capture files are numbered by `openNumber`.
std::unique_ptr<AudioSink> openAudioSink(const WaveFormat& format, int openNumber,
                                         const std::string& deviceName);
// Numbers wave-out opens from 1 (cues included): waveout-<n>.wav.
int nextWaveOutNumber();

// Builds the wave-out registry now, so that an object built after this call (the cue player)
// is destroyed before it and may still close its devices as the process ends.
void prepareWaveOut();
// Opens a wave-out device whose event lines carry `deviceName` (cues are "cue").
uint32_t openWaveOutNamed(WaveOutDevice** device, const WaveFormat* format,
                          void (*callback)(WaveOutDevice*, uint32_t, uintptr_t, uintptr_t,
                                           uintptr_t),
                          uintptr_t instance, const std::string& deviceName);

// "<device ms> <text>", to memory and, with a wav sink, to DIR/audio-events.log. The log is
// never destroyed, so a thread may log while the process ends.
void logAudioEvent(const std::string& text);
// The same from a printf format, built without allocating: for the lines of every buffer.
void logAudioEventf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "codec reg=R value=V": logged like the others, but a setting, not sound, so it leaves the
// device quiet.
void logCodecWrite(uint32_t reg, uint16_t value);
// The device ms of the latest event line of sound (a buffer written or done, an open, a close;
// not a codec write): how long the device has been quiet. -1e18 before the first.
double lastAudioEventMs();
// The event file ("" for none); false when it cannot be written.
bool setAudioEventFile(const std::string& hostPath);

}  // namespace platform::internal
