// Sound cues: a WAV file read by device path and played whole on its own wave-out device ("cue"),
// one cue at a time. Where the sound goes is the sink's; the cue's line is the transcript's.

#include "platform/audio/sound_cue.h"

#include <VStrings>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/audio_settings.h"
#include "platform/audio/audio_sink_internal.h"
#include "platform/base/event.h"
#include "platform/storage/files.h"
#include "platform/logs/transcript.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wave_out.h"
#include "platform/base/worker.h"

namespace platform {
namespace {

// Far beyond any cue; a bigger file is refused rather than read into memory.
constexpr uint64_t kMaxCueBytes = 64ull << 20;

// One cue on its device: the file's bytes and the one header over its samples.
struct PlayingCue {
    std::string bytes;
    WaveHeader header;
    WaveOutHandle device = nullptr;
    Event done{Event::Reset::Manual};  // set by the device thread when the header comes back
};

void onCueDevice(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t, uintptr_t) {
    if (message == kWaveOutDone)
        reinterpret_cast<PlayingCue*>(instance)->done.set();
}

enum class CueFile { Read, Missing, Unreadable };

CueFile readCueFile(const char16_t* path, std::string& bytes) {
    File file = File::open(path, Access::Read, Disposition::OpenExisting);
    if (!file.isOpen())
        return CueFile::Missing;
    uint64_t size = 0;
    if (!file.size(size) || size > kMaxCueBytes)
        return CueFile::Unreadable;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        uint32_t done = 0;
        if (!file.read(&bytes[have], static_cast<uint32_t>(bytes.size() - have), &done))
            return CueFile::Unreadable;
        if (done == 0)
            break;  // shorter than it said: what is there is played
        have += done;
    }
    bytes.resize(have);
    return CueFile::Read;
}

// Owns the cue playing now. A new cue, sync or async, stops it first; a finished cue is closed
// by whoever waited for it (the sync caller, or the closer thread for async cues).
class CuePlayer {
public:
    CuePlayer() {
        // Built after the audio state and the wave-out registry, so it stops its cue before
        // they go.
        internal::prepareWaveOut();
    }
    ~CuePlayer() {
        std::lock_guard<std::mutex> lock(m_mutex);
        stopCurrent();  // its waiter on the closer thread wakes and finds nothing left to do
    }
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    int play(const std::u16string& path, std::shared_ptr<PlayingCue> cue,
             const WavContents& contents, bool async);

private:
    void stopCurrent();                                   // m_mutex held
    void closeCue(PlayingCue& cue);                       // m_mutex held
    void finish(const std::shared_ptr<PlayingCue>& cue);  // closes it unless a newer cue did

    std::mutex m_mutex;                     // one cue starts or ends at a time
    std::shared_ptr<PlayingCue> m_current;  // the cue on its device; guarded by m_mutex
    std::unique_ptr<Worker> m_closer;       // waits for async cues; made by the first one
};

int CuePlayer::play(const std::u16string& path, std::shared_ptr<PlayingCue> cue,
                    const WavContents& contents, bool async) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stopCurrent();
        internal::logAudioEvent("cue play " + utf16ToUtf8(path));
        if (internal::openWaveOutNamed(&cue->device, &contents.format, onCueDevice,
                                       reinterpret_cast<uintptr_t>(cue.get()), "cue") != kWaveOk) {
            // A WAV the device cannot play (say 12-bit) counts as unreadable.
            internal::logAudioEvent("cue unreadable " + utf16ToUtf8(path));
            return 0;
        }
        cue->header.data = &cue->bytes[contents.dataOffset];
        cue->header.length = static_cast<uint32_t>(contents.dataBytes);
        if (prepareWaveOutHeader(cue->device, &cue->header) != kWaveOk ||
            writeWaveOut(cue->device, &cue->header) != kWaveOk) {
            closeCue(*cue);
            return 0;
        }
        transcriptCue(path, async);
        m_current = cue;
        if (async) {
            if (!m_closer)
                m_closer = std::make_unique<Worker>("cue closer");
            m_closer->post([this, cue] {
                cue->done.wait(kInfinite);
                finish(cue);
            });
            return 1;
        }
    }
    cue->done.wait(kInfinite);  // a cue started meanwhile by another thread ends this one
    finish(cue);
    return 1;
}

void CuePlayer::stopCurrent() {
    if (!m_current)
        return;
    closeCue(*m_current);
    m_current.reset();
}

void CuePlayer::closeCue(PlayingCue& cue) {
    if (!cue.done.isSet())
        resetWaveOut(cue.device);  // returns the header before it returns
    unprepareWaveOutHeader(cue.device, &cue.header);
    closeWaveOut(cue.device);
    cue.device = nullptr;
    cue.done.set();  // a waiter for a cue that never started must not wait on
}

void CuePlayer::finish(const std::shared_ptr<PlayingCue>& cue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current == cue)
        stopCurrent();
}

CuePlayer& player() {
    static CuePlayer p;
    return p;
}

}  // namespace

int playSound(const char16_t* path, uint32_t flags) {
    std::u16string given = path ? path : u"";
    if (!(flags & kSoundFileName)) {
        // Cues by alias or from memory are not used on this device.
        internal::logAudioEvent("cue unsupported flags=" + std::to_string(flags) + " " +
                                utf16ToUtf8(given));
        return 0;
    }
    auto cue = std::make_shared<PlayingCue>();
    CueFile read = path ? readCueFile(path, cue->bytes) : CueFile::Missing;
    if (read == CueFile::Missing) {
        internal::logAudioEvent("cue missing " + utf16ToUtf8(given));
        return 0;
    }
    WavContents contents;
    if (read == CueFile::Unreadable || !parseWav(cue->bytes, contents)) {
        internal::logAudioEvent("cue unreadable " + utf16ToUtf8(given));
        return 0;
    }
    return player().play(given, std::move(cue), contents, (flags & kSoundAsync) != 0);
}

}  // namespace platform
