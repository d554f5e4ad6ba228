/*
 * Turns callers' text into a queue of requests and speaks them one at a time on a worker thread,
 * through the channel each request names. A stream is initialized, given a voice, and then queues
 * text; the worker is started by the first text that needs it. m_callMutex serialises the callers'
 * operations, while m_mutex guards the queue, the free list and the flags that callers and worker
 * share. A stop marks requests under m_mutex, then stops the engine and the audio with that lock
 * released, and m_stopping holds the worker back from the next request meanwhile. Requests are
 * recycled through the free list and deleted when the stream is released.
 */
#include "speech/manager/speech_stream.h"

#include <VStrings>
#include <cstdlib>
#include <cstring>
#include <new>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "platform/logs/transcript.h"
#include "speech/language/language_descriptor.h"
#include "speech/language/language_log.h"
#include "speech/manager/builtin_voice.h"
#include "speech/manager/nsc_channel.h"
#include "speech/manager/nvl_channel.h"
#include "speech/manager/rhodal.h"
#include "speech/manager/synthesiser.h"

namespace {

// How long terminateProcessingThread waits before it logs that the thread has not ended; resetting
// the worker afterwards still joins it.
constexpr uint32_t kThreadDeadlineMs = 300;

bool isBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// ASCII digits only, whatever the voice's language: this decides what counts as an "@" mark in
// queueText, not what is read out as a number.
bool isDigitChar(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Silent when the print function is not bound. The format must take exactly one int.
void traceLevel2(const char* format, int value) {
    if (const decltype(g_ulmet.ul_log2_println) print = g_ulmet.ul_log2_println)
        print(format, value);
}

// Test hook only: RH_TEST_TAKE_DELAY_MS=N keeps a stream's thread N device milliseconds from a
// run's first request, as a loaded machine may; anything but digits (or nothing) means none.
uint32_t takeDelayFromEnvironment() {
    const char* value = std::getenv("RH_TEST_TAKE_DELAY_MS");
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(value, &end, 10);
    // The number must use up the whole value and be at most 60000: "250" gives 250, while "250ms"
    // stops at the m and gives 0, and so does 60001.
    return *end == 0 && ms <= 60000 ? static_cast<uint32_t>(ms) : 0;
}

}  // namespace

CSpeechStream::CSpeechStream(CRhodal* manager, int deviceNumber, int streamNumber)
    : m_manager(manager), m_deviceNumber(deviceNumber), m_streamNumber(streamNumber) {
    // The sentinel stands in front of the first request so that the queue has a head even when
    // empty. It is not spoken and does not go to the free list.
    m_sentinel.bCanSpeaking.store(0);
}

CSpeechStream::~CSpeechStream() {
    // The worker's loop uses this object's members, so it has to be joined before they are
    // destroyed.
    release();
}

speech::SpeechStatus& CSpeechStream::status() {
    return m_manager->status();
}

NscServerContext* CSpeechStream::serverContext() {
    return m_manager->serverContext();
}

std::u16string CSpeechStream::builtinDataFolder() {
    return m_manager->folders().builtinData;
}

int CSpeechStream::initialize() {
    if (m_bInitialized)
        return 1;
    // Starts from an empty state. As m_bInitialized is still false here, release skips its stop
    // but clears everything else.
    release();
    // Only a negative code fails; a positive one is a warning and the stream still becomes
    // initialized.
    if (RH_STORE(status(), nscCreateDispatcher(&m_dispatcher), "CSpeechStream::initialize",
                 "nscCreateDispatcher") < 0)
        return 0;
    m_takeDelayMs = takeDelayFromEnvironment();
    m_bInitialized = true;
    return 1;
}

// The order matters: the thread is stopped and joined before the requests, the audio output and
// the channels it uses are taken away, and the dispatcher goes last. By the time the channels are
// destroyed the queue is empty and m_inChannel is null, so destroySpeechChannel has nothing to
// wait for. It may be called on a stream that was never initialized.
int CSpeechStream::release() {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    speech::CallStatus call;
    status().clear();
    if (m_bInitialized)
        stop();
    terminateProcessingThread();
    freeRequests();
    if (m_pAudioManager) {
        m_pAudioManager->finishAudio();
        m_pAudioManager.reset();
    }
    m_audioConfigured = false;
    m_audioPlaying.store(0);
    m_current = nullptr;
    m_voiceIndex.store(-1);
    for (auto& channel : m_channels)
        if (channel)
            destroySpeechChannel(channel.get());
    if (m_dispatcher) {
        RH_STORE(status(), nscDeleteDispatcher(m_dispatcher), "CSpeechStream::release",
                 "nscDeleteDispatcher");
        m_dispatcher = nullptr;
    }
    m_bInitialized = false;
    return call.result();
}

void CSpeechStream::freeRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Right only while the head is still the sentinel. Once the thread has moved on, sentinel.next
    // keeps pointing to the first request it took, which may since have been recycled, so the walk
    // then starts from m_head instead.
    SpeakingInfo* request = m_sentinel.next;
    if (m_head != &m_sentinel) {
        // The head was taken off the queue; what follows it is still linked from it.
        request = m_head->next;
        delete m_head;
    }
    while (request) {
        SpeakingInfo* next = request->next;
        delete request;
        request = next;
    }
    m_sentinel.next = nullptr;
    m_head = m_tail = &m_sentinel;
    m_pSpeakingInfo.store(nullptr);
    m_inChannel.store(nullptr);
    m_queuedLive = false;
    m_threadProcessing = false;
    publishFlags();
    // Requests on the free list are no longer linked from the queue, so the two walks meet no
    // request twice. The thread must have been joined before this.
    while (m_freeHead) {
        SpeakingInfo* next = m_freeHead->next;
        delete m_freeHead;
        m_freeHead = next;
    }
}

