/*
 * Speaks text through the built-in synthesiser and blocks the calling thread until the text is
 * done or cancelled. The engine made by initialize is what speaking, stopping and the parameter
 * calls work on, until release ends it. While startAndProcess waits in speak, the synthesiser
 * calls keepSpeaking with the request, and that is how a stopped request ends early. Volume, speed
 * and pitch are converted between the channel's scale and the engine's in both directions.
 */
#include "speech/manager/nvl_channel.h"

#include <cstring>

#include "speech/language/language_log.h"
#include "speech/manager/builtin_voice.h"
#include "speech/manager/channel_scales.h"
#include "speech/manager/synthesiser.h"

namespace {

// The synthesiser asks before it starts and after every word: a stop that came before its Speak
// began (which a ShutUp cannot reach) still cancels it.
int keepSpeaking(int, int, void* user) {
    // The user pointer is the request that startAndProcess hands to speak, so the request has to
    // outlive that call.
    return static_cast<const SpeakingInfo*>(user)->maySpeak() ? 1 : 0;
}

}  // namespace

int CNvlChannel::initialize(const char*) {
    static const char kMethod[] = "CNvlChannel::initialize";
    status().clear();
    const speech::Synthesiser& nvl = speech::synthesiser();
    if (!speech::synthesiserBound()) {
        RH_STORE(status(), NSC_E_CHANNEL_INIT, kMethod, "(synthesiser not bound)");
        return 0;
    }
    const std::u16string folder = m_owner->builtinDataFolder();
    m_engine = nvl.init(m_window, folder.c_str());
    if (!m_engine) {
        RH_STORE(status(), NSC_E_CHANNEL_INIT, kMethod, "Init");
        return 0;
    }
    // A raw byte copy: VoiceInfo must stay a plain structure without owning members.
    std::memcpy(&m_voiceInfo, &speech::builtinVoiceInfo(), sizeof m_voiceInfo);
    return 1;
}

int CNvlChannel::release() {
    status().clear();
    if (m_engine && speech::synthesiserBound())
        speech::synthesiser().terminate(m_engine);
    // Dropped even when the synthesiser is no longer bound, so a second release finds nothing to
    // terminate.
    m_engine = nullptr;
    return 1;
}

int CNvlChannel::startAndProcess(SpeakingInfo* request) {
    static const char kMethod[] = "CNvlChannel::startAndProcess";
    status().clear();
    if (!request) {
        RH_STORE(status(), NSC_E_INVALID_VALUE, kMethod, "(pSpeakingInfo == NULL)");
        return 0;
    }
    if (!m_engine || !speech::synthesiserBound()) {
        RH_STORE(status(), speech::kStatusInvalidServer, kMethod, "(m_pEngine == NULL)");
        return 0;
    }
    const int spoken = speech::synthesiser().speak(m_engine, request->text, &keepSpeaking, request);
    // Cleared on every outcome and before the handler runs, so the handler already sees the flag
    // at 0.
    m_owner->audioPlaying().store(0);
    // Tested before the result of speak: a cancelled request returns 1 whatever speak reported.
    if (!request->maySpeak())
        return 1;  // stopped: no handler, and no error for what the caller asked for
    if (spoken != 1) {
        // Refused text is not reported as spoken.
        RH_STORE(status(), NSC_E_TTS, kMethod, "Speak");
        return 0;
    }
    if (request->handler)
        request->handler(1, 0, request->user);
    return 1;
}

int CNvlChannel::stopProcessing() {
    status().clear();
    // The engine is kept for the next request; with no engine there is nothing to stop and the
    // call still succeeds.
    if (m_engine && speech::synthesiserBound())
        speech::synthesiser().shutUp(m_engine);
    return 1;
}

int CNvlChannel::getCurrentVoiceNum(int32_t* voice) {
    if (!voice)
        return 0;
    *voice = 0;
    return 1;
}

int CNvlChannel::getVoicesCount(int32_t* count) {
    if (!count)
        return 0;
    *count = 1;
    return 1;
}

int CNvlChannel::getVolumeParam(uint16_t* volume) {
    status().clear();
    if (!volume || !m_engine) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    // 100 is what gets converted if the engine writes nothing. Volume goes through a 32-bit
    // variable, speed and pitch through 16-bit ones; keep each width, as the engine gets only a
    // pointer.
    int32_t value = 100;
    const int result = speech::synthesiser().getParameter(m_engine, kNvlVolume, &value);
    *volume = static_cast<uint16_t>(speech::nvlVolumeFromEngine(value));
    return result;
}

int CNvlChannel::setVolumeParam(uint16_t volume) {
    status().clear();
    if (!m_engine) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    int32_t value = speech::nvlVolumeToEngine(volume);
    return speech::synthesiser().setParameter(m_engine, kNvlVolume, &value);
}

// Serves both speed and pitch, with type choosing the engine parameter; 50 is the preset if the
// engine writes nothing.
int CNvlChannel::getRate(int type, int16_t* out, const char*) {
    status().clear();
    if (!out || !m_engine) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    int16_t value = 50;
    const int result = speech::synthesiser().getParameter(m_engine, type, &value);
    *out = static_cast<int16_t>(speech::nvlRateFromEngine(value));
    return result;
}

int CNvlChannel::setRate(int type, int16_t rate, const char*) {
    status().clear();
    if (!m_engine) {
        status().set(NSC_E_INVALID_VALUE);
        return 0;
    }
    // Converted into a local first, because the engine takes the value by pointer.
    int16_t value = static_cast<int16_t>(speech::nvlRateToEngine(rate));
    return speech::synthesiser().setParameter(m_engine, type, &value);
}

int CNvlChannel::getSpeedParam(int16_t* speed) {
    return getRate(kNvlSpeed, speed, "speed");
}

int CNvlChannel::setSpeedParam(int16_t speed) {
    return setRate(kNvlSpeed, speed, "speed");
}

int CNvlChannel::getPitchParam(int16_t* pitch) {
    return getRate(kNvlPitch, pitch, "pitch");
}

int CNvlChannel::setPitchParam(int16_t pitch) {
    return setRate(kNvlPitch, pitch, "pitch");
}
