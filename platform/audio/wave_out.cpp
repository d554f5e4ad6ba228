// The wave-out device: each opened device owns a thread that plays its queue in order on the
// device clock (or at once for an instant sink), hands the played bytes to the sink and calls
// back with the header marked done. Reset and close are served by that thread too, so every
// callback comes from it. A device still open as the process ends returns its queued buffers as
// a reset does (so no writer waits for them forever) and stops, before the state its thread uses
// is destroyed.

#include "platform/audio/wave_out.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <map>
#include <vector>

#include "platform/audio/audio_sink_internal.h"
#include "platform/audio/open_devices_internal.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"

namespace platform {

namespace {

struct Queued {
    WaveHeader* header;
    uint32_t number;  // write count on this device, for the event log
};

// A device's queue in one vector: played entries are dropped in bulk, so a long session reuses
// its storage instead of allocating a block every few buffers as a deque would.
class BufferQueue {
public:
    // Played entries are dropped once 64 have gathered: with a few buffers in flight the
    // vector stays under this, so it never grows while playing.
    BufferQueue() { m_items.reserve(256); }
    bool empty() const { return m_head == m_items.size(); }
    const Queued& front() const { return m_items[m_head]; }
    void push_back(const Queued& entry) { m_items.push_back(entry); }
    void pop_front() {
        if (++m_head == m_items.size()) {
            m_items.clear();
            m_head = 0;
        } else if (m_head >= 64 && 2 * m_head >= m_items.size()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
    }
    // Empties the queue into `out` (reused by the caller).
    void takeAll(std::vector<Queued>& out) {
        out.assign(m_items.begin() + static_cast<std::ptrdiff_t>(m_head), m_items.end());
        m_items.clear();
        m_head = 0;
    }

private:
    std::vector<Queued> m_items;
    std::size_t m_head = 0;
};

}  // namespace

struct WaveOutDevice {
    using Queued = platform::Queued;

    explicit WaveOutDevice(std::string deviceName)
        : name(std::move(deviceName)), thread(name, mutex, wake) {}

    const std::string name;
    int number = 0;  // the open's number: waveout-<n>.wav
    WaveFormat format;
    WaveOutCallback callback = nullptr;
    uintptr_t instance = 0;
    std::unique_ptr<internal::AudioSink> sink;

    std::mutex mutex;                     // guards everything below
    std::condition_variable wake;         // work for the device thread
    std::condition_variable resetServed;  // the device thread finished a reset
    BufferQueue queue;                    // the front one plays once started
    std::vector<Queued> returned;         // a reset's buffers, on the device thread
    uint32_t writes = 0;
    bool paused = false;
    double pausedAt = 0;
    bool frontStarted = false;
    double frontStart = 0;     // device ms when the front buffer began (moved on by pauses)
    double frontDuration = 0;  // its play time in device ms
    double cursor = 0;         // where the last scheduled buffer ended: no drift between buffers
    uint64_t resetsAsked = 0;
    uint64_t resetsServed = 0;
    std::size_t lastResetReturned = 0;
    bool closing = false;     // close asked: the thread ends with the closed callback
    bool ended = false;       // the thread left its loop (a reset no longer gets served)
    bool stopAtExit = false;  // the process end stops it, not a close
    uint32_t settleMs = 0;    // a stop's wait between pause and reset

