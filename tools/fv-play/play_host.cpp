// The printing host callbacks of fv-play and its fake reading voice.
// Which calls come from which thread is the runner's and the voice's.
#include "tools/fv-play/play_host.h"

#include <cmath>
#include <cstdio>

#include "VStrings"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "tools/fv-play/play_runner.h"

namespace faroven {

namespace {

PlayHost* g_active = nullptr;  // the installed host; set and cleared on the script's thread

}  // namespace

PlayHost::PlayHost(const PlayHostOptions& options, std::FILE* out)
    : m_options(options), m_out(out) {
    m_voice.start([this] { voiceLoop(); });
}

PlayHost::~PlayHost() {
    release();
    uninstall();
    m_voice.stop();
}

void PlayHost::install(PlayRunner& runner, const std::u16string& recordingsName) {
    m_runner = &runner;
    g_active = this;
    runner.table().fv_initialize(&PlayHost::onEvent, &PlayHost::onPosition,
                                 &PlayHost::onPunctuationLevel, &PlayHost::onIsSpeaking,
                                 &PlayHost::onSpeakText, &PlayHost::onSpeakChar, &PlayHost::onStop,
                                 recordingsName.c_str());
}

void PlayHost::uninstall() {
    if (g_active != this)
        return;
    m_runner->table().fv_initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
    g_active = nullptr;
    m_runner = nullptr;
}

std::string PlayHost::escape(const std::u16string& text) {
    std::string escaped;
    for (char c : utf16ToUtf8(text)) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void PlayHost::print(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_linesMutex);
    std::string whole = line;
    if (m_options.times) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.0f ", std::floor(platform::deviceElapsedMs()));
        whole = stamp + line;
    }
    m_lines.push_back(whole);
    if (m_out) {
        std::fprintf(m_out, "%s\n", whole.c_str());
        std::fflush(m_out);
    }
}

std::vector<std::string> PlayHost::lines() const {
    std::lock_guard<std::mutex> lock(m_linesMutex);
    return m_lines;
}

bool PlayHost::isSpeaking() const {
    std::lock_guard<std::mutex> lock(m_voiceMutex);
    return m_speaking;
}

void PlayHost::delayCallback() const {
    if (m_options.callbackDelayMs > 0)
        platform::sleep(m_options.callbackDelayMs);
    std::unique_lock<std::mutex> lock(m_holdMutex);
    if (!m_holding)
        return;
    ++m_held;
    m_holdChanged.notify_all();
    m_holdChanged.wait(lock, [this] { return !m_holding; });
    --m_held;
}

bool PlayHost::hold(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_holdMutex);
    m_holding = true;
    return platform::waitForDevice(m_holdChanged, lock, ms, [this] { return m_held > 0; });
}

void PlayHost::release() {
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_holding = false;
    }
    m_holdChanged.notify_all();
}

void PlayHost::onEvent(int32_t code) {
    PlayHost* host = g_active;
    if (!host)
        return;
    host->delayCallback();
    host->print("event " + std::to_string(code));
    // As the shell does: after "not found" and "found" it asks back before it returns.
    if ((code == 3 || code == 4) && host->m_runner) {
        if (code == 4) {
            host->m_runner->getCurrentTime();
            host->m_runner->getTotalTime();
        }
        host->m_runner->playCurrentPhrase();
    }
}

int32_t PlayHost::onPosition(FvBookmark* value, int32_t kind, int32_t flag) {
    PlayHost* host = g_active;
    if (!host)
        return 1;
    host->delayCallback();
    const int32_t number = host->m_runner ? host->m_runner->table().fv_getBookmarkNum(value) : 0;
    char line[64];
    std::snprintf(line, sizeof line, "position %d 0x%02x %d", static_cast<int>(number), kind & 0xFF,
                  static_cast<int>(flag));
    host->print(line);
    return host->m_options.positionAnswer;
}

int32_t PlayHost::onPunctuationLevel() {
    return g_active ? g_active->m_options.punctuationLevel : 0;
}

int32_t PlayHost::onIsSpeaking() {
    return g_active && g_active->isSpeaking() ? 1 : 0;
}

int PlayHost::onSpeakText(const char16_t* text, FvSpeechDone done, void* user) {
    PlayHost* host = g_active;
    if (!host || !text)
        return 0;
    host->delayCallback();
    const std::u16string spoken = text;
    host->print("say " + escape(spoken));
    {
        std::lock_guard<std::mutex> lock(host->m_voiceMutex);
        const uint32_t cps = host->m_options.charsPerSecond;
        host->m_speaking = true;
        host->m_done = done;
        host->m_user = user;
        host->m_dueMs =
            platform::deviceElapsedMs() + (cps == 0 ? 0.0 : 1000.0 * double(spoken.size()) / cps);
        ++host->m_textId;
    }
    host->m_voiceWake.notify_all();
    return 1;
}

int PlayHost::onSpeakChar(char16_t c) {
    PlayHost* host = g_active;
    if (!host)
        return 0;
    host->delayCallback();
    char line[64];
    std::snprintf(line, sizeof line, "char %04X ", static_cast<unsigned>(c));
    host->print(line + escape(std::u16string(1, c)));
    return 1;
}

void PlayHost::onStop() {
    PlayHost* host = g_active;
    if (!host)
        return;
    {
        std::lock_guard<std::mutex> lock(host->m_voiceMutex);
        host->m_speaking = false;  // as a stopped stream: the pending finish never comes
        host->m_done = nullptr;
        ++host->m_textId;
    }
    host->m_voiceWake.notify_all();
    host->print("stop");
}

void PlayHost::voiceLoop() {
    std::unique_lock<std::mutex> lock(m_voiceMutex);
    while (!m_voice.stopRequested()) {
        if (!m_speaking) {
            m_voiceWake.wait(lock, [&] { return m_speaking || m_voice.stopRequested(); });
            continue;
        }
        const uint64_t id = m_textId;
        const double wait = m_dueMs - platform::deviceElapsedMs();
        if (wait > 0) {
            platform::waitForDevice(m_voiceWake, lock, static_cast<uint32_t>(std::ceil(wait)),
                                    [&] { return m_textId != id || m_voice.stopRequested(); });
            continue;  // looks again: stopped, replaced, or due now
        }
        FvSpeechDone done = m_done;
        void* user = m_user;
        m_speaking = false;
        m_done = nullptr;
        lock.unlock();
        if (done)
            done(1, 0, user);
        lock.lock();
    }
}

}  // namespace faroven
