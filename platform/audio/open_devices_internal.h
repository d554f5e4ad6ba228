// The open devices of one kind (wave-out, wave-in): handles looked up under one lock, and the
// threads of those still open stopped as the process ends, before the statics they use go.
// What a device is and how it closes is its kind's. Internal to libplatform.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_sink_internal.h"

namespace platform::internal {

// Device: `mutex`, `closing` (a close is under way), `stopAtExit` (both guarded by `mutex`) and
// a DeviceThread `thread`.
template <typename Device>
struct OpenDevices {
    // Built after the audio state the device threads use (see openDevicesOf).
    OpenDevices() { prepareAudioState(); }

    // Null for a handle that is not open, and for every handle once the process is ending.
    std::shared_ptr<Device> find(Device* handle) {
        std::lock_guard<std::mutex> lock(mutex);
        if (ended)
            return nullptr;
        auto found = devices.find(handle);
        return found == devices.end() ? nullptr : found->second;
    }

    // As the process ends: refuses every handle from now on and stops the threads of the devices
    // no close is under way for (each returns its queued buffers first, called back as a reset
    // returns them), outside the locks their callbacks may take. The devices stay, so a close
    // that comes later is refused rather than reach freed memory. Returns them.
    std::vector<std::shared_ptr<Device>> stopAll() {
        std::vector<std::shared_ptr<Device>> open;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            for (auto& entry : devices)
                open.push_back(entry.second);
        }
        std::vector<std::shared_ptr<Device>> stopped;
        for (auto& device : open) {
            {
                std::lock_guard<std::mutex> lock(device->mutex);
                if (device->closing)
                    continue;  // the close stops it
                device->stopAtExit = true;
            }
            device->thread.stop();
            stopped.push_back(device);
        }
        return stopped;
    }

    std::mutex mutex;  // guards both below, and what a kind keeps beside them
    std::map<Device*, std::shared_ptr<Device>> devices;  // the open handles
    bool ended = false;  // the process is ending: no device opens, every handle is refused
};

// Calls the registry's stopAtExit() as the process ends.
template <typename Registry>
struct StopAtExit {
    explicit StopAtExit(Registry& registry) : m_registry(registry) {}
    ~StopAtExit() { m_registry.stopAtExit(); }
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;
    Registry& m_registry;
};

// A kind's registry (an OpenDevices with a stopAtExit()), built on first use and never
// destroyed. Its guard is built right after it, so the guard is destroyed before the audio state
// and clock the registry was built on: the threads stop while all they use still stands.
template <typename Registry>
Registry& openDevicesOf() {
    static Registry* registry = new Registry;  // never destroyed: see the guard
    static StopAtExit<Registry> stopAtExit(*registry);
    return *registry;
}

}  // namespace platform::internal