    DeviceThread thread;  // stopped and joined by close, or as the process ends
};

namespace {

// Open handles; a closed or foreign handle is refused. Each call holds its device's owner for
// its whole length, so a close on another thread cannot free the device under it.
struct OpenWaveOuts : internal::OpenDevices<WaveOutDevice> {
    // Devices stopped as the process ends keep their sinks open no longer; one whose own
    // callback ended the process cannot be waited for, and its sink stays as it is.
    void stopAtExit() {
        for (auto& device : stopAll()) {
            if (!device->thread.onThread())
                device->sink->close();
        }
    }
};

OpenWaveOuts& openDevices() {
    return internal::openDevicesOf<OpenWaveOuts>();
}

std::mutex g_codecMutex;
std::array<uint16_t, 128> g_codec{};         // register values as last written
std::array<uint32_t, 128> g_codecChanges{};  // writes that changed each value

std::shared_ptr<WaveOutDevice> findOpen(WaveOutDevice* device) {
    return openDevices().find(device);
}

uint32_t refuse(const WaveOutDevice* device, const char* call, uint32_t result) {
    std::string name = device ? device->name : std::string("waveout");
    internal::logAudioEvent(name + " error " + call + " result=" + std::to_string(result));
    return result;
}

bool validFormat(const WaveFormat& f) {
    bool bits = f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                f.bitsPerSample == 32;
    return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) && bits &&
           f.samplesPerSecond >= 8000 && f.samplesPerSecond <= 96000 &&
           f.blockAlign == f.channels * f.bitsPerSample / 8;
}

void notify(WaveOutDevice& d, uint32_t message, uintptr_t param) {
    if (d.callback)
        d.callback(&d, message, d.instance, param, 0);
}

std::size_t blockAligned(const WaveOutDevice& d, double bytes) {
    std::size_t whole = bytes <= 0 ? 0 : static_cast<std::size_t>(bytes);
    return whole - whole % d.format.blockAlign;
}

// Lock held. How much of the front buffer has been heard by now.
std::size_t playedBytesOfFront(const WaveOutDevice& d) {
    if (!d.frontStarted)
        return 0;
    if (!d.sink->paced())
        return d.queue.front().header->length;
    double now = d.paused ? d.pausedAt : deviceElapsedMs();
    double fraction = d.frontDuration > 0 ? (now - d.frontStart) / d.frontDuration : 1.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    return std::min<std::size_t>(blockAligned(d, fraction * d.queue.front().header->length),
                                 d.queue.front().header->length);
}

// Lock held on entry and exit; released around the callbacks.
void serveReset(WaveOutDevice& d, std::unique_lock<std::mutex>& lock) {
    if (!d.queue.empty() && d.frontStarted && !d.sink->writesAhead())
        d.sink->write(d.queue.front().header->data, playedBytesOfFront(d));  // the point reached
    if (!d.queue.empty() && d.sink->writesAhead())
        d.sink->discard();  // interrupted: what the output holds ahead is not heard either
    std::vector<WaveOutDevice::Queued>& returned = d.returned;
    d.queue.takeAll(returned);
    d.frontStarted = false;
    d.paused = false;
    d.cursor = deviceElapsedMs();
    for (auto& entry : returned)
        setWaveHeaderFlags(*entry.header, (waveHeaderFlags(*entry.header) & ~kWaveHeaderInQueue) |
                                              kWaveHeaderDone);
    d.lastResetReturned = returned.size();
    lock.unlock();
    for (auto& entry : returned) {
        internal::logAudioEventf("%s done buffer=%u", d.name.c_str(), entry.number);
        notify(d, kWaveOutDone, reinterpret_cast<uintptr_t>(entry.header));
    }
    lock.lock();
    d.resetsServed = d.resetsAsked;
    d.resetServed.notify_all();
}

// Ends on its owner's stop: with the closed callback after a close; as the process ends once
// every queued buffer came back, without the closed callback (nobody closed it).
void runDevice(WaveOutDevice& d) {
    notify(d, kWaveOutOpened, 0);
    std::unique_lock<std::mutex> lock(d.mutex);
    const bool paced = d.sink->paced();
    for (;;) {
        const bool stopping = d.thread.stopRequested();
        if (d.resetsAsked != d.resetsServed || (stopping && !d.queue.empty())) {
            serveReset(d, lock);
            continue;
        }
        if (stopping)
            break;
        if (d.queue.empty() || d.paused) {
            d.wake.wait(lock);
            continue;
        }
        WaveOutDevice::Queued front = d.queue.front();
        if (!d.frontStarted) {
            double now = deviceElapsedMs();
            d.frontStarted = true;
            d.frontStart = paced ? std::max(d.cursor, now) : now;
            d.frontDuration = 1000.0 * front.header->length / d.format.averageBytesPerSecond;
            if (d.sink->writesAhead()) {
                lock.unlock();
                d.sink->write(front.header->data, front.header->length);
                lock.lock();
                continue;  // a reset or pause may have come meanwhile
            }
        }
        if (paced) {
            double end = d.frontStart + d.frontDuration;
            double left = end - deviceElapsedMs();
            if (left > 0) {
                uint64_t resets = d.resetsAsked;
                waitForDevice(d.wake, lock, static_cast<uint32_t>(std::ceil(left)), [&] {
                    return d.resetsAsked != resets || d.paused || d.thread.stopRequested() ||
                           deviceElapsedMs() >= d.frontStart + d.frontDuration;
                });
                continue;
            }
            d.cursor = end;
        }
        if (!d.sink->writesAhead())
            d.sink->write(front.header->data, front.header->length);
        d.queue.pop_front();
        d.frontStarted = false;
        setWaveHeaderFlags(*front.header, (waveHeaderFlags(*front.header) & ~kWaveHeaderInQueue) |
                                              kWaveHeaderDone);
        lock.unlock();
        internal::logAudioEventf("%s done buffer=%u", d.name.c_str(), front.number);
        notify(d, kWaveOutDone, reinterpret_cast<uintptr_t>(front.header));
        lock.lock();
    }
    d.ended = true;
    d.resetServed.notify_all();
    const bool closed = d.closing;
    lock.unlock();
    if (closed)
        notify(d, kWaveOutClosed, 0);
}

bool onDeviceThread(const WaveOutDevice& d) {
    return d.thread.onThread();
}

}  // namespace

namespace internal {

void prepareWaveOut() {
    openDevices();
}

uint32_t openWaveOutNamed(WaveOutDevice** device, const WaveFormat* format,
                          WaveOutCallback callback, uintptr_t instance,
                          const std::string& deviceName) {
    if (!device || !format)
        return refuse(nullptr, "open", kWaveInvalidParameter);
    *device = nullptr;
    if (!validFormat(*format))
        return refuse(nullptr, "open", kWaveBadFormat);
    OpenWaveOuts& open = openDevices();
    {
        std::lock_guard<std::mutex> lock(open.mutex);
        if (open.ended)
            return refuse(nullptr, "open", kWaveBadDeviceId);
    }
    int number = nextWaveOutNumber();
    auto opened = std::make_unique<WaveOutDevice>(
        deviceName.empty() ? "waveout" + std::to_string(number) : deviceName);
    opened->number = number;
    opened->format = *format;
    opened->callback = callback;
    opened->instance = instance;
    opened->sink = openAudioSink(*format, number, opened->name);
    opened->cursor = deviceElapsedMs();
    logAudioEvent(opened->name + " open rate=" + std::to_string(format->samplesPerSecond) +
                  " bits=" + std::to_string(format->bitsPerSample) +
                  " channels=" + std::to_string(format->channels));
    std::shared_ptr<WaveOutDevice> owner(std::move(opened));
    WaveOutDevice* raw = owner.get();
    {
        std::lock_guard<std::mutex> lock(open.mutex);
        if (open.ended) {
            raw->sink->close();
            return refuse(nullptr, "open", kWaveBadDeviceId);
        }
        open.devices.emplace(raw, std::move(owner));
        *device = raw;  // before the thread: the open callback may already use the handle
        // Started under the registry's lock, so the exit stop cannot miss a starting thread.
        raw->thread.start([raw] { runDevice(*raw); });
    }
    return kWaveOk;
}

}  // namespace internal

uint32_t waveOutDeviceCount() {
    return 1;
}

uint32_t openWaveOut(WaveOutHandle* device, uint32_t deviceId, const WaveFormat* format,
                     WaveOutCallback callback, uintptr_t instance) {
    if (deviceId != kWaveMapper && deviceId != 0)
        return refuse(nullptr, "open", kWaveBadDeviceId);
    return internal::openWaveOutNamed(device, format, callback, instance, "");
}

uint32_t prepareWaveOutHeader(WaveOutHandle handle, WaveHeader* header) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "prepare", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    if (!header)
        return refuse(device, "prepare", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(device->mutex);
    setWaveHeaderFlags(*header, waveHeaderFlags(*header) | kWaveHeaderPrepared);
    return kWaveOk;
}

uint32_t unprepareWaveOutHeader(WaveOutHandle handle, WaveHeader* header) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "unprepare", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    if (!header)
        return refuse(device, "unprepare", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(device->mutex);
    if (waveHeaderFlags(*header) & kWaveHeaderInQueue)
        return refuse(device, "unprepare", kWaveStillPlaying);
    setWaveHeaderFlags(*header, waveHeaderFlags(*header) & ~kWaveHeaderPrepared);
    return kWaveOk;
}

uint32_t writeWaveOut(WaveOutHandle handle, WaveHeader* header) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "write", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    if (!header || (!header->data && header->length))
        return refuse(device, "write", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(device->mutex);
    if (!(waveHeaderFlags(*header) & kWaveHeaderPrepared))
        return refuse(device, "write", kWaveUnprepared);
    if (waveHeaderFlags(*header) & kWaveHeaderInQueue)
        return refuse(device, "write", kWaveStillPlaying);
    if (device->closing || device->ended)
        return refuse(device, "write", kWaveInvalidHandle);
    setWaveHeaderFlags(*header, (waveHeaderFlags(*header) & ~kWaveHeaderDone) | kWaveHeaderInQueue);
    uint32_t number = ++device->writes;
    device->queue.push_back({header, number});
    internal::logAudioEventf("%s write buffer=%u bytes=%u", device->name.c_str(), number,
                             header->length);
    device->wake.notify_all();
    return kWaveOk;
}

uint32_t pauseWaveOut(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "pause", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    std::lock_guard<std::mutex> lock(device->mutex);
    if (!device->paused) {
        device->paused = true;
        device->pausedAt = deviceElapsedMs();
        internal::logAudioEventf("%s pause", device->name.c_str());
    }
    return kWaveOk;
}

uint32_t restartWaveOut(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "restart", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    std::lock_guard<std::mutex> lock(device->mutex);
    if (device->paused) {
        double stood = deviceElapsedMs() - device->pausedAt;
        device->frontStart += stood;  // the paused time is not play time
        device->cursor += stood;
        device->paused = false;
        internal::logAudioEventf("%s restart", device->name.c_str());
        device->wake.notify_all();
    }
    return kWaveOk;
}

uint32_t resetWaveOut(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "reset", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    if (onDeviceThread(*device))
        return refuse(device, "reset", kWaveHandleBusy);
    std::unique_lock<std::mutex> lock(device->mutex);
    if (device->closing || device->ended)  // its thread is ending: nothing would serve the reset
        return refuse(device, "reset", kWaveInvalidHandle);
    uint64_t ticket = ++device->resetsAsked;
    device->wake.notify_all();
    device->resetServed.wait(lock, [&] { return device->resetsServed >= ticket || device->ended; });
    if (device->resetsServed < ticket)  // the process is ending: the device stopped first
        return refuse(device, "reset", kWaveInvalidHandle);
    internal::logAudioEventf("%s reset returned=%zu", device->name.c_str(),
                             device->lastResetReturned);
    return kWaveOk;
}

uint32_t closeWaveOut(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "close", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    if (onDeviceThread(*device))
        return refuse(device, "close", kWaveHandleBusy);
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (device->closing || device->stopAtExit)  // another thread is closing it
            return refuse(device, "close", kWaveInvalidHandle);
        if (!device->queue.empty())
            return refuse(device, "close", kWaveStillPlaying);
        device->closing = true;
    }
    device->thread.stop();
    device->sink->close();
    {
        OpenWaveOuts& open = openDevices();
        std::lock_guard<std::mutex> lock(open.mutex);
        open.devices.erase(device);
    }
    internal::logAudioEvent(device->name + " close");
    return kWaveOk;  // the last call holding the device frees it
}

