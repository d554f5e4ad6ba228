/*
 * Speaks text through one channel of the outside engine and plays the sound it gives back. A
 * channel is opened and locked first, then each request adds its text, starts the engine and pumps
 * the dispatcher on the calling thread until the request ends. The engine's callbacks are static
 * and receive the request as their user pointer; through it they reach the channel and the owner's
 * audio output. Results of engine calls go into the owner's shared status word, where a negative
 * code is a failure and a warning is not. Initialisation must succeed before anything is spoken or
 * set, and release unlocks before it closes.
 */
#include "speech/manager/nsc_channel.h"

#include "platform/base/clock.h"
#include "speech/audio/audio_manager.h"
#include "speech/language/language_log.h"
#include "speech/manager/channel_scales.h"

namespace {

constexpr int32_t kStartFlags = 160;
constexpr int32_t kAsynchronous = 1;
// Serves both as the pump's time-out and as the sleep while the channel is paused, so the loop
// turns at the same pace in both cases.
constexpr int32_t kPumpTimeoutMs = 10;
constexpr uint32_t kStartWaitMs = 10;
constexpr int32_t kExtraGroup = 1;
constexpr int32_t kEventTextDone = 1;  // the engine's end of the text

// The names are indexed by the engine's event number, so their order matters: index 1,
// eventTextDone, has to agree with kEventTextDone. Numbers outside 0..10 give null, which onEvent
// traces as unknown.
const char* eventName(int32_t event) {
    static const char* const names[] = {"eventTextStarted", "eventTextDone", "eventWordSynch",
                                        "eventPhoSynch",    "eventBookmark", "eventTTSError",
                                        "eventStopDone",    "eventMouthPos", "eventWordLen",
                                        "eventViseme",      "eventLast"};
    return event >= 0 && event <= 10 ? names[event] : nullptr;
}

}  // namespace

// A macro so that __LINE__ is the line of the engine call itself and not one inside call().
#define NSC_CALL(result, method, what) call((result), (method), __LINE__, (what))

// Stores the result and says whether to go on. Warnings are not negative and pass, so a caller
// that cares about a particular warning has to test for it.
bool CNscChannel::call(int32_t result, const char* method, int line, const char* what) {
    return status().store(result, method, line, what) >= 0;
}

// Opens and locks the channel, reads voice 0 and sets full volume; a failure in any of these
// undoes the earlier steps and returns 0 with both handles null. A failure to set speed, pause or
// pitch is stored but does not fail the call.
int CNscChannel::initialize(const char* voiceName) {
    static const char kMethod[] = "CNscChannel::initialize";
    status().clear();
    if (!voiceName || !*voiceName) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(szVoiceName == NULL)");
        return 0;
    }
    if (!NSC_CALL(nscInitChannel(m_owner->serverContext(), voiceName, 0, 0, m_owner->dispatcher(),
                                 &m_channelId),
                  kMethod, "nscInitChannel"))
        return 0;
    const int32_t lock =
        nscLockChannel(m_owner->serverContext(), m_channelId, m_owner->dispatcher(), &m_channel);
    NSC_CALL(lock, kMethod, "nscLockChannel");
    // NSC_W_LOCKED is a warning that call() lets through, so it is tested by name.
    if (lock < 0 || lock == NSC_W_LOCKED) {
        // A channel locked elsewhere is not ours to speak on.
        nscCloseChannel(m_owner->serverContext(), m_channelId);
        m_channelId = nullptr;
        m_channel = nullptr;
        // The close above is made without NSC_CALL and stores nothing; setting the lock's code
        // last leaves the caller with the reason for the failure.
        status().set(lock);
        return 0;
    }
    // This call's own code: the shared word may hold another thread's by now.
    int32_t result = nscInfoVoice(m_channel, 0, &m_voiceInfo);
    // The volume is set only when the voice could be read, and `result` keeps the code of the last
    // step tried, so one test below covers both.
    if (NSC_CALL(result, kMethod, "nscInfoVoice")) {
        result = nscSetParamChannel(m_channel, NSC_PARAM_VOLUME, 65535);
        NSC_CALL(result, kMethod, "nscSetParamChannel(volume)");
    }
    if (result < 0) {
        // Undone in reverse order: the lock goes before the channel it was taken on.
        nscUnlockChannel(m_channel);
        nscCloseChannel(m_owner->serverContext(), m_channelId);
        m_channel = nullptr;
        m_channelId = nullptr;
        status().set(result);
        return 0;
    }
    traceVoice();
    // 100 is the normal value on the engine's speed and pitch scales, which the getters convert to
    // 0.
    NSC_CALL(nscSetParamChannel(m_channel, NSC_PARAM_SPEED, 100), kMethod,
             "nscSetParamChannel(speed)");
    NSC_CALL(nscSetParamChannel(m_channel, NSC_PARAM_PAUSE, 100), kMethod, "nscSetParamChannel(1)");
    NSC_CALL(nscSetParamChannel(m_channel, NSC_PARAM_PITCH, 100), kMethod,
             "nscSetParamChannel(pitch)");
    // Matches the voice index passed to nscInfoVoice above.
    m_voiceNumber = 0;
    return 1;
}

