// The speech stream's audio output: the abstract CAudioManager it holds, in the operations'
// slot order. Each public operation returns 1 on success and 0 on failure.
#pragma once

#include <cstdint>

class CAudioManager;

// Called on the device's thread when a buffer with a non-zero user value has been played
// (user value, 957, manager), unless the output is being stopped.
using AudioDoneHandler = void (*)(uintptr_t userValue, uint32_t message, CAudioManager* manager);

class CAudioManager {
public:
    virtual ~CAudioManager() = default;
    virtual int initAudio(int deviceNumber, AudioDoneHandler handler) = 0;
    virtual int configAudio(int channels, int sampleRate, int bitsPerSample) = 0;
    virtual int playAudio(const void* bytes, int32_t byteCount, uintptr_t userValue) = 0;
    // Gives up everything queued at once; a play or drain waiting on the device returns.
    virtual int stopAudio() = 0;
    virtual int drainAudio() = 0;
    virtual int resetAudio() = 0;
    virtual int finishAudio() = 0;

    bool initialized() const { return m_bInitialized != 0; }

protected:
    int m_bInitialized = 0;  // set by a successful initAudio
};
