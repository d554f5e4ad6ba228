// The recording loop runs on the main thread every 20 ms: keys come from the key poller, done
// buffers are taken in order and written, and the room left is counted in bytes written.

#include "shell/reading/recorder.h"

#include <VStrings>
#include <memory>
#include <string>

#include "UlmetBinding.h"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/background_threads.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/reading/recording_file.h"
#include "shell/reading/recording_place.h"
#include "shell/reading/recording_session.h"

namespace shell {

namespace {

constexpr int kPlacePrompt = 239;
constexpr int kNoRoom = 173;
constexpr int kFolderNotMade = 38;
constexpr int kPaused = 240;
constexpr int kResumed = 241;
constexpr int64_t kMinimumSeconds = RecordingSession::kBufferSeconds;
constexpr uint32_t kPollMs = 20;
constexpr uint32_t kCueSettleMs = 200;
constexpr uint32_t kEndCueSettleMs = 100;
constexpr uint32_t kResumeSettleMs = 500;
constexpr int kLockHoldMs = 1000;
constexpr std::size_t kMaxPath = 259;
constexpr char16_t kStartCue[] = u"\\Flashdisk\\Vondrel\\Sounds\\dyktafon.wav";
constexpr char16_t kEndCue[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";

ShellState& state() {
    return shellState();
}

void report(const std::string& what) {
    if (g_ulmet.ul_report_println)
        g_ulmet.ul_report_println("Recorder: %s", what.c_str());
}

void playCue(const char16_t* cue) {
    writeCodecVolume(sharedMasterVolume());
    static_cast<void>(platform::playSound(cue, platform::kSoundFileName));
}

uint32_t byteRateOf(int32_t rate) {
    return static_cast<uint32_t>(rate) * 2;
}

// A clip's target: folder + name, both given, within a path's length and not a folder.
bool clipTarget(const char16_t* folder, const char16_t* name, std::u16string& path) {
    if (folder == nullptr || name == nullptr || *folder == 0 || *name == 0) {
        logError(__FILE_NAME__, __LINE__, "recorder: clip folder or name missing");
        return false;
    }
    path = std::u16string(folder) + name;
    if (path.size() > kMaxPath) {
        logError(__FILE_NAME__, __LINE__, "recorder: clip path too long");
        return false;
    }
    const uint32_t attributes = platform::fileAttributes(path.c_str());
    if (attributes != platform::kInvalidAttributes &&
        (attributes & platform::kAttributeFolder) != 0) {
        logError(__FILE_NAME__, __LINE__, "recorder: clip path is a folder: %s",
                 utf16ToUtf8(path).c_str());
        return false;
    }
    return true;
}

// The capture device at the recording rate and amplification in force; null when the device
// refuses: logged, with the warning cue, so the user is not left without a word.
std::unique_ptr<RecordingSession> openSession(RecordingSession::Sink sink) {
    const Parameters& p = state().parameters;
    auto session = std::make_unique<RecordingSession>(static_cast<uint32_t>(p.recordingSampleRate),
                                                      p.recorderOption != 0, std::move(sink));
    const uint32_t result = session->open();
    if (result != platform::kWaveOk) {
        const std::string what = "wave-in refused " + std::to_string(p.recordingSampleRate) +
                                 " Hz 16-bit mono (result " + std::to_string(result) + ")";
        report(what);
        logError(__FILE_NAME__, __LINE__, "recorder: %s", what.c_str());
        playWarningSound();
        return nullptr;
    }
    return session;
}

// Why nothing can be recorded where the place choice ended: too little room is the only case for
// the no-room message.
void sayNoPlace(int64_t seconds, const std::u16string& where) {
    if (seconds == kRoomUnknown) {
        logError(__FILE_NAME__, __LINE__, "recorder: free space of %s cannot be read",
                 utf16ToUtf8(where).c_str());
        playWarningSound();
        return;
    }
    saySystemMessage(seconds == kNoRecordingsFolder ? kFolderNotMade : kNoRoom);
    waitForSystemSilence();
}

// The keys while recording. The lock keys toggle the lock (the power key also ends the
// recording); while locked only the pause key acts, so a locked recorder can still be paused.
class RecordingKeys {
public:
    enum class Action { None, TogglePause, End };

    Action next() {
        BackgroundThreads& threads = state().backgroundThreads;
        if (powerRequestPending()) {  // a stop signal or the power key held: kept and left
            m_last = state().keyMap.slot(KeySlot::kmBack);
            return Action::End;
        }
        if (threads.keyPollSlot.load() == 0)
            return Action::None;
        const auto held = state().boundFunctions.keyboard.getc_klaw_press_time;
        const int heldMs = held ? held() : 0;  // the poller reads nothing till the slot empties
        const int16_t key = threads.takeKeyPollKey();  // the back key for the power key held
        const bool keyLock = isEntryKey(key, KeySlot::kmKeyLock) && heldMs > kLockHoldMs;
        if (keyLock || isEntryKey(key, KeySlot::kmLockToggle) ||
            isEntryKey(key, KeySlot::kmSleep)) {
            m_locked = !m_locked;
            if (!isEntryKey(key, KeySlot::kmSleep))
                return Action::None;
            m_last = state().keyMap.slot(KeySlot::kmBack);
            return Action::End;
        }
        const bool pauseKey = static_cast<uint16_t>(key) == kPauseSlot;
        if (m_locked && !pauseKey)
            return Action::None;
        if (pauseKey || isEntryKey(key, KeySlot::kmNext))
            return Action::TogglePause;
        if (isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmSelect) ||
            isEntryKey(key, KeySlot::kmPrevious)) {
            m_last = static_cast<uint16_t>(key);
            return Action::End;
        }
        return Action::None;
    }
    uint16_t last() const { return m_last; }

private:
    bool m_locked = false;
    uint16_t m_last = 0;
};

// Records until an end key, a failed write or the room's last buffer.
void recordLoop(RecordingSession& session, uint64_t roomBytes, RecordingKeys& keys) {
    const uint64_t reserve = session.bufferBytes();
    for (;;) {
        if (!session.takeDone() || session.bytesWritten() + reserve >= roomBytes)
            return;
        const RecordingKeys::Action action = keys.next();
        if (action == RecordingKeys::Action::End)
            return;
        if (action == RecordingKeys::Action::TogglePause) {
            if (session.paused()) {
                saySystemMessage(kResumed);
                waitForSystemSilence();
                platform::sleep(kResumeSettleMs);
                session.resume();
            } else {
                if (!session.pause())
                    return;
                saySystemMessage(kPaused);
            }
        }
        platform::sleep(kPollMs);
    }
}

void playRecording(const std::u16string& path) {
    ReadingServices& reading = state().neighbours.reading;
    if (reading.runWavPlayer) {
        reading.runWavPlayer(path.c_str());
        return;
    }
    logError(__FILE_NAME__, __LINE__, "application 'runWavPlayer' not built yet");
    playWarningSound();
}

// What the book and the current folder were before the recorder; put back however it ends.
class RecorderScope {
public:
    RecorderScope() : m_folder(state().parameters.currentFolder) {
        pauseBookForSpeech();
        m_bookWasPlaying = state().prompts.bookWasPlaying;
    }
    ~RecorderScope() {
        state().parameters.currentFolder = m_folder;
        // Announcements meanwhile may have paused it again: only ours is resumed.
        state().prompts.bookWasPlaying = m_bookWasPlaying;
        resumeBookAfterSpeech();
    }
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

private:
    const PathField m_folder;
    decltype(PromptState::bookWasPlaying) m_bookWasPlaying;
};

// The key poller for the recording, stopped however it ends.
class KeyPoll {
public:
    KeyPoll() : m_own(!threads().keyPollRunning() && threads().startKeyPoll()) {}
    ~KeyPoll() {
        if (m_own)
            threads().stopKeyPoll();
    }
    KeyPoll(const KeyPoll&) = delete;
    KeyPoll& operator=(const KeyPoll&) = delete;

private:
    static BackgroundThreads& threads() { return state().backgroundThreads; }
    const bool m_own;  // started here: stopped here
};

}  // namespace

int runRecorder(const char16_t* folder, const char16_t* fileName) {
    const bool dictaphone = folder == nullptr && fileName == nullptr;
    std::u16string path;
    if (!dictaphone && !clipTarget(folder, fileName, path))
        return 0;
    RecorderScope scope;
    std::unique_ptr<RecordingFile> file;
    auto sink = [&file](const char* data, std::size_t size) { return file->append(data, size); };
    std::unique_ptr<RecordingSession> session = openSession(sink);
    if (!session)
        return 0;
    const int32_t openedRate = state().parameters.recordingSampleRate;
    const bool openedAmplify = state().parameters.recorderOption != 0;
    if (dictaphone)
        saySystemMessage(kPlacePrompt);
    int64_t seconds = chooseRecordingPlace(byteRateOf(openedRate), folder, path);
    if (seconds == kPlaceEscaped)
        return 0;
    const Parameters& p = state().parameters;
    if (p.recordingSampleRate != openedRate || (p.recorderOption != 0) != openedAmplify) {
        // Changed in the settings during the place choice: this recording uses the new ones.
        session.reset();
        if (!(session = openSession(sink)))
            return 0;
        if (seconds >= 0)
            seconds = secondsOfRoom(path.substr(0, path.rfind(u'\\') + 1),
                                    byteRateOf(p.recordingSampleRate));
    }
    if (seconds < kMinimumSeconds) {
        session.reset();
        sayNoPlace(seconds, dictaphone ? path : std::u16string(folder));
        return 0;
    }
    const auto rate = static_cast<uint32_t>(p.recordingSampleRate);
    file = dictaphone ? createDictaphoneFile(path, rate) : createClipFile(path, rate);
    if (!file) {
        const uint32_t error = platform::lastError();
        logError(__FILE_NAME__, __LINE__, "recorder: cannot create %s (error %u)",
                 utf16ToUtf8(path).c_str(), error);
        session.reset();
        if (error == platform::kErrorDiskFull) {
            saySystemMessage(kNoRoom);
            waitForSystemSilence();
        } else {
            playWarningSound();
        }
        return 0;
    }

    RecordingKeys keys;
    bool saved = false;
    {
        KeyPoll poll;
        playCue(kStartCue);
        platform::sleep(kCueSettleMs);
        state().backgroundThreads.takeKeyPollKey();
        platform::sleep(kCueSettleMs);
        if (!session->start()) {
            report("wave-in did not start");
            session.reset();
            if (!file->finish() && dictaphone)
                static_cast<void>(platform::deleteFile(path.c_str()));
            return 0;
        }
        recordLoop(*session, static_cast<uint64_t>(seconds) * byteRateOf(rate), keys);
        session->finish();
        const bool writeFailed = session->writeFailed();
        session.reset();
        saved = file->finish();
        platform::sleep(kEndCueSettleMs);
        playCue(kEndCue);
        platform::sleep(kEndCueSettleMs);
        // A clip with nothing recorded is no failure to announce: the old clip just stays.
        if (writeFailed || (!saved && (dictaphone || file->dataBytes() > 0))) {
            logError(__FILE_NAME__, __LINE__, "recorder: writing %s failed",
                     utf16ToUtf8(path).c_str());
            saySystemMessage(kNoRoom);
            waitForSystemSilence();
        } else if (dictaphone) {
            speakText(state().speech.systemStream, path.c_str());
            waitForSystemSilence();
        }
    }
    if (!dictaphone)
        return saved ? 1 : 0;
    if (keys.last() == kSelectKey)
        playRecording(path);
    return 1;
}

}  // namespace shell
