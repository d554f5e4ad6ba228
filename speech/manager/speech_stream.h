// CSpeechStream: one independent speech output. Texts are cut into requests of at most 179
// characters and queued; the stream's processing thread (a platform worker, started by the first
// text) speaks them one after another through the stream's current channel. One mutex guards the
// queue, the free list and the request being spoken; a condition variable wakes the thread. The
// callers' entry points (speak, stop, voice changes) are serialised per stream, so the shell's
// thread and the book thread may both speak on one stream.
//
// A stream may have a share: a second handle on the same voice and output whose texts rank
// below the stream's own (owner 1 against 0), so a book read through the share never holds up
// the prompts said through the stream's own handle. The stream's own texts are queued ahead of
// every share text not yet begun, and a stopAndSpeak of its own takes back the share text being
// spoken, which is said again, whole, after it. A run speaks one owner's texts; another owner's
// text begins a run of its own once the audio before it has played out. Stopping, and asking
// whether it speaks, is per owner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/worker.h"
#include "speech/audio/audio_win_manager.h"
#include "speech/manager/channel_owner.h"
#include "speech/manager/speech_channel.h"

class CRhodal;

class CSpeechStream : public ChannelOwner {
public:
    static constexpr int kMaxChannels = 5;
    static constexpr int kMaxPiece = SpeakingInfo::kMaxText;  // characters of a filtered piece

    CSpeechStream(CRhodal* manager, int deviceNumber, int streamNumber);
    virtual ~CSpeechStream();
    CSpeechStream(const CSpeechStream&) = delete;
    CSpeechStream& operator=(const CSpeechStream&) = delete;

    int initialize();
    int release();

    // The stream's current voice (what the exported handle speaks with).
    int setVoice(int32_t index);  // 0 when the index is outside the list or no channel opens
    int32_t voiceIndex() const { return m_voiceIndex.load(); }
    CSpeechChannel* currentChannel() const { return m_current; }  // caller's thread only

    static constexpr int kEveryOwner = -1;
    static constexpr int kShareOwner = 1;

    // `owner` is the calling handle's: 0 the stream's own, kShareOwner its share.
    int speak(const char16_t* text, SpeakHandler handler, void* user, int owner = 0);
    int stopAndSpeak(const char16_t* text, int owner = 0);
    int speakChar(char16_t c, bool announceCapitals, int owner = 0);
    int speakSubTextWithFiltering(const char16_t* text, int first, int last, int level,
                                  bool announceCapitals, SpeakHandler handler, void* user,
                                  int owner = 0);
    // Drops the owner's queued texts and stops its text being spoken (every owner's by default).
    int stop(int owner = kEveryOwner);
    // A request counts as speaking from its queueing until the run that speaks it has ended (its
    // audio drained), or until a stop drops it; as processing until the thread has worked through
    // the queue. So a caller that polls right after speaking never reads silence for a text the
    // thread has not yet taken. Per owner: only that owner's requests count.
    int isSpeaking() const { return m_speaking.load(); }
    int isSpeaking(int owner);
    int isProcessing() const { return m_processing.load(); }
    int reinitializeAudioManager();

    // Parameter access to the current channel, serialised with voice changes; 0 without one.
    template <typename Fn>
    int withChannel(Fn fn) {
        std::lock_guard<std::recursive_mutex> calls(m_callMutex);
        return m_current ? fn(*m_current) : 0;
    }

