// The guards of the host callbacks, the event and position reports, and the gate of spoken
// chunks. What the host does with each call is the shell's.
#include "player/engine/book_host.h"

#include <string>
#include <vector>

#include "platform/base/device_wait.h"
#include "player/engine/engine_driving.h"
#include "player/engine/open_player.h"

namespace faroven {
namespace {

std::mutex g_hostMutex;
BookHostCallbacks g_host;  // guarded by g_hostMutex

// The engine pause an announcement holds. Deciding to pause and to resume happen under the
// mutex, so a pause the user makes meanwhile is never undone by the announcement's end.
std::mutex g_eventPauseMutex;
bool g_pausedForEvent = false;  // guarded by g_eventPauseMutex

BookHostCallbacks host() {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    return g_host;
}

// A speech call held back until the thread's HostCallsHeld ends.
struct HeldCall {
    enum Kind { Text, Char, Stop } kind;
    std::u16string text;  // Text: a copy, the player's buffer is reused by its next chunk
    FvSpeechDone done = nullptr;
    void* user = nullptr;
    char16_t c = 0;
};

}  // namespace

// A thread's holding: its depth, the calls held and the answers asked for. It lives in the
// thread's outermost HostCallsHeld; the thread's pointer to it is plain data, as a thread-local
// with a destructor in a loaded library upsets the leak checker's thread walk.
struct HostCallsHeld::Holding {
    int depth = 0;
    std::vector<HeldCall> calls;
    bool answered = false;
    bool speaking = false;
    int16_t punctuationLevel = 0;
};

namespace {

thread_local HostCallsHeld::Holding* t_holding = nullptr;

void callStopReadingSpeech() {
    if (FvStopSpeech call = host().stopReadingSpeech)
        call();
}

// A chunk is handed over after the player lock is released, so a pause or a move may cancel it
// (and stop the reading) meanwhile: one cancelled before the call is dropped, one cancelled
// while the call was made may have reached the voice after that stop, and is stopped here. So a
// move as the next sentence is handed over never leaves the old one speaking in its place.
void callSpeakText(const char16_t* text, FvSpeechDone done, void* user) {
    FvSpeakText call = host().speakTextForBook;
    if (!call)
        return;
    const bool chunk = done == &ChunkSpeechGate::onSpeechDone;
    if (chunk && !chunkSpeechGate().isCurrent(user))
        return;
    call(text, done, user);
    if (chunk && !chunkSpeechGate().isCurrent(user))
        callStopReadingSpeech();
}

void callSpeakChar(char16_t c) {
    if (FvSpeakChar call = host().speakCharForBook)
        call(c);
}

int16_t askPunctuationLevel() {
    FvReadingQuery call = host().getReadingPunctuationLevel;
    return call ? static_cast<int16_t>(call()) : 0;
}

bool askReadingSpeaking() {
    FvReadingQuery call = host().isReadingSpeaking;
    return call && call() != 0;
}

// The open player's mode, or the settings' without a player.
bool isAudioModeNow() {
    int32_t mode = 0;
    if (!withCurrentPlayer([&](OpenPlayer& player) { mode = player.isAudioPlayingMode(); }))
        mode = settingsAudioPlayingMode();
    return mode != 0;
}

}  // namespace

void setBookHostCallbacks(const BookHostCallbacks& callbacks) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_host = callbacks;
}

void hostBookEvent(int32_t code) {
    if (FvBookEvent call = host().onBookEvent)
        call(code);
}

void reportBookEvent(int32_t code) {
    const bool audioMode = isAudioModeNow();
    {
        std::lock_guard<std::mutex> lock(g_eventPauseMutex);
        g_pausedForEvent = audioMode && isEngineProgressing();
        if (g_pausedForEvent)
            pauseEngine();
    }
    hostBookEvent(code);
    std::lock_guard<std::mutex> lock(g_eventPauseMutex);
    if (g_pausedForEvent)
        resumeEngine();
    g_pausedForEvent = false;
}

int pausedForEvent() {
    std::lock_guard<std::mutex> lock(g_eventPauseMutex);
    return g_pausedForEvent ? 1 : 0;
}

int pauseEngineForUser() {
    std::lock_guard<std::mutex> lock(g_eventPauseMutex);
    g_pausedForEvent = false;
    return pauseEngine();
}

int32_t hostBookPosition(Bookmark* bookmark, int32_t kind, int32_t highlightEnd) {
    FvBookPosition call = host().onBookPosition;
    return call ? call(reinterpret_cast<FvBookmark*>(bookmark), kind & 0xFF, highlightEnd) : 1;
}