void CSpeechStream::terminateProcessingThread() {
    if (!m_worker)
        return;
    {
        // Set under the lock so that a thread which has just found its wait condition false cannot
        // go to sleep and miss the notification. Both conditions the loop waits on are then
        // notified.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_stopDone.notify_all();
    if (!m_worker->stop(kThreadDeadlineMs)) {
        speech::reportError("Rhodal", __LINE__, "Cannot terminate CSpeechStream's thread");
    } else {
        traceLevel2("thread olredy stoped; dwExitCode: %d", 0);
    }
    traceLevel2("final dwExitCode of thread: %d", 0);
    // Done without m_mutex, which the loop must take again before it can see m_quit and return.
    m_worker.reset();  // joins
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared only after the join. Left set, it would make the loop of the next worker return at
    // once.
    m_quit = false;
}

// ---- Channels

CSpeechChannel* CSpeechStream::createSpeechChannel(const char* voiceName) {
    static const char kMethod[] = "CSpeechStream::createSpeechChannel";
    if (!m_bInitialized) {
        RH_STORE(status(), speech::kStatusInvalidServer, kMethod, "!m_bInitialized");
        return nullptr;
    }
    if (!voiceName || !*voiceName) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(szVoiceName == NULL)");
        return nullptr;
    }
    status().clear();
    int slot = 0;
    // Takes the lowest empty slot, so one freed by destroySpeechChannel is used again.
    while (slot < kMaxChannels && m_channels[slot])
        ++slot;
    if (slot == kMaxChannels) {
        RH_STORE(status(), speech::kStatusTooManyVoices, kMethod,
                 "(nChannelIndex == MAX_COUNT_OF_SPEECH_CHANNELS)");
        return nullptr;
    }
    // Owns the channel until it is moved into its slot, so each early return below deletes it.
    std::unique_ptr<CSpeechChannel> channel;
    // The built-in voice's name selects the NVL channel only while the synthesiser is bound;
    // otherwise it is handled like any other voice name.
    if (speech::synthesiserBound() && std::strcmp(voiceName, speech::kBuiltinVoiceName) == 0) {
        speech::traceLine("utworzenie kanalu NVL");
        channel.reset(new (std::nothrow) CNvlChannel(this));
    } else {
        speech::traceLine("tworzenie kanalu dla glosu %s", voiceName);
        channel.reset(new (std::nothrow) CNscChannel(this));
    }
    // A failed initialize joins the failed allocation: both leave the pointer null and store the
    // same invalid-channel code below.
    if (channel && !channel->initialize(voiceName)) {
        channel->release();
        channel.reset();
    }
    if (!channel) {
        RH_STORE(status(), speech::kStatusInvalidChannel, kMethod, "(pSpeechChannel == NULL)");
        return nullptr;
    }
    // The language is read from the voice information, which the base constructor zeroes, so this
    // has to follow initialize.
    channel->setLanguageDescriptor(m_manager->descriptorFor(channel->getLanguage()));
    if (channel->needsAudioManager() && !prepareAudio(channel.get(), kMethod)) {
        channel->release();
        return nullptr;
    }
    m_channels[slot] = std::move(channel);
    return m_channels[slot].get();
}