    // ChannelOwner
    speech::SpeechStatus& status() override;
    NscServerContext* serverContext() override;
    NscDispatcher* dispatcher() override { return m_dispatcher; }
    CAudioManager* audioManager() override { return m_pAudioManager.get(); }
    std::atomic<int>& audioPlaying() override { return m_audioPlaying; }
    void* engineBuffer() override { return m_engineBuffer; }
    std::u16string builtinDataFolder() override;

private:
    CSpeechChannel* createSpeechChannel(const char* voiceName);
    int destroySpeechChannel(CSpeechChannel* channel);
    int prepareAudio(CSpeechChannel* channel, const char* method);
    int queueText(CSpeechChannel* channel, const char16_t* text, SpeakHandler handler, void* user,
                  int owner);
    // With m_mutex: puts the request where its owner's texts go (ahead of lower-ranked ones not
    // yet begun), last of them or, for a text taken back, first.
    void linkRequest(SpeakingInfo* request, bool firstOfItsRank);
    // With m_mutex: takes back a lower-ranked text being spoken (queued again, whole, at the head
    // of its owner's texts); returns it for stopSpeaking, or null when there was none to take.
    SpeakingInfo* takeBackLowerRanked(int owner);
    // What channels call once a request is spoken: the caller's handler, unless taken back.
    static int pieceSpoken(int event, int value, void* user);
    SpeakingInfo* takeFreeRequest();
    SpeakingInfo* popFreeRequest();  // with m_mutex
    bool wakeThread();
    void processingLoop();
    void terminateProcessingThread();
    void freeRequests();
    // Marks every queued request (of one channel, or all) as dropped, and stops the one being
    // spoken when it matches; returns what was being spoken.
    SpeakingInfo* dropRequests(CSpeechChannel* channel, int owner = kEveryOwner);
    int stopSpeaking(SpeakingInfo* spoken, bool log);
    // With m_mutex: a queued request of the owner (or of any) not dropped.
    bool liveRequestOf(int owner) const;
    void publishFlags();  // with m_mutex, after every change of the state below

    CRhodal* const m_manager;
    const int m_deviceNumber;
    const int m_streamNumber;  // the transcript's stream
    std::unique_ptr<CAudioWinManager> m_pAudioManager;
    bool m_audioConfigured = false;
    std::atomic<int> m_audioPlaying{0};
    NscDispatcher* m_dispatcher = nullptr;
    std::unique_ptr<CSpeechChannel> m_channels[kMaxChannels];
    CSpeechChannel* m_current = nullptr;
    std::atomic<int32_t> m_voiceIndex{-1};
    std::u16string m_voiceName;  // the transcript's voice, with m_mutex
    std::u16string m_sayVoice;   // the thread's copies for the transcript: reused, so speaking
    std::u16string m_sayText;    // allocates nothing of its own

    std::recursive_mutex m_callMutex;    // one caller at a time: speak, stop, voice changes
    std::mutex m_mutex;                  // queue, free list, request being spoken, quit flag
    std::condition_variable m_wake;      // new text or quit; waited on by the thread
    std::condition_variable m_left;      // the thread left a request
    std::condition_variable m_stopDone;  // a stop of the request being spoken was made
    int m_stopping = 0;                  // stops of a spoken request not yet made; with m_mutex
    std::unique_ptr<platform::Worker> m_worker;
    bool m_quit = false;
    SpeakingInfo m_sentinel;
    SpeakingInfo* m_head = &m_sentinel;
    SpeakingInfo* m_tail = &m_sentinel;
    std::atomic<SpeakingInfo*> m_pSpeakingInfo{nullptr};
    std::atomic<SpeakingInfo*> m_inChannel{nullptr};  // the request inside startAndProcess
    bool m_queuedLive = false;         // a request queued, not yet taken nor dropped; with m_mutex
    bool m_threadProcessing = false;   // the thread is taking a run's requests; with m_mutex
    std::atomic<int> m_speaking{0};    // what isSpeaking reads, published with m_mutex
    std::atomic<int> m_processing{0};  // what isProcessing reads, published with m_mutex
    // Test hook: device milliseconds the thread waits before it takes a run's first request, as
    // a loaded machine may make it; from RH_TEST_TAKE_DELAY_MS when the stream is initialised.
    uint32_t m_takeDelayMs = 0;
    SpeakingInfo* m_freeHead = nullptr;
    std::u16string m_textBuffer;  // speakChar and filtered pieces; with m_callMutex
    char m_engineBuffer[kEngineBufferBytes] = {};
    bool m_bInitialized = false;
};
