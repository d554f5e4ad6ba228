// A speech channel: the voice-specific half of a stream. It speaks one request at a time on the
// stream's processing thread and converts the voice parameters between the stream's scale
// (volume 0..100, speed and pitch -10..10) and its engine's. Results: 1 success, 0 failure.
#pragma once

#include <cstdint>
#include <cstring>

#include "nscube.h"
#include "speech/manager/channel_owner.h"

class CLanguageDescriptor;

class CSpeechChannel {
public:
    explicit CSpeechChannel(ChannelOwner* owner) : m_owner(owner) {
        std::memset(&m_voiceInfo, 0, sizeof m_voiceInfo);
    }
    virtual ~CSpeechChannel() = default;
    CSpeechChannel(const CSpeechChannel&) = delete;
    CSpeechChannel& operator=(const CSpeechChannel&) = delete;

    virtual int initialize(const char* voiceName) = 0;
    virtual int release() = 0;
    // Speaks one request; returns when it was spoken, stopped or failed.
    virtual int startAndProcess(SpeakingInfo* request) = 0;
    virtual int stopProcessing() = 0;
    virtual int needsAudioManager() = 0;
    virtual int getCurrentVoiceNum(int32_t* voice) = 0;
    virtual int getVoicesCount(int32_t* count) = 0;
    virtual int switchVoice(int32_t voice) = 0;
    virtual int getVolumeParam(uint16_t* volume) = 0;
    virtual int setVolumeParam(uint16_t volume) = 0;
    virtual int getSpeedParam(int16_t* speed) = 0;
    virtual int setSpeedParam(int16_t speed) = 0;
    virtual int getPitchParam(int16_t* pitch) = 0;
    virtual int setPitchParam(int16_t pitch) = 0;
    virtual int getExtraParameter(int32_t code, int32_t* value) = 0;
    virtual int setExtraParameter(int32_t code, int32_t value) = 0;

    const VoiceInfo& voiceInfo() const { return m_voiceInfo; }
    int32_t getOutputCoding() const { return m_voiceInfo.nOutputCoding; }
    int32_t getOutputSampleFreq() const { return m_voiceInfo.nOutputSampleFreq; }
    int32_t getLanguage() const { return m_voiceInfo.nLanguage; }
    CLanguageDescriptor* languageDescriptor() const { return m_languageDescriptor; }
    void setLanguageDescriptor(CLanguageDescriptor* descriptor) {
        m_languageDescriptor = descriptor;
    }

protected:
    speech::SpeechStatus& status() { return m_owner->status(); }

    ChannelOwner* const m_owner;
    VoiceInfo m_voiceInfo;
    CLanguageDescriptor* m_languageDescriptor = nullptr;
};