// Creates the output on first need and configures it once; later calls return 1 until release or
// reinitializeAudioManager clears m_audioConfigured. If only the configuring fails, the opened
// output is kept and the next call tries configAudio again.
int CSpeechStream::prepareAudio(CSpeechChannel* channel, const char* method) {
    if (!m_pAudioManager) {
        m_pAudioManager.reset(new (std::nothrow) CAudioWinManager());
        if (!m_pAudioManager) {
            RH_STORE(status(), speech::kStatusAudioInit, method, "(m_pAudioManager == NULL)");
            return 0;
        }
        if (!m_pAudioManager->initAudio(m_deviceNumber, nullptr)) {
            m_pAudioManager.reset();
            RH_STORE(status(), speech::kStatusAudioInit, method, "!initAudio");
            return 0;
        }
    }
    if (m_audioConfigured)
        return 1;
    if (channel->getOutputCoding() != 1) {
        RH_STORE(status(), speech::kStatusInvalidFormat, method,
                 "(pSpeechChannel->getOutputCoding() != WAVE_FORMAT_PCM)");
        return 0;
    }
    if (!m_pAudioManager->configAudio(1, channel->getOutputSampleFreq(), 0)) {
        RH_STORE(status(), speech::kStatusInvalidFrequency, method, "!configAudio");
        return 0;
    }
    m_audioConfigured = true;
    return 1;
}

int CSpeechStream::reinitializeAudioManager() {
    static const char kMethod[] = "CSpeechStream::reinitializeAudioManager";
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    if (!m_bInitialized) {
        RH_STORE(status(), speech::kStatusInvalidServer, kMethod, "!m_bInitialized");
        return 0;
    }
    if (!m_current) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(pSpeechChannel == NULL)");
        return 0;
    }
    stop();
    // The thread must not be feeding the output while it is replaced.
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits on m_pSpeakingInfo rather than m_inChannel, because the thread still uses the
        // audio manager to drain it after leaving the channel, and clears m_pSpeakingInfo only
        // when that is over. m_callMutex, held throughout, keeps other callers' speak and stop out
        // until the output is replaced.
        m_left.wait(lock, [&] { return m_pSpeakingInfo.load() == nullptr || m_quit; });
    }
    if (m_pAudioManager) {
        m_pAudioManager->finishAudio();
        m_pAudioManager.reset();
    }
    m_audioConfigured = false;
    if (!m_current->needsAudioManager())
        return 1;
    return prepareAudio(m_current, kMethod);
}

int CSpeechStream::destroySpeechChannel(CSpeechChannel* channel) {
    static const char kMethod[] = "CSpeechStream::destroySpeechChannel";
    speech::CallStatus call;
    if (!channel) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(pSpeechChannel == NULL)");
        return 0;
    }
    status().clear();
    // No request may reach the channel once it is gone: drop its queued ones, stop the one being
    // spoken and wait until the thread has left it.
    SpeakingInfo* spoken = dropRequests(channel);
    if (spoken) {
        // Without logging, a failure to stop the audio stores no code, so it does not turn this
        // call's result into 0.
        stopSpeaking(spoken, false);
        std::unique_lock<std::mutex> lock(m_mutex);
        // Leaving the channel is enough here: the audio may still be draining, which does not
        // touch the channel. The request is only compared by address.
        m_left.wait(lock, [&] { return m_inChannel.load() != spoken; });
    }
    for (auto& slot : m_channels) {
        if (slot.get() == channel) {
            slot->release();
            slot.reset();
        }
    }
    if (m_current == channel)
        m_current = nullptr;
    return call.result();
}

int CSpeechStream::setVoice(int32_t index) {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    const VoiceInfo* voice = m_manager->voice(index);
    // An unknown index changes nothing: the current voice and its channel stay.
    if (!voice)
        return 0;
    if (m_current)
        destroySpeechChannel(m_current);
    // Set before the channel is created, so after a failed creation the index names the requested
    // voice while m_current is null.
    m_voiceIndex.store(index);
    m_current = createSpeechChannel(voice->cVoiceName);
    // The processing thread copies m_voiceName under this lock for the transcript.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voiceName = cp1250ToUtf16(voice->cVoiceName);
    return m_current ? 1 : 0;
}

// ---- Queue

