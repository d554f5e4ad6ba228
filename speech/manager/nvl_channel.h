// CNvlChannel: a channel over the built-in synthesiser, which speaks synchronously on the
// processing thread and plays by itself (no audio output). Each channel has an engine of its own.
#pragma once

#include "speech/manager/speech_channel.h"

struct NvlEngine;

class CNvlChannel : public CSpeechChannel {
public:
    explicit CNvlChannel(ChannelOwner* owner) : CSpeechChannel(owner) {}
    ~CNvlChannel() override = default;

    int initialize(const char* voiceName) override;
    int release() override;
    int startAndProcess(SpeakingInfo* request) override;
    int stopProcessing() override;
    int needsAudioManager() override { return 0; }
    // One voice: number 0, count 1, written so no caller reads an unset value.
    int getCurrentVoiceNum(int32_t* voice) override;
    int getVoicesCount(int32_t* count) override;
    int switchVoice(int32_t) override { return 1; }
    int getVolumeParam(uint16_t* volume) override;
    int setVolumeParam(uint16_t volume) override;
    int getSpeedParam(int16_t* speed) override;
    int setSpeedParam(int16_t speed) override;
    int getPitchParam(int16_t* pitch) override;
    int setPitchParam(int16_t pitch) override;
    int getExtraParameter(int32_t, int32_t*) override { return 1; }
    int setExtraParameter(int32_t, int32_t) override { return 1; }

private:
    int getRate(int type, int16_t* out, const char* name);
    int setRate(int type, int16_t value, const char* name);

    uint32_t m_window = 0;  // no window is told of progress
    NvlEngine* m_engine = nullptr;
};
