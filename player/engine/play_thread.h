// The library's playing thread and the state it shares with the exports: the command ring, the
// pending and current players, the playing flag, the navigation state and the player settings.
// It opens the book handed over, runs one command at a time, plays on between commands and
// reports outcomes and bookmark crossings to the host. The exports themselves are elsewhere.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Faroven.h"
#include "platform/base/device_thread.h"
#include "player/engine/book_host.h"
#include "player/engine/book_player.h"
#include "player/engine/command_queue.h"
#include "player/engine/navigation_mode.h"

namespace faroven {

// Command codes of the ring.
enum PlayCommand : int32_t {
    kCmdVolume = 2,
    kCmdTempo = 3,
    kCmdPauseResume = 5,
    kCmdPause = 6,
    kCmdResume = 7,
    kCmdPrevItem = 8,
    kCmdNextItem = 9,
    kCmdBegin = 10,
    kCmdEnd = 11,
    kCmdPrevHeading = 12,
    kCmdNextHeading = 13,
    kCmdCurrentHeading = 14,
    kCmdFirstHeading = 15,
    kCmdLastHeading = 16,
    kCmdHeadingByNum = 17,
    kCmdPrevPage = 18,
    kCmdNextPage = 19,
    kCmdPageByNum = 20,
    kCmdPrevParagraph = 21,
    kCmdNextParagraph = 22,
    kCmdPrevFifthParagraph = 23,
    kCmdNextFifthParagraph = 24,
    kCmdPrevSentence = 25,
    kCmdNextSentence = 26,
    kCmdPrevFifthSentence = 27,
    kCmdNextFifthSentence = 28,
    kCmdPrevWord = 29,
    kCmdNextWord = 30,
    kCmdPrevChar = 31,
    kCmdNextChar = 32,
    kCmdRewindBackward = 33,
    kCmdRewindForward = 34,
    kCmdTime = 35,
    kCmdPhrase = 36,
    kCmdFindBackward = 37,
    kCmdFindForward = 38,
    kCmdPrevPosition = 39,
    kCmdPrevBookmark = 40,
    kCmdNextBookmark = 41,
    kCmdBookmark = 42,
    kCmdHiliteEnd = 43,
    kCmdPlayHighlight = 44,
    kCmdNewBookmark = 45,
};

constexpr int32_t kEventHandOverFailed = 108;

// The player lock with the host's speech calls held back until it is released (book_host.h):
// no host callback runs while it is held.
class PlayerLock {
public:
    explicit PlayerLock(std::mutex& mutex, HostCallsHeld::Ask ask = HostCallsHeld::Ask::Nothing)
        : m_held(ask), m_lock(mutex) {}

private:
    HostCallsHeld m_held;  // made before the lock is taken, ended after it is released
    std::lock_guard<std::mutex> m_lock;
};

class PlayThread {
public:
    PlayThread() = default;
    ~PlayThread();  // ends the thread; a book still open is released first
    PlayThread(const PlayThread&) = delete;
    PlayThread& operator=(const PlayThread&) = delete;

    // fv_initialize: the recordings folder name handed to every book's openBook.
    void setRecordingsName(std::u16string name);

    // Hands a built player to the thread (starting one when there is none). 0 and event 108
    // when a book already waits for the thread.
    int32_t handOver(std::unique_ptr<BookPlayer> player);
    // Releases the open book through the thread and waits until it is released; ends the
    // thread when asked. On the playing thread (a host callback) it only marks the book for
    // release and returns. Resets the navigation state when no book is open.
    void close(bool endThread);

    // Posts a command; -1 when the ring is full (logged, dropped). Wakes the thread either way.
    int post(int32_t code, intptr_t a = 0, intptr_t b = 0, const char16_t* text = nullptr);
    // A navigation move: pauses first unless in audio playing mode, then posts.
    void postMove(int32_t code, intptr_t a = 0);

    // Without a book 0. Applied by the thread before its next step; speech stops at once.
    int32_t pause();
    int32_t resume();
    int32_t pauseResume();
    int32_t isProgressing();
    bool isOpen();
    int32_t isAudioPlayingMode();  // the player's, else the settings'
    // The player's toggle (the mode made available again); without a book the settings' flag.
    int32_t changePlayingMode();
    // The value the volume command applies (the volume exports store it).
    void setLastVolume(uint16_t volume);