SpeakingInfo* CSpeechStream::takeFreeRequest() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return popFreeRequest();
}

// The caller must hold m_mutex. It is not recursive, so takeBackLowerRanked, which already runs
// under it, comes here directly instead of through takeFreeRequest.
SpeakingInfo* CSpeechStream::popFreeRequest() {
    SpeakingInfo* request = m_freeHead;
    if (request)
        m_freeHead = request->next;
    return request;
}

int CSpeechStream::queueText(CSpeechChannel* channel, const char16_t* text, SpeakHandler handler,
                             void* user, int owner) {
    static const char kMethod[] = "CSpeechStream::speak";
    if (!m_bInitialized) {
        RH_STORE(status(), speech::kStatusInvalidServer, kMethod, "!m_bInitialized");
        return 0;
    }
    if (!channel) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(pSpeechChannel == NULL)");
        return 0;
    }
    if (!text) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(tcsSpeakingText == NULL)");
        return 0;
    }
    status().clear();
    while (*text && isBlank(*text))
        ++text;
    if (!*text) {
        // Blank text queues nothing and counts as spoken: the handler runs at once on the caller's
        // thread, and its result decides this call's. A null handler gives 1.
        if (!handler)
            return 1;
        return handler(1, 0, user) ? 1 : 0;
    }
    bool added = false;
    while (*text) {
        // Each turn of this loop fills one request, so 400 plain characters become requests of
        // 179, 179 and 42.
        SpeakingInfo* request = takeFreeRequest();
        if (!request)
            request = new (std::nothrow) SpeakingInfo();
        if (!request) {
            RH_STORE(status(), NSC_E_ALLOCATION, kMethod, "(pSpeakingInfo == NULL)");
            // The pieces already linked will still be spoken although the call returns 0.
            if (added)
                wakeThread();
            return 0;
        }
        request->fill(channel, handler, user);
        request->owner = owner;
        // fill has put the caller's handler in both places; here the channel's side becomes
        // pieceSpoken with the request itself as its argument, so that `finish` can decide whether
        // the caller's handler runs.
        request->handler = &CSpeechStream::pieceSpoken;
        request->user = request;
        int length = 0;
        while (*text && length < SpeakingInfo::kMaxText) {
            // "one @12 two" becomes "one two": the space before the mark is trimmed, the mark and
            // the blank after it are skipped, and one space is written. Looking at text[1] stays
            // inside the text, as text[0] is not the terminator. A text that is only a mark
            // becomes a single space and is queued.
            if (text[0] == u'@' && isDigitChar(text[1])) {
                // A mark: not spoken; it and the blanks around it become one space.
                while (length > 0 && request->text[length - 1] <= u' ')
                    --length;
                ++text;
                while (isDigitChar(*text))
                    ++text;
                while (*text && *text <= u' ')
                    ++text;
                request->text[length++] = u' ';
                continue;
            }
            request->text[length++] = *text++;
        }
        request->text[length] = 0;
        request->textLength = length;
        // Held only to the end of this turn, since takeFreeRequest locks the same mutex in the
        // next one. A thread already running may therefore begin the first piece while later ones
        // are still being cut.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (length > 0) {
            // Speaking from this moment, under the lock a stop or the run's end takes too.
            linkRequest(request, false);
            m_queuedLive = true;
            publishFlags();
            added = true;
        } else {
            request->next = m_freeHead;
            m_freeHead = request;
        }
    }
    if (!added) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(!bAddedAnySpeakingInfo)");
        return 0;
    }
    return wakeThread() ? 1 : 0;
}

void CSpeechStream::linkRequest(SpeakingInfo* request, bool firstOfItsRank) {
    // The queue past the head runs in rank order: after every request of a higher rank, and
    // after or before those of the same rank.
    SpeakingInfo* before = m_head;
    // With ranks 0, 1, 1 queued, a new 0 goes after the first entry; a new 1 goes last, or
    // directly after the 0 when firstOfItsRank is set. The search starts behind m_head, so the
    // request already taken is not displaced.
    while (before->next && (before->next->owner < request->owner ||
                            (!firstOfItsRank && before->next->owner == request->owner)))
        before = before->next;
    request->next = before->next;
    before->next = request;
    if (before == m_tail)
        m_tail = request;
}

