// CAudioWinManager: the audio output over the platform's wave-out device. Six 64 KiB buffers
// rotate; a block longer than the room left goes on in the next buffer, and a partial sample
// at a block's end waits for the next block, so no byte the engine delivered is lost.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/base/event.h"
#include "platform/audio/wave_out.h"
#include "speech/audio/audio_manager.h"

class CAudioWinManager : public CAudioManager {
public:
    static constexpr std::size_t kBufferCount = 6;
    static constexpr std::size_t kBufferBytes = 65536;

    CAudioWinManager();
    ~CAudioWinManager() override;  // finishes an open device
    CAudioWinManager(const CAudioWinManager&) = delete;
    CAudioWinManager& operator=(const CAudioWinManager&) = delete;

    int initAudio(int deviceNumber, AudioDoneHandler handler) override;
    int configAudio(int channels, int sampleRate, int bitsPerSample) override;
    int playAudio(const void* bytes, int32_t byteCount, uintptr_t userValue) override;
    int stopAudio() override;
    int drainAudio() override;
    int resetAudio() override;
    int finishAudio() override;

    // The open wave-out device (null while none is open), for callers that tune it, such as
    // setting its settle time.
    platform::WaveOutHandle device();

    // Bits as the device gets them: whole bytes; below 8 become 16, above 32 become 32.
    static int deviceBits(int bitsPerSample);

private:
    struct AudioBuffer {
        CAudioWinManager* owner = nullptr;
        platform::WaveHeader header;
        bool prepared = false;                   // processing thread
        std::unique_ptr<platform::Event> event;  // set by the device thread when played
        std::atomic<bool> pending{false};        // written and not yet waited for
        uint32_t filled = 0;                     // bytes in data
        std::unique_ptr<char[]> data;            // kBufferBytes
        uintptr_t userValue = 0;
    };

    static void onWaveOut(platform::WaveOutHandle device, uint32_t message, uintptr_t instance,
                          uintptr_t param1, uintptr_t param2);

    // m_mutex held by all but waitBuffer; true on success, a failure reported.
    bool openDevice(int channels, int sampleRate, int bits);
    bool closeDevice();
    bool writeBuffer(AudioBuffer& buffer);
    void waitBuffer(AudioBuffer& buffer);
    bool clearBuffer(AudioBuffer& buffer);
    bool clearAll();
    void advance();
    bool feed(std::unique_lock<std::mutex>& lock, const char* bytes, std::size_t count,
              bool& failed);
    void report(int line, const char* operation, uint32_t result);

    std::mutex m_mutex;  // guards everything below but the atomics; never held while waiting
    bool m_deviceOpen = false;
    platform::WaveOutHandle m_device = nullptr;
    int m_deviceNumber = 0;  // 0 the default device, n device n - 1
    int m_sampleRate = 0;
    int m_bytesPerSample = 0;
    uint32_t m_blockAlign = 2;  // bytes of one sample frame
    AudioBuffer m_buffers[kBufferCount];
    std::size_t m_current = 0;  // buffer being filled
    char m_carry[8] = {};       // a partial frame waiting for the next block
    std::size_t m_carryBytes = 0;
    std::atomic<bool> m_stop{false};  // set by stopAudio from the caller's thread
    std::atomic<AudioDoneHandler> m_doneHandler{nullptr};
};