    // Calls `use` with the open player under the player lock (never the library lock);
    // `fallback` without a book.
    template <typename T>
    T withPlayer(T fallback, const std::function<T(BookPlayer&)>& use) {
        PlayerLock lock(m_playerMutex);
        return m_current ? use(*m_current) : fallback;
    }
    // Calls `use` with the library lock held (settings, navigation state).
    void withState(const std::function<void(NavigationState&)>& use);
    // Navigation exports: the library lock, with the book's answers (null without a book).
    void navigate(const std::function<void(NavigationState&, const NavigationBook*)>& use);

    // Stand-in controls for drivers and tests (faroven::sim).
    uint64_t wakeUps() const;                    // the thread's wake-ups from its waits
    void setHandOverHandler(void (*handler)());  // on the caller, as a book is handed over
    void setOpenedHandler(void (*handler)());    // on the thread, once a book is open
    // Until every queued command has run and its outcome was reported (true), or ms passed.
    bool waitCommandsTaken(uint32_t ms);
    // Until no book waits or is being opened: 1 open, 0 none, -1 after ms.
    int waitBookSettled(uint32_t ms);

private:
    void ensureThread();
    NavigationBook navigationBook();  // under the library lock
    void run();
    bool openPending(std::unique_lock<std::mutex>& lock);
    void runCommand(const CommandRecord& command, std::unique_lock<std::mutex>& lock,
                    int32_t& result);
    int32_t runMove(BookPlayer& p, int32_t code, intptr_t a, const NavigationState& nav,
                    int32_t audioStep, int32_t textStep);
    void playStep(std::unique_lock<std::mutex>& lock);
    void reportCrossings(std::unique_lock<std::mutex>& lock, bool announce);
    void applyRequests(std::unique_lock<std::mutex>& lock);
    void releaseCurrent(std::unique_lock<std::mutex>& lock);
    void resetBookState();
    void report(std::unique_lock<std::mutex>& lock, int32_t code);
    bool mustLeavePlayback() const;
    bool onPlayingThread() const;

    // The library lock, never held around a player step, the engine or a host callback. Taken
    // before the player lock when both are held; a host callback may take it, so none is
    // called under either (PlayerLock).
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a book handed over, a close, a stop
    std::condition_variable m_changed;  // a book released or opened
    CommandQueue m_queue;
    std::unique_ptr<BookPlayer> m_pending;  // written by the exports, taken by the thread
    // The player lock: held by the thread around every step and by the exports that read
    // the player. m_current is written under both locks, so either one reads it.
    std::mutex m_playerMutex;
    std::unique_ptr<BookPlayer> m_current;
    std::u16string m_recordingsName;
    bool m_playing = false;         // the playing flag; the thread and pause/resume
    bool m_closeRequested = false;  // a close waits; the thread takes it before any command
    bool m_pauseRequested = false;  // the player's pause waits for the thread
    bool m_resumeRequested = false;
    bool m_commandRunning = false;  // taken from the ring, its outcome not yet reported
    void (*m_handOverHandler)() = nullptr;
    void (*m_openedHandler)() = nullptr;
    bool m_opening = false;        // the thread is opening a book taken from m_pending
    int32_t m_audioMode = 0;       // the open player's playing mode
    uint16_t m_lastVolume = 100;   // written by the volume exports, applied by command 2
    bool m_highlightPlay = false;  // the thread's: command 44 until the next command
    bool m_threadRunning = true;   // false once the thread has seen its stop
    uint64_t m_releases = 0;       // books released, for closers waiting
    uint64_t m_wakeUps = 0;
    NavigationState m_nav;
    mutable std::mutex m_ownerMutex;  // guards m_thread (made, replaced, ended); never waited in
    std::unique_ptr<platform::DeviceThread> m_thread;  // made with the first book
};

// The library's one playing thread.
PlayThread& playThread();

// The stand-in controls, exported with C++ names for fv-play and the tests.
namespace sim {
FAROVEN_API void setHandOverHandler(void (*handler)());
FAROVEN_API void setOpenedHandler(void (*handler)());
FAROVEN_API bool waitCommandsTaken(uint32_t ms);
FAROVEN_API int waitBookSettled(uint32_t ms);
FAROVEN_API uint64_t playThreadWakeUps();
}  // namespace sim

}  // namespace faroven
