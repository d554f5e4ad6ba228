// One queued request of a speech stream: at most 179 characters of text, the channel that
// speaks it, the handle that queued it and the caller's handler. The flags are read by the
// processing thread and the engine's callbacks while the caller's thread stops, so they are atomic.
#pragma once

#include <atomic>
#include <cstdint>

class CSpeechChannel;

// A caller's function, called with (1, 0, user) once the text it came with has been spoken.
using SpeakHandler = int (*)(int event, int value, void* user);

struct SpeakingInfo {
    static constexpr int kMaxText = 179;
    static constexpr uint16_t kKeepSetting = 255;  // volume, speed, pitch: the channel's own

    std::atomic<int32_t> bCanSpeaking{0};  // queued and not yet spoken, dropped or done
    CSpeechChannel* pSpeechChannel = nullptr;
    std::atomic<int32_t> bStoppingTheProcessing{0};  // set by stop on the request being spoken
    std::atomic<int32_t> callCount{0};               // engine data blocks so far, read by observers
    int32_t totalDataSize = 0;                       // engine bytes so far
    char16_t text[kMaxText + 1] = {};
    int32_t textLength = 0;
    SpeakHandler handler = nullptr;  // what the channel calls once the text is spoken
    void* user = nullptr;
    SpeakHandler callerHandler = nullptr;  // the caller's, called once through `handler`
    void* callerUser = nullptr;
    int owner = 0;  // the handle's rank on its stream: 0 the stream's own, 1 a share
    // 0 until the text has been spoken (1) or taken back by a text of a higher rank (2): the
    // first to change it decides whether the caller's handler runs.
    std::atomic<int32_t> finish{0};
    uint16_t volume = 100;
    uint16_t speed = 0;
    uint16_t pitch = 0;
    SpeakingInfo* next = nullptr;

    // Fills a fresh request for the channel (empty text).
    void fill(CSpeechChannel* channel, SpeakHandler speakHandler, void* userData) {
        bCanSpeaking.store(1);
        pSpeechChannel = channel;
        bStoppingTheProcessing.store(0);
        callCount.store(0);
        totalDataSize = 0;
        text[0] = 0;
        textLength = 0;
        // A channel alone calls the caller's handler; a stream puts its own in between.
        handler = speakHandler;
        user = userData;
        callerHandler = speakHandler;
        callerUser = userData;
        owner = 0;
        finish.store(0);
        volume = speed = pitch = kKeepSetting;
        next = nullptr;
    }
    bool maySpeak() const { return bCanSpeaking.load() != 0 && bStoppingTheProcessing.load() == 0; }
};
