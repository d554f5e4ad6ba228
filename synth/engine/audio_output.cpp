#include "synth/engine/audio_output.h"

#include <algorithm>
#include <cstring>

#include "platform/base/clock.h"

namespace nvl {
namespace {

std::atomic<int16_t> g_globalVolume{0};

}  // namespace

int16_t globalVolume() {
    return g_globalVolume.load();
}
void setGlobalVolume(int16_t volume) {
    g_globalVolume.store(volume);
}

AudioOutput::AudioOutput() {
    for (int i = 0; i < kBufferCount; ++i) {
        blocks_[i].assign(kBufferBytes, 0);
        headers_[i].data = blocks_[i].data();
        headers_[i].length = 0;
    }
}

AudioOutput::~AudioOutput() {
    if (device_)
        close();
}

bool AudioOutput::open() {
    platform::WaveFormat format = platform::WaveFormat::pcm(kSampleRate, 1, 16);
    if (platform::openWaveOut(&device_, platform::kWaveMapper, &format,
                              &AudioOutput::deviceCallback,
                              reinterpret_cast<uintptr_t>(this)) != platform::kWaveOk) {
        device_ = nullptr;
        return false;
    }
    if (platform::setWaveOutVolume(device_, 0xFFFFFFFF) != platform::kWaveOk) {
        platform::closeWaveOut(device_);
        device_ = nullptr;
        return false;
    }
    return true;
}

void AudioOutput::deviceCallback(platform::WaveOutHandle, uint32_t message, uintptr_t instance,
                                 uintptr_t, uintptr_t) {
    if (message != platform::kWaveOutDone)
        return;
    auto* self = reinterpret_cast<AudioOutput*>(instance);
    std::lock_guard<std::mutex> lock(self->freeMutex_);
    ++self->free_;
}

void AudioOutput::write(const int16_t* samples, int count, const std::atomic<int16_t>& stop) {
    const char* bytes = reinterpret_cast<const char*>(samples);
    int remaining = count * 2;
    pending_ = remaining;
    while (remaining > 0 && !stop.load() && device_) {
        platform::WaveHeader& header = headers_[current_];
        if (platform::waveHeaderFlags(header) & platform::kWaveHeaderPrepared)
            platform::unprepareWaveOutHeader(device_, &header);
        const int chunk = std::min(remaining, kBufferBytes);
        std::memcpy(header.data, bytes, static_cast<std::size_t>(chunk));
        header.length = static_cast<uint32_t>(chunk);
        header.bytesRecorded = static_cast<uint32_t>(chunk);
        platform::setWaveHeaderFlags(header, 0);
        header.user = 1;
        platform::prepareWaveOutHeader(device_, &header);
        platform::waveOutMessage(0, platform::kCodecRegisterMessage, 4,
                                 static_cast<uint16_t>(globalVolume()));
        {
            // Taken before the write: the device may finish the buffer before write returns.
            std::lock_guard<std::mutex> lock(freeMutex_);
            --free_;
        }
        if (platform::writeWaveOut(device_, &header) != platform::kWaveOk) {
            std::lock_guard<std::mutex> lock(freeMutex_);
            ++free_;
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(freeMutex_);
                if (free_ >= 3)
                    break;
            }
            if (stop.load())
                break;
            platform::sleep(1);
        }
        current_ = (current_ + 1) % kBufferCount;
        headers_[current_].length = 0;
        headers_[current_].user = 0;
        bytes += chunk;
        remaining -= chunk;
        pending_ = remaining;
    }
    pending_ = 0;
}

void AudioOutput::reset() {
    if (device_)
        platform::resetWaveOut(device_);
    // The writer refills each buffer before it queues it again, so its fill is left to it: the
    // reset may come from another thread while a write is under way.
    pending_ = 0;
}

bool AudioOutput::allFree() {
    std::lock_guard<std::mutex> lock(freeMutex_);
    return free_ >= kBufferCount;
}

uint32_t AudioOutput::close() {
    if (!device_)
        return platform::kWaveInvalidHandle;
    platform::resetWaveOut(device_);
    while (!allFree())
        platform::sleep(10);
    for (platform::WaveHeader& header : headers_)
        if (platform::waveHeaderFlags(header) & platform::kWaveHeaderPrepared)
            platform::unprepareWaveOutHeader(device_, &header);
    uint32_t result = platform::closeWaveOut(device_);
    device_ = nullptr;
    return result;
}

}  // namespace nvl