void CNscChannel::traceVoice() const {
    const VoiceInfo& v = m_voiceInfo;
    speech::traceLine(
        "nGender: %d, nLanguage: %d, nInitialSampleFreq: %d, nInitialCoding: %d, "
        "nOutputSampleFreq: %d, nOutputCoding: %d",
        v.nGender, v.nLanguage, v.nInitialSampleFreq, v.nInitialCoding, v.nOutputSampleFreq,
        v.nOutputCoding);
    speech::traceLine(
        "cSpeakerName: \"%s\", cDisplayName: \"%s\", cVoiceName: \"%s\", cISOCode: "
        "\"%s\", cVoiceQuality: \"%s\", cVoiceLanguage: \"%s\", cCodePage: %d",
        v.cSpeakerName, v.cDisplayName, v.cVoiceName, v.cISOCode, v.cVoiceQuality, v.cVoiceLanguage,
        v.cCodePage);
}

// Succeeds at once when no channel is held, so it may be called repeatedly. If the unlock fails
// the channel is kept and release can be tried again; once unlocked, both handles are dropped even
// if the close fails.
int CNscChannel::release() {
    static const char kMethod[] = "CNscChannel::release";
    status().clear();
    if (!m_channel)
        return 1;
    if (!NSC_CALL(nscUnlockChannel(m_channel), kMethod, "nscUnlockChannel"))
        return 0;
    m_channel = nullptr;
    const bool closed = NSC_CALL(nscCloseChannel(m_owner->serverContext(), m_channelId), kMethod,
                                 "nscCloseChannel");
    m_channelId = nullptr;
    return closed ? 1 : 0;
}

// Fills the start record and starts the engine without waiting for the speech. The record is a
// member, so it outlives this call, and the mutex keeps two starts from filling it at once. The
// buffer belongs to the owner and must hold kEngineBufferBytes. The request comes back to both
// callbacks as their user pointer, so it has to stay alive while they can still run.
int CNscChannel::start(SpeakingInfo* request, const char* method) {
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.pfnData = &CNscChannel::onData;
    m_record.pfnEvent = &CNscChannel::onEvent;
    m_record.nFlags = kStartFlags;
    m_record.nMode = kAsynchronous;
    m_record.nBufferSize = ChannelOwner::kEngineBufferBytes;
    m_record.pBuffer = m_owner->engineBuffer();
    m_record.pUser = request;
    return NSC_CALL(nscStartChannel(m_channel, &m_record), method, "nscStartChannel") ? 1 : 0;
}

// Blocks the calling thread until the request may no longer speak or an engine call fails. It
// returns 1 for a request that was stopped as well as for one that reached its end.
int CNscChannel::startAndProcess(SpeakingInfo* request) {
    static const char kMethod[] = "CNscChannel::startAndProcess";
    status().clear();
    if (!request) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(pSpeakingInfo == NULL)");
        return 0;
    }
    // The order matters: the channel leaves any earlier run, then gets the text, then starts. The
    // first failure skips the rest and the pump loop.
    bool ok =
        NSC_CALL(nscExitChannel(m_channel), kMethod, "nscExitChannel") &&
        NSC_CALL(nscAddTextW(m_channel, request->text, request->text), kMethod, "nscAddTextW") &&
        start(request, kMethod);
    if (ok) {
        platform::sleep(kStartWaitMs);
        // maySpeak() is asked again before each pump, so the end of a request is noticed once the
        // current pump or sleep returns.
        while (ok && request->maySpeak()) {
            // The pump's time-out warning is its normal idle answer: stored, not logged.
            const int32_t pumped = nscGetandProcess(m_owner->dispatcher(), kPumpTimeoutMs);
            if (pumped == NSC_W_TIMEOUT || pumped == NSC_W_PAUSED)
                status().set(pumped);
            if (pumped == NSC_W_PAUSED)
                platform::sleep(kPumpTimeoutMs);  // a paused channel has nothing to pump
            else
                ok = NSC_CALL(pumped, kMethod, "nscGetandProcess");
        }
    }
    // onData raises the playing flag; a stopped request lowers it here, even when the start
    // failed. A request that ran to its end leaves the flag alone.
    if (request->bStoppingTheProcessing.load())
        m_owner->audioPlaying().store(0);
    return ok ? 1 : 0;
}

