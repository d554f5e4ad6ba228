// CNscChannel: a channel over the outside engine. It holds a locked engine channel from
// initialize to release, pumps the stream's dispatcher while a request speaks and hands the
// engine's PCM to the stream's audio output.
#pragma once

#include "speech/manager/speech_channel.h"

#include <mutex>

class CNscChannel : public CSpeechChannel {
public:
    explicit CNscChannel(ChannelOwner* owner) : CSpeechChannel(owner) {}
    ~CNscChannel() override = default;

    int initialize(const char* voiceName) override;
    int release() override;
    int startAndProcess(SpeakingInfo* request) override;
    int stopProcessing() override;
    int needsAudioManager() override { return 1; }
    int getCurrentVoiceNum(int32_t* voice) override;
    int getVoicesCount(int32_t* count) override;
    int switchVoice(int32_t voice) override;
    int getVolumeParam(uint16_t* volume) override;
    int setVolumeParam(uint16_t volume) override;
    int getSpeedParam(int16_t* speed) override;
    int setSpeedParam(int16_t speed) override;
    int getPitchParam(int16_t* pitch) override;
    int setPitchParam(int16_t pitch) override;
    int getExtraParameter(int32_t code, int32_t* value) override;
    int setExtraParameter(int32_t code, int32_t value) override;

private:
    static int onData(const void* pcm, int32_t bytes, void* user);
    static int onEvent(int32_t event, const NscEvent* record, void* user);

    // Stores and logs an engine result under the method; true unless it is an error.
    bool call(int32_t result, const char* method, int line, const char* what);
    int start(SpeakingInfo* request, const char* method);
    int getParam(int32_t param, int32_t preset, int32_t* value, const char* method);
    int setParam(int32_t param, int32_t value, const char* method);
    void traceVoice() const;

    NscChannelId* m_channelId = nullptr;
    NscChannel* m_channel = nullptr;
    int32_t m_voiceNumber = 0;
    std::mutex m_recordMutex;  // start (processing thread) and resume (caller) both fill it
    NscExecRecord m_record{};
};