// Needs m_mutex held. A larger owner number is a lower rank: text of owner 0 takes back one of
// owner 1, but not the reverse, and not one of its own rank. A non-null result obliges the caller
// to call stopSpeaking, which lowers m_stopping again.
SpeakingInfo* CSpeechStream::takeBackLowerRanked(int owner) {
    SpeakingInfo* spoken = m_inChannel.load();
    if (!spoken || spoken->owner <= owner || !spoken->maySpeak())
        return nullptr;
    // Obtained before `finish` is touched: once that is 2 the original's handler will not run, so
    // failing after it would lose both the text and the handler.
    SpeakingInfo* again = popFreeRequest();
    if (!again)
        again = new (std::nothrow) SpeakingInfo();
    if (!again)
        return nullptr;  // left to end as it would: the new text follows it
    int32_t speaking = 0;
    // Races with pieceSpoken, which changes 0 to 1. Exactly one of the two succeeds, so a text is
    // either finished or said again, not both.
    if (!spoken->finish.compare_exchange_strong(speaking, 2)) {
        // Already spoken: its handler has run, nothing to say again.
        again->next = m_freeHead;
        m_freeHead = again;
        return nullptr;
    }
    // A copy is queued because the original is still the thread's head and in the channel's hands.
    // It gets the caller's own handler and a fresh `finish`, so the handler can run when the copy
    // has been spoken.
    again->fill(spoken->pSpeechChannel, spoken->callerHandler, spoken->callerUser);
    again->owner = spoken->owner;
    again->handler = &CSpeechStream::pieceSpoken;
    again->user = again;
    std::copy(spoken->text, spoken->text + spoken->textLength + 1, again->text);
    again->textLength = spoken->textLength;
    // Ahead of its own rank, so the piece is repeated before the pieces that followed it.
    linkRequest(again, true);
    m_queuedLive = true;
    spoken->bStoppingTheProcessing.store(1);
    ++m_stopping;  // until stopSpeaking is done with it
    publishFlags();
    return spoken;
}

int CSpeechStream::pieceSpoken(int event, int value, void* user) {
    auto* request = static_cast<SpeakingInfo*>(user);
    int32_t speaking = 0;
    // Only the first change from 0 gets through: a repeated call, or one for a text already taken
    // back, returns 0 without running the caller's handler.
    if (!request->finish.compare_exchange_strong(speaking, 1) || !request->callerHandler)
        return 0;
    return request->callerHandler(event, value, request->callerUser);
}

bool CSpeechStream::wakeThread() {
    if (!m_worker) {
        m_worker.reset(new (std::nothrow) platform::Worker("CSpeechStream"));
        // The loop is posted as one task that lasts until m_quit, so later calls find the worker
        // present and only notify it.
        if (!m_worker || !m_worker->post([this] { processingLoop(); })) {
            m_worker.reset();
            // Nothing would ever speak what is queued: a caller waiting for silence must not
            // wait for it.
            dropRequests(nullptr);
            RH_STORE(status(), speech::kStatusChannelNotReady, "CSpeechStream::speak",
                     "(m_hProcessingThread == NULL)");
            return false;
        }
    }
    m_wake.notify_one();
    return true;
}

