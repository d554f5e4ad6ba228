// The shell's seven callbacks as the player engine calls them, each behind a guard that gives
// the stated answer when the callback is absent; the event and position reports that pause a
// sounding clip or pick the crossed bookmark; and the gate of spoken text chunks.
// Which thread calls what (the playing thread, the speech thread) is the engine's to keep.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Faroven.h"

namespace faroven {

struct Bookmark;

struct BookHostCallbacks {
    FvBookEvent onBookEvent = nullptr;
    FvBookPosition onBookPosition = nullptr;
    FvReadingQuery getReadingPunctuationLevel = nullptr;
    FvReadingQuery isReadingSpeaking = nullptr;
    FvSpeakText speakTextForBook = nullptr;
    FvSpeakChar speakCharForBook = nullptr;
    FvStopSpeech stopReadingSpeech = nullptr;
};

// The library's one set of callbacks (fv_initialize stores them, in their order). They are
// copied out under a mutex and called without it, so a callback may call back into the
// library on the same thread.
void setBookHostCallbacks(const BookHostCallbacks& callbacks);

// The event callback alone; reportBookEvent is how the library announces an event.
void hostBookEvent(int32_t code);
// Pauses a sounding clip in audio mode, announces the event, resumes only what it paused.
void reportBookEvent(int32_t code);
// Whether an event announcement holds the engine paused now.
int pausedForEvent();
// The user's pause: also during an announcement, the engine stays paused after it.
int pauseEngineForUser();

// The callback's answer; 1 when absent.
int32_t hostBookPosition(Bookmark* bookmark, int32_t kind, int32_t highlightEnd);
// Kinds 1..4 of the open player: the bookmark after the nearest, the nearest, the highlight end
// after the nearest, the nearest highlight end (flag 1 for the highlight kinds); other kinds
// and no open player report no bookmark with flag 0. The callback's answer.
int32_t reportPositionToHost(int32_t kind, int32_t kindByte);

int16_t hostPunctuationLevel();  // 0 when absent
bool hostIsReadingSpeaking();    // false when absent
void hostSpeakText(const char16_t* text, FvSpeechDone done, void* user);
void hostSpeakChar(char16_t c);
void hostStopReadingSpeech();

// While one is alive on a thread, the speech calls above (text, a character, the stop) are
// held back and made in their order on that thread when the outermost one ends; the two
// questions are answered from what the host said as it was made, when it was asked to ask.
// A host callback may call back into the library (the shell's speech asks whether capitals are
// announced), which takes the library lock: made before the player lock is taken and ended
// after it is released, it keeps every callback out of the player lock, so the library lock
// always comes first.
class HostCallsHeld {
public:
    enum class Ask { Nothing, Speech };  // Speech: the punctuation level and speaking, now
    explicit HostCallsHeld(Ask ask = Ask::Nothing);
    ~HostCallsHeld();
    HostCallsHeld(const HostCallsHeld&) = delete;
    HostCallsHeld& operator=(const HostCallsHeld&) = delete;

    struct Holding;

private:
    std::unique_ptr<Holding> m_own;  // the thread's outermost one holds the calls
    bool m_asked = false;            // this one set the answers, and clears them at its end
};

// The chunk being spoken. The speech thread's finished callback only marks it finished and
// wakes the playing thread, which builds every chunk; its user pointer is a token that names
// one chunk, so a finish that arrives after a stop, a pause or a close is ignored, and nothing
// the callback touches belongs to a player.
class ChunkSpeechGate {
public:
    // A new chunk is about to be spoken: the token to hand the host with onSpeechDone.
    void* beginChunk();
    // No chunk is pending any more; tokens handed out so far are void.
    void cancel();
    bool isPending() const;
    // Whether the token is the pending chunk's: false once a pause or a move cancelled it.
    bool isCurrent(void* token) const;
    // The playing thread's wake-up, set by the finish of the pending chunk; waited on for at
    // most ms device milliseconds. Notified too by postWake (a command posted).
    void wait(uint32_t ms);
    void postWake();
    // The host's speech-finished callback: (1, 0, token) when a chunk has been spoken.
    static int onSpeechDone(int event, int value, void* user);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    uintptr_t m_generation = 0;  // the pending chunk's token; written under m_mutex
    bool m_pending = false;      // a chunk handed to speech and not yet finished
    bool m_woken = false;        // set by a finish or a post, cleared by wait
};

ChunkSpeechGate& chunkSpeechGate();

}  // namespace faroven
