// The speech manager's one status word: 0 success, negative error, positive warning, shared by
// the manager, its streams and their channels (so it is atomic: streams write it from their
// processing threads). Every engine call or failed check stores its code here and logs it.
#pragma once

#include <atomic>
#include <cstdint>

namespace speech {

// The English text of a status code (the engine's own texts); "" for a code outside the table.
const char* statusText(int32_t code);

class SpeechStatus {
public:
    void set(int32_t code) { m_code.store(code); }
    int32_t get() const { return m_code.load(); }
    void clear() { m_code.store(0); }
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