// Each turn of the outer loop speaks one owner's run and then drains its audio. m_mutex is held
// except while a request is in its channel and while the audio drains, so callers can queue and
// stop during both.
void CSpeechStream::processingLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_head->next != nullptr; });
        if (m_quit)
            return;
        if (m_takeDelayMs) {
            platform::waitForDevice(m_wake, lock, m_takeDelayMs, [&] { return m_quit; });
            if (m_quit)
                return;
        }
        // Starts the run with no audio playing, so its first request resets the output before
        // speaking.
        m_audioPlaying.store(0);
        // Move on, returning what was passed to the free list (never the sentinel).
        const auto moveOn = [this] {
            // The request just spoken stays as m_head until the next move, which comes after the
            // wait for m_stopping. A stop still holding a pointer to it therefore cannot find it
            // recycled for another text.
            SpeakingInfo* old = m_head;
            m_head = m_head->next;
            if (old != &m_sentinel) {
                old->next = m_freeHead;
                m_freeHead = old;
            }
        };
        // No owner yet, so the first request is accepted whatever its owner. With owners 0, 0, 1
        // queued, the run speaks both 0s and breaks at the 1, which begins the next run after the
        // drain.
        int runOwner = kEveryOwner;
        while (m_head->next && !m_quit) {
            // A stop under way is for the text before: the engine's stop must not meet the next.
            m_stopDone.wait(lock, [&] { return m_stopping == 0 || m_quit; });
            // Dropped requests are still linked, with only their flag cleared; this is where they
            // leave the queue. The request may be null afterwards.
            while (m_head->next && m_head->next->bCanSpeaking.load() == 0)
                moveOn();
            SpeakingInfo* request = m_head->next;
            // Another owner's text begins a run of its own, once this run's audio has played
            // out: until then the owner before it still speaks.
            if (!request || (runOwner != kEveryOwner && request->owner != runOwner))
                break;
            moveOn();
            runOwner = request->owner;
            // The two pointers end at different times: m_inChannel when the channel returns,
            // m_pSpeakingInfo only after the run's audio has drained.
            m_pSpeakingInfo.store(request);
            m_inChannel.store(request);
            m_threadProcessing = true;
            publishFlags();
            // Copied while the lock is held, because setVoice may replace the name once it is
            // released.
            m_sayVoice.assign(m_voiceName);
            lock.unlock();
            if (!m_audioPlaying.load() && m_pAudioManager)
                m_pAudioManager->resetAudio();
            // A text taken back or stopped before it began is not said at all.
            if (request->maySpeak()) {
                m_sayText.assign(request->text, static_cast<std::size_t>(request->textLength));
                platform::transcriptSay(m_streamNumber, m_sayVoice, m_sayText);
                request->pSpeechChannel->startAndProcess(request);
            }
            request->bCanSpeaking.store(0);
            lock.lock();
            // Cleared under the lock, so dropRequests sees either a request still in its channel
            // or none. The notification releases a destroySpeechChannel waiting for it.
            m_inChannel.store(nullptr);
            m_left.notify_all();
        }
        // During the drain m_pSpeakingInfo is still set, so with an empty queue the stream counts
        // as speaking but no longer as processing.
        m_threadProcessing = false;
        m_queuedLive = liveRequestOf(kEveryOwner);
        publishFlags();
        lock.unlock();
        if (m_audioPlaying.load() && m_pAudioManager) {
            m_pAudioManager->drainAudio();
            m_audioPlaying.store(0);
        }
        lock.lock();
        // A text queued while the audio drained keeps the stream speaking into its own run.
        m_pSpeakingInfo.store(nullptr);
        m_queuedLive = liveRequestOf(kEveryOwner);
        publishFlags();
        m_left.notify_all();
    }
}

// Needs m_mutex held. The walk begins behind m_head, so the request being spoken is not counted;
// isSpeaking checks that one through m_pSpeakingInfo.
bool CSpeechStream::liveRequestOf(int owner) const {
    for (const SpeakingInfo* r = m_head->next; r; r = r->next)
        if ((owner == kEveryOwner || r->owner == owner) && r->bCanSpeaking.load() != 0)
            return true;
    return false;
}

// Call it under m_mutex after changing m_pSpeakingInfo, m_threadProcessing or m_queuedLive: both
// published flags are derived from these and go stale otherwise.
void CSpeechStream::publishFlags() {
    m_speaking.store(m_pSpeakingInfo.load() != nullptr || m_queuedLive ? 1 : 0);
    m_processing.store(m_threadProcessing || m_queuedLive ? 1 : 0);
}

// A null channel and kEveryOwner each match everything. Matching requests stay linked and the loop
// passes over them, so they do not reach a channel and their handlers are not called. A returned
// request is marked as stopping and counted in m_stopping, and must be given to stopSpeaking.
SpeakingInfo* CSpeechStream::dropRequests(CSpeechChannel* channel, int owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto matches = [&](const SpeakingInfo* r) {
        return (!channel || r->pSpeechChannel == channel) &&
               (owner == kEveryOwner || r->owner == owner);
    };
    bool live = false;  // another channel's or owner's request still queued
    for (SpeakingInfo* r = m_head->next; r; r = r->next) {
        if (matches(r))
            r->bCanSpeaking.store(0);
        else
            live = live || r->bCanSpeaking.load() != 0;
    }
    // Silent at once when the thread had taken none of them; a run under way ends as it does.
    m_queuedLive = live;
    publishFlags();
    SpeakingInfo* spoken = m_inChannel.load();
    if (spoken && matches(spoken)) {
        spoken->bStoppingTheProcessing.store(1);
        ++m_stopping;  // until stopSpeaking is done with it
        return spoken;
    }
    return nullptr;
}