// Takes one block of sound from the engine. It returns the byte count for a block it took and 1
// for one it ignored, because there is no request or channel or because the request may no longer
// speak.
int CNscChannel::onData(const void* pcm, int32_t bytes, void* user) {
    auto* request = static_cast<SpeakingInfo*>(user);
    if (!request || !request->pSpeechChannel)
        return 1;
    if (!request->maySpeak())
        return 1;
    auto* channel = static_cast<CNscChannel*>(request->pSpeechChannel);
    // Counted even when there is no audio output or the output refuses the block.
    ++request->callCount;
    request->totalDataSize += bytes;
    // The playing flag goes up only after the output has accepted a block.
    if (CAudioManager* audio = channel->m_owner->audioManager())
        if (audio->playAudio(pcm, bytes, 0))
            channel->m_owner->audioPlaying().store(1);
    return bytes;
}

// Traces each event of a live request and acts on the end of the text alone. It returns 1 for an
// event it ignored and 0 for one it handled.
int CNscChannel::onEvent(int32_t event, const NscEvent* record, void* user) {
    auto* request = static_cast<SpeakingInfo*>(user);
    if (!request || !request->maySpeak())
        return 1;
    if (const char* name = eventName(event)) {
        // An event may come without a record; position and length are then traced as 0.
        speech::traceLine("event - %s; position: %d, length: %d", name,
                          record ? record->nTextPosition : 0, record ? record->nLength : 0);
    } else {
        speech::traceLine("event - unknown; id: %d", event);
    }
    if (event == kEventTextDone) {
        // Lowered before the handler runs, so the handler already finds the request finished. The
        // handler is optional.
        request->bCanSpeaking.store(0);
        if (request->handler)
            request->handler(1, 0, request->user);
    }
    return 0;
}

// Sends nothing to the engine. Speaking ends through the request's own state, which
// startAndProcess and the callbacks check.
int CNscChannel::stopProcessing() {
    status().clear();
    return 1;
}

// Answered from the number kept by initialize and switchVoice, without asking the engine.
int CNscChannel::getCurrentVoiceNum(int32_t* voice) {
    status().clear();
    if (!voice) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    *voice = m_voiceNumber;
    return 1;
}

int CNscChannel::getVoicesCount(int32_t* count) {
    status().clear();
    if (!count) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    return NSC_CALL(nscNbVoice(m_channel, count), "CNscChannel::getVoicesCount", "nscNbVoice") ? 1
                                                                                               : 0;
}

// The number is updated as soon as the engine has switched. If reading the new voice's record then
// fails, the result is 0 although the switch has taken place.
int CNscChannel::switchVoice(int32_t voice) {
    static const char kMethod[] = "CNscChannel::switchVoice";
    status().clear();
    if (!NSC_CALL(nscSwitchVoice(m_channel, voice), kMethod, "nscSwitchVoice"))
        return 0;
    m_voiceNumber = voice;
    return NSC_CALL(nscInfoVoice(m_channel, voice, &m_voiceInfo), kMethod, "nscInfoVoice") ? 1 : 0;
}

// `value` must not be null; the public getters check that first. The preset is stored before the
// engine is asked, so the caller has a defined value to convert even after a failure.
int CNscChannel::getParam(int32_t param, int32_t preset, int32_t* value, const char* method) {
    status().clear();
    *value = preset;
    return NSC_CALL(nscGetParamChannel(m_channel, param, value), method, "nscGetParamChannel") ? 1
                                                                                               : 0;
}

