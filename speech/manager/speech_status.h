// The speech manager's status: the shared word (0 success, negative error, positive warning) that
// the manager, its streams and their channels all write, kept for reporting the last code; and the
// call status each entry point opens, from which that call's own result is computed. Every engine
// call or failed check stores its code in both and logs it.
#pragma once

#include <atomic>
#include <cstdint>

#include "nscube.h"

namespace speech {

// The codes this library stores of its own beside the engine's results (which nscube.h names),
// named after their text in the status table.
constexpr int32_t kStatusInvalidChannel = -3;      // the channel factory gave no channel
constexpr int32_t kStatusInvalidServer = -4;       // a stream operation before initialize
constexpr int32_t kStatusIncompatibleVoices = -5;  // no voice array, no search handle
constexpr int32_t kStatusChannelNotReady = -13;    // no processing thread
constexpr int32_t kStatusTooManyVoices = -18;      // a stream's channel slots are full
constexpr int32_t kStatusAudioInit = -19;          // the audio output failed
constexpr int32_t kStatusInvalidFormat = -20;      // a voice's output is not PCM
constexpr int32_t kStatusInvalidFrequency = -21;   // the audio output refused the rate
constexpr int32_t kStatusExitCommand = 9;          // nothing is being spoken

// The English text of a status code (the engine's own texts); "" for a code outside the table.
const char* statusText(int32_t code);

// One call's own status: the codes stored on the calling thread while it is open, the last one
// winning, exactly as the shared word would hold them if no other thread wrote it. An entry
// point opens one on its stack and returns from it; a call nested in it opens its own, and every
// store reaches each status open on the thread, so the outer call sees the inner one's codes.
class CallStatus {
public:
    CallStatus();
    ~CallStatus();
    CallStatus(const CallStatus&) = delete;
    CallStatus& operator=(const CallStatus&) = delete;

    int32_t get() const { return m_code; }
    bool isError() const { return m_code < 0; }
    const char* text() const { return statusText(m_code); }
    // 1 unless the last code stored during the call is an error.
    int result() const { return isError() ? 0 : 1; }

    // Stores the code in every call status open on this thread (none on a processing thread).
    static void record(int32_t code);

private:
    int32_t m_code = 0;
    CallStatus* const m_outer;  // the status of the call this one is nested in
};

class SpeechStatus {
public:
    void set(int32_t code) {
        m_code.store(code);
        CallStatus::record(code);
    }
    int32_t get() const { return m_code.load(); }
    void clear() { set(0); }
    bool isError() const { return get() < 0; }
    bool isWarning() const { return get() > 0; }
    const char* text() const { return statusText(get()); }

    // Stores the code; an error writes one error-log entry "<what>; error: <code> - <text>"
    // under the method's name, a warning the same with "warning" at verbosity 1 or more.
    // Returns the code.
    int32_t store(int32_t code, const char* method, int line, const char* what);

private:
    std::atomic<int32_t> m_code{0};
};

// Logs a code by the rule above without storing it.
void logStatus(int32_t code, const char* method, int line, const char* what);

}  // namespace speech

// Store-and-log at the caller's source line.
#define RH_STORE(status, code, method, what) (status).store((code), (method), __LINE__, (what))