int32_t reportPositionToHost(int32_t kind, int32_t kindByte) {
    Bookmark* bookmark = nullptr;
    int32_t flag = 0;
    withCurrentPlayer([&](OpenPlayer& player) {
        switch (kind) {
            case 1:
                bookmark = player.bookmarkAfter(player.nearestBookmark());
                break;
            case 2:
                bookmark = player.nearestBookmark();
                break;
            case 3:
                bookmark = player.highlightAfter(player.nearestHighlight());
                flag = 1;
                break;
            case 4:
                bookmark = player.nearestHighlight();
                flag = 1;
                break;
            default:
                break;
        }
    });
    return hostBookPosition(bookmark, kindByte, flag);
}

int16_t hostPunctuationLevel() {
    return t_holding && t_holding->answered ? t_holding->punctuationLevel : askPunctuationLevel();
}

bool hostIsReadingSpeaking() {
    return t_holding && t_holding->answered ? t_holding->speaking : askReadingSpeaking();
}

void hostSpeakText(const char16_t* text, FvSpeechDone done, void* user) {
    if (t_holding == nullptr)
        return callSpeakText(text, done, user);
    HeldCall held{HeldCall::Text};
    held.text = text ? text : u"";
    held.done = done;
    held.user = user;
    t_holding->calls.push_back(std::move(held));
}

void hostSpeakChar(char16_t c) {
    if (t_holding == nullptr)
        return callSpeakChar(c);
    HeldCall held{HeldCall::Char};
    held.c = c;
    t_holding->calls.push_back(std::move(held));
}

void hostStopReadingSpeech() {
    if (t_holding == nullptr)
        return callStopReadingSpeech();
    t_holding->calls.push_back(HeldCall{HeldCall::Stop});
}

HostCallsHeld::HostCallsHeld(Ask ask) {
    if (t_holding == nullptr) {
        m_own = std::make_unique<Holding>();
        t_holding = m_own.get();
    }
    Holding& holding = *t_holding;
    if (ask == Ask::Speech && !holding.answered) {
        // Asked before the caller takes its lock: the host may call back into the library.
        holding.punctuationLevel = askPunctuationLevel();
        holding.speaking = askReadingSpeaking();
        holding.answered = m_asked = true;
    }
    ++holding.depth;
}

HostCallsHeld::~HostCallsHeld() {
    Holding& holding = *t_holding;
    if (m_asked)
        holding.answered = false;
    if (!m_own) {
        --holding.depth;
        return;
    }
    // Still held while they are made: what the callbacks lead the library to say comes after.
    while (!holding.calls.empty()) {
        std::vector<HeldCall> calls;
        calls.swap(holding.calls);
        for (const HeldCall& held : calls) {
            if (held.kind == HeldCall::Text)
                callSpeakText(held.text.c_str(), held.done, held.user);
            else if (held.kind == HeldCall::Char)
                callSpeakChar(held.c);
            else
                callStopReadingSpeech();
        }
    }
    t_holding = nullptr;
}

void* ChunkSpeechGate::beginChunk() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero is never a token, so a host that hands back null finishes nothing.
    if (++m_generation == 0)
        ++m_generation;
    m_pending = true;
    return reinterpret_cast<void*>(m_generation);
}

void ChunkSpeechGate::cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (++m_generation == 0)
        ++m_generation;
    m_pending = false;
}

bool ChunkSpeechGate::isPending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}

bool ChunkSpeechGate::isCurrent(void* token) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending && reinterpret_cast<uintptr_t>(token) == m_generation;
}

void ChunkSpeechGate::wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    platform::waitForDevice(m_wake, lock, ms, [this] { return m_woken; });
    m_woken = false;
}

void ChunkSpeechGate::postWake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

int ChunkSpeechGate::onSpeechDone(int event, int value, void* user) {
    ChunkSpeechGate& gate = chunkSpeechGate();
    {
        std::lock_guard<std::mutex> lock(gate.m_mutex);
        if (event != 1 || !gate.m_pending || reinterpret_cast<uintptr_t>(user) != gate.m_generation)
            return 0;
        gate.m_pending = false;
        gate.m_woken = true;
    }
    gate.m_wake.notify_all();
    return 0;
}

ChunkSpeechGate& chunkSpeechGate() {
    static ChunkSpeechGate gate;
    return gate;
}

}  // namespace faroven