int waveOutNumber(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    return owner ? owner->number : 0;
}

uint32_t setWaveOutVolume(WaveOutHandle handle, uint32_t volume) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "volume", kWaveInvalidHandle);
    WaveOutDevice* const device = owner.get();
    std::lock_guard<std::mutex> lock(device->mutex);
    device->sink->setVolume(volume);
    internal::logAudioEventf("%s volume=0x%08X", device->name.c_str(), volume);
    return kWaveOk;
}

uint32_t setWaveOutSettleTime(WaveOutHandle handle, uint32_t milliseconds) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return refuse(nullptr, "settle", kWaveInvalidHandle);
    std::lock_guard<std::mutex> lock(owner->mutex);
    owner->settleMs = milliseconds;
    return kWaveOk;
}

uint32_t waveOutSettleTime(WaveOutHandle handle) {
    const std::shared_ptr<WaveOutDevice> owner = findOpen(handle);
    if (!owner)
        return 0;
    std::lock_guard<std::mutex> lock(owner->mutex);
    return owner->settleMs;
}

uint32_t waveOutErrorText(uint32_t result, char16_t* text, uint32_t capacity) {
    if (!text || capacity == 0)
        return kWaveInvalidParameter;
    const char16_t* message;
    switch (result) {
        case kWaveOk:
            message = u"The operation completed successfully.";
            break;
        case kWaveBadDeviceId:
            message = u"The device identifier is out of range.";
            break;
        case kWaveInvalidHandle:
            message = u"The device handle is invalid.";
            break;
        case kWaveNotSupported:
            message = u"The function is not supported.";
            break;
        case kWaveInvalidParameter:
            message = u"An invalid parameter was passed.";
            break;
        case kWaveHandleBusy:
            message = u"The handle is being used by another thread.";
            break;
        case kWaveBadFormat:
            message = u"The audio format is not supported.";
            break;
        case kWaveStillPlaying:
            message = u"Buffers are still queued.";
            break;
        case kWaveUnprepared:
            message = u"The header is not prepared.";
            break;
        default:
            return kWaveInvalidParameter;
    }
    uint32_t i = 0;
    for (; message[i] && i + 1 < capacity; ++i)
        text[i] = message[i];
    text[i] = 0;
    return kWaveOk;
}

uint32_t waveOutMessage(uint32_t deviceId, uint32_t message, uintptr_t param1, uintptr_t param2) {
    if (message != kCodecRegisterMessage)
        return kWaveNotSupported;
    if (param1 >= g_codec.size())
        return kWaveInvalidParameter;
    uint16_t value = static_cast<uint16_t>(param2);
    {
        std::lock_guard<std::mutex> lock(g_codecMutex);
        if (g_codec[param1] != value)
            ++g_codecChanges[param1];
        g_codec[param1] = value;
    }
    internal::logCodecWrite(static_cast<uint32_t>(param1), value);
    return kWaveOk;
}

uint16_t codecRegister(uint32_t reg) {
    std::lock_guard<std::mutex> lock(g_codecMutex);
    return reg < g_codec.size() ? g_codec[reg] : 0;
}

uint32_t codecRegisterChanges(uint32_t reg) {
    std::lock_guard<std::mutex> lock(g_codecMutex);
    return reg < g_codecChanges.size() ? g_codecChanges[reg] : 0;
}

}  // namespace platform
