// The audio setting and the sink factory: which sink each opened device gets. The sinks are in
// audio_sink_null.cpp, audio_sink_wav.cpp and audio_sink_out123.cpp, the log in
// audio_event_log.cpp.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/audio/audio_settings.h"
#include "platform/audio/audio_sink_internal.h"
#include "platform/base/clock.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"

namespace platform {
namespace {

enum class SinkKind { Null, NullPaced, Wav, Real };

struct AudioState {
    std::mutex mutex;
    SinkKind kind = SinkKind::Null;
    std::string setting = "null";
    std::string wavFolder;  // wav: the capture folder
    bool wavInstant = false;
    int openCount = 0;  // wave-out opens so far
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

// The capture folder made and writable; false with errno set.
bool captureFolderReady(const std::string& folder) {
    struct stat made;
    if (!makeFolders(folder) || ::stat(folder.c_str(), &made) != 0)
        return false;
    if (!S_ISDIR(made.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return ::access(folder.c_str(), W_OK) == 0;
}

// Mutex held. Applies a parsed setting; the event file follows the capture folder.
void apply(AudioState& s, SinkKind kind, const std::string& setting, const std::string& folder,
           bool instant) {
    s.kind = kind;
    s.setting = setting;
    s.wavFolder = folder;
    s.wavInstant = instant;
    const bool wav = kind == SinkKind::Wav;
    const bool folderMade = wav && makeFolders(folder);
    if (!internal::setAudioEventFile(folderMade ? folder + "/audio-events.log" : "") ||
        (wav && !folderMade))
        std::fprintf(stderr, "cannot write the audio folder %s: captures are off\n",
                     folder.c_str());
}

// libout123 offers no latency of its own for a sound server, and the server's default buffers
// about 70 ms more before the first sample plays: too slow for an answer to a key. The device
// feeds each buffer as it starts, so 30 ms is enough to play through. A person's own setting
// stays. Set while the program starts, before the server's client library reads it.
void askForShortServerLatency() {
    ::setenv("PULSE_LATENCY_MSEC", "30", 0);
}

// A capture folder that cannot be made or written is refused up front: a run would otherwise
// go on with its captures silently off. `reason` says why.
bool configure(const std::string& value, std::string& reason) {
    SinkKind kind;
    std::string folder;
    bool instant = false;
    if (value == "null") {
        kind = SinkKind::Null;
    } else if (value == "null:paced") {
        kind = SinkKind::NullPaced;
    } else if (value == "real" || value == "auto") {
        // A person asking for sound is told at once what they will hear: auto falls back to
        // silence and says so, real without an output is refused.
        std::string driver;
        std::string why;
        kind = SinkKind::Real;
        askForShortServerLatency();
        if (internal::realOutputOpens(driver, why)) {
            if (value == "auto")
                std::fprintf(stderr, "audio: real (%s)\n", driver.c_str());
        } else if (value == "auto") {
            std::fprintf(stderr, "audio: no sound device, speaking silently\n");
            kind = SinkKind::NullPaced;
        } else {
            reason = "no sound output: " + why;
            return false;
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
        if (!captureFolderReady(folder)) {
            reason = "cannot write the audio folder " + folder + ": " + std::strerror(errno);
            return false;
        }
    } else {
        return false;
    }
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    apply(s, kind, value, folder, instant);
    return true;
}

}  // namespace

namespace internal {

bool audioConfigure(const std::string& sink, std::string& reason) {
    return configure(sink, reason);
}

void prepareAudioState() {
    sim::audioSink();  // the settings and this file's state
    prepareAudioCaptures();
    deviceElapsedMs();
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
            return makeNullSink(false);
        case SinkKind::NullPaced:
            return makeNullSink(true);
        case SinkKind::Wav:
            return makeWavCaptureSink(format,
                                      folder + "/waveout-" + std::to_string(openNumber) + ".wav",
                                      deviceName, !instant);
        case SinkKind::Real: {
            std::string why;
            if (auto real = makeRealSink(format, why)) {
                noteSoundOutputOpened();
                return real;
            }
            logAudioEvent(deviceName + " no sound device: using null:paced");
            noteSoundOutputLost("cannot open: " + why);
            return makeNullSink(true);
        }
    }
    return makeNullSink(false);
}

}  // namespace internal

namespace sim {

bool setAudioSink(const std::string& value) {
    std::string reason;
    return setAudioSink(value, reason);
}

bool setAudioSink(const std::string& value, std::string& reason) {
    ensureConfigured();
    return configure(value, reason);
}

std::string audioSink() {
    ensureConfigured();
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.setting;
}

}  // namespace sim

}  // namespace platform