int CNscChannel::setParam(int32_t param, int32_t value, const char* method) {
    status().clear();
    return NSC_CALL(nscSetParamChannel(m_channel, param, value), method, "nscSetParamChannel") ? 1
                                                                                               : 0;
}

// If the engine fails and leaves the preset 32767 alone, the caller gets (32767 + 300) / 655 = 50
// along with a result of 0.
int CNscChannel::getVolumeParam(uint16_t* volume) {
    if (!volume) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    int32_t value = 0;
    const int ok = getParam(NSC_PARAM_VOLUME, 32767, &value, "CNscChannel::getVolumeParam");
    speech::traceLine("getVolume - before converting: %d", value);
    *volume = static_cast<uint16_t>(speech::nscVolumeFromEngine(value));
    speech::traceLine("getVolume - after converting: %d", *volume);
    return ok;
}

// A volume of 50 is sent as 50 * 655 + 35 = 32785. Zero is raised to 1 and sent as 690, so this
// scale never reaches silence.
int CNscChannel::setVolumeParam(uint16_t volume) {
    speech::traceLine("setVolume - before converting: %d", volume);
    const int32_t value = speech::nscVolumeToEngine(volume);
    speech::traceLine("setVolume - after converting: %d", value);
    return setParam(NSC_PARAM_VOLUME, value, "CNscChannel::setVolumeParam");
}

// An engine value of 150 comes back as (150 - 95) / 10 = 5; the preset 100 comes back as 0.
int CNscChannel::getSpeedParam(int16_t* speed) {
    if (!speed) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    int32_t value = 0;
    const int ok = getParam(NSC_PARAM_SPEED, 100, &value, "CNscChannel::getSpeedParam");
    speech::traceLine("getSpeed - before converting: %d", value);
    *speed = static_cast<int16_t>(speech::nscSpeedFromEngine(value));
    speech::traceLine("getSpeed - after converting: %d", *speed);
    return ok;
}

// The scale has a different slope on each side of normal: -5 is sent as 61 and 5 as 150. Values
// beyond -10..10 are clamped, not refused.
int CNscChannel::setSpeedParam(int16_t speed) {
    speech::traceLine("setSpeed - before converting: %d", speed);
    const int32_t value = speech::nscSpeedToEngine(speed);
    speech::traceLine("setSpeed - after converting: %d", value);
    return setParam(NSC_PARAM_SPEED, value, "CNscChannel::setSpeedParam");
}

// An engine value of 145 comes back as (145 - 95) / 9 = 5, and the preset 100 as 0.
int CNscChannel::getPitchParam(int16_t* pitch) {
    if (!pitch) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    int32_t value = 0;
    const int ok = getParam(NSC_PARAM_PITCH, 100, &value, "CNscChannel::getPitchParam");
    speech::traceLine("getPitch - before converting: %d", value);
    *pitch = static_cast<int16_t>(speech::nscPitchFromEngine(value));
    speech::traceLine("getPitch - after converting: %d", *pitch);
    return ok;
}

// Here -5 is sent as 71 and 5 as 145, with the same clamping as for speed.
int CNscChannel::setPitchParam(int16_t pitch) {
    speech::traceLine("setPitch - before converting: %d", pitch);
    const int32_t value = speech::nscPitchToEngine(pitch);
    speech::traceLine("setPitch - after converting: %d", value);
    return setParam(NSC_PARAM_PITCH, value, "CNscChannel::setPitchParam");
}

// The value is passed on in the engine's own units. No preset is stored, so after a failure the
// caller should not count on *value.
int CNscChannel::getExtraParameter(int32_t code, int32_t* value) {
    status().clear();
    if (!value) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    return NSC_CALL(nscGetParamChannelEx(m_channel, kExtraGroup, code, value),
                    "CNscChannel::getExtraParameter", "nscGetParamChannelEx")
               ? 1
               : 0;
}

// Neither the code nor the value is checked or converted here; accepting them is up to the engine.
int CNscChannel::setExtraParameter(int32_t code, int32_t value) {
    status().clear();
    return NSC_CALL(nscSetParamChannelEx(m_channel, kExtraGroup, code, value),
                    "CNscChannel::setExtraParameter", "nscSetParamChannelEx")
               ? 1
               : 0;
}