// Must be called without m_mutex, which it locks itself, and once for each request counted in
// m_stopping.
int CSpeechStream::stopSpeaking(SpeakingInfo* spoken, bool log) {
    spoken->pSpeechChannel->stopProcessing();
    // The built-in voice has no audio output: nothing more to stop.
    const bool stopped = !m_pAudioManager || !spoken->pSpeechChannel->needsAudioManager() ||
                         m_pAudioManager->stopAudio();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Lowered even when the audio could not be stopped; otherwise the loop would wait on
        // m_stopDone until the stream is terminated.
        --m_stopping;
    }
    m_stopDone.notify_all();
    if (!stopped) {
        if (log)
            RH_STORE(status(), speech::kStatusAudioInit, "CSpeechStream::stop", "!stopAudio");
        return 0;
    }
    return 1;
}

// ---- Callers' operations

int CSpeechStream::stop(int owner) {
    // Recursive because stopAndSpeak and reinitializeAudioManager call stop with it already held.
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    speech::CallStatus call;
    if (!m_bInitialized) {
        RH_STORE(status(), speech::kStatusInvalidServer, "CSpeechStream::stop", "!m_bInitialized");
        return 0;
    }
    status().clear();
    // Does not wait for the thread to leave the channel; callers that need that, such as
    // reinitializeAudioManager, wait on m_left themselves.
    if (SpeakingInfo* spoken = dropRequests(nullptr, owner))
        stopSpeaking(spoken, true);
    return call.result();
}

int CSpeechStream::isSpeaking(int owner) {
    if (owner == kEveryOwner)
        return isSpeaking();
    std::lock_guard<std::mutex> lock(m_mutex);
    const SpeakingInfo* run = m_pSpeakingInfo.load();
    // An owner whose last request has left the channel still counts as speaking until its audio
    // has drained.
    return (run && run->owner == owner) || liveRequestOf(owner) ? 1 : 0;
}

int CSpeechStream::speak(const char16_t* text, SpeakHandler handler, void* user, int owner) {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    return queueText(m_current, text, handler, user, owner);
}

int CSpeechStream::stopAndSpeak(const char16_t* text, int owner) {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    stop(owner);
    // With no text this is a plain stop, and the result is 1 whatever the stop returned.
    if (!text || !*text)
        return 1;
    const int queued = queueText(m_current, text, nullptr, nullptr, owner);
    // Said at once: a lower-ranked text being spoken is taken back and follows it. Taken back
    // only once the new text is queued ahead of it, so the thread never begins it again first.
    SpeakingInfo* taken = nullptr;
    if (queued && m_bInitialized) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A blank text makes queueText return 1 with nothing queued; this check keeps it from
        // interrupting a lower-ranked text for nothing.
        if (liveRequestOf(owner))
            taken = takeBackLowerRanked(owner);
    }
    // Outside the block above, since stopSpeaking takes m_mutex again.
    if (taken)
        stopSpeaking(taken, true);
    return queued;
}

int CSpeechStream::speakChar(char16_t c, bool announceCapitals, int owner) {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    CLanguageDescriptor* language = m_current ? m_current->languageDescriptor() : nullptr;
    if (!language)
        return 0;
    // The buffer is shared with speakSubTextWithFiltering; m_callMutex keeps the two apart, and
    // queueText copies the characters into requests before returning.
    m_textBuffer.clear();
    if (language->isUppercase(c) && announceCapitals) {
        const char16_t* phrase = language->effectiveValue(LanguageValue::CapitalLetterPhrase);
        if (phrase && *phrase)
            m_textBuffer.append(phrase).push_back(u' ');
    }
    const char16_t* description = language->getCharDescription(c);
    // A description wins over the character itself; a letter or digit without one is passed to the
    // voice as it is.
    if (description && *description) {
        m_textBuffer += description;
    } else if (language->isDigit(c) || language->isLetter(c)) {
        m_textBuffer.push_back(c);
    } else {
        // Anything else is named by its decimal code: U+20AC without a description becomes the
        // phrase, a space and "8364", or just "8364" if the phrase is empty.
        const char16_t* phrase = language->effectiveValue(LanguageValue::CharacterCodePhrase);
        if (phrase && *phrase)
            m_textBuffer.append(phrase).push_back(u' ');
        m_textBuffer += utf8ToUtf16(std::to_string(static_cast<unsigned>(c)));
    }
    return queueText(m_current, m_textBuffer.c_str(), nullptr, nullptr, owner);
}
