// The wave-in device over a recording source (a 16-bit mono PCM WAV read whole): each open device
// owns a thread that fills the queued buffers at the clock's pace and makes every callback.
// What is done with the recording (filters, files) is the recorder's.

#include "platform/audio/wave_in.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/audio_sink_internal.h"
#include "platform/audio/open_devices_internal.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "platform/storage/host_files_internal.h"
#include "platform/base/settings.h"
#include "platform/audio/wav_file.h"

namespace platform {
namespace {

struct Source {
    WaveFormat format;
    std::string samples;  // the data chunk, whole samples only
};

}  // namespace

struct WaveInDevice {
    struct Queued {
        WaveHeader* header;
        uint32_t number;  // add count on this device, for the event log
    };
    struct Delivery {
        uint32_t message;
        WaveHeader* header;
    };

    WaveInDevice(std::string name, std::shared_ptr<const Source> source, WaveInCallback callback,
                 uintptr_t instance)
        : name(std::move(name)),
          source(std::move(source)),
          callback(callback),
          instance(instance),
          thread(this->name, mutex, wake) {}
    WaveInDevice(const WaveInDevice&) = delete;
    WaveInDevice& operator=(const WaveInDevice&) = delete;

    const std::string name;
    const std::shared_ptr<const Source> source;  // kept while open, whatever the setting does
    const WaveInCallback callback;
    const uintptr_t instance;

    std::mutex mutex;                   // guards everything below
    std::condition_variable wake;       // work for the device thread
    std::condition_variable delivered;  // the device thread made a callback
    std::deque<Queued> queue;           // written by callers and the device thread
    std::deque<Delivery> deliveries;    // callbacks still to make, in order
    uint64_t deliveriesAsked = 0;       // counted by whoever queues a delivery
    uint64_t deliveriesMade = 0;        // counted by the device thread
    uint32_t adds = 0;
    std::size_t sourceAt = 0;  // the next source byte to record: the recording never skips
    bool started = false;
    double frontStart = 0;    // device ms when the front buffer began to fill (while started)
    uint64_t changes = 0;     // bumped by every call that moves the filling
    bool closing = false;     // close asked: the owed callbacks, the closed one last, then the end
    bool stopAtExit = false;  // the process end stops it: a close is refused
    bool ended = false;       // the thread left its loop: nobody makes the owed callbacks

    DeviceThread thread;  // started last in open; stopped and joined by close or at exit
};

namespace {

// Everything process-wide, behind the registry's one mutex.
struct WaveInState : internal::OpenDevices<WaveInDevice> {
    void stopAtExit() { stopAll(); }

    std::shared_ptr<const Source> source;  // set by setAudioInput
    int opens = 0;                         // names wavein<n>
};

WaveInState& state() {
    return internal::openDevicesOf<WaveInState>();
}

std::shared_ptr<WaveInDevice> find(WaveInDevice* device) {
    return state().find(device);
}

uint32_t refuse(const WaveInDevice* device, const char* call, uint32_t result) {
    std::string name = device ? device->name : std::string("wavein");
    internal::logAudioEvent(name + " error " + call + " result=" + std::to_string(result));
    return result;
}

bool onDeviceThread(const WaveInDevice& d) {
    return d.thread.onThread();
}

double durationMs(const WaveInDevice& d, uint32_t bytes) {
    return 1000.0 * bytes / d.source->format.averageBytesPerSecond;
}

uint32_t room(const WaveInDevice& d, const WaveHeader& header) {
    return header.length - header.length % d.source->format.blockAlign;
}

// Lock held. Fills the front buffer with `bytes` (at most its room) from the source, silence
// after its end, marks it done and queues its callback. The next one fills from `nextStart`.
void completeFront(WaveInDevice& d, std::size_t bytes, double nextStart) {
    WaveInDevice::Queued front = d.queue.front();
    d.queue.pop_front();
    WaveHeader& h = *front.header;
    bytes = std::min<std::size_t>(bytes, room(d, h));
    const std::string& samples = d.source->samples;
    std::size_t fromSource = std::min(bytes, samples.size() - d.sourceAt);
    std::memcpy(h.data, samples.data() + d.sourceAt, fromSource);
    std::memset(h.data + fromSource, 0, bytes - fromSource);
    d.sourceAt += fromSource;
    h.bytesRecorded = static_cast<uint32_t>(bytes);
    setWaveHeaderFlags(h, (waveHeaderFlags(h) & ~kWaveHeaderInQueue) | kWaveHeaderDone);
    internal::logAudioEvent(d.name + " done buffer=" + std::to_string(front.number) +
                            " bytes=" + std::to_string(bytes));
    d.deliveries.push_back({kWaveInData, &h});
    ++d.deliveriesAsked;
    d.frontStart = nextStart;
}

// Lock held, started with nothing queued: the source ran on without a buffer to take it. Those
// samples are gone, as on a device whose driver had nowhere to put them; the next buffer starts
// where the clock is now, and the event log says how much was lost.
void loseUnbuffered(WaveInDevice& d, double now) {
    const WaveFormat& format = d.source->format;
    double bytes = (now - d.frontStart) * format.averageBytesPerSecond / 1000.0;
    std::size_t whole = bytes > 0 ? static_cast<std::size_t>(bytes + 1e-6) : 0;
    whole -= whole % format.blockAlign;
    if (whole == 0)
        return;
    d.sourceAt += std::min(whole, d.source->samples.size() - d.sourceAt);
    d.frontStart += durationMs(d, static_cast<uint32_t>(whole));
    internal::logAudioEvent(d.name + " overrun bytes=" + std::to_string(whole));
}

// Lock held on entry and exit. Callers other than the device thread return once their
// callbacks were made, as the device's callers expect of stop, reset and close.
void awaitDeliveries(WaveInDevice& d, std::unique_lock<std::mutex>& lock) {
    d.wake.notify_all();
    if (onDeviceThread(d))
        return;
    uint64_t target = d.deliveriesAsked;
    d.delivered.wait(lock, [&] { return d.deliveriesMade >= target || d.ended; });
}

// Stop and reset: the buffer being filled keeps what the elapsed time gave it.
void returnAll(WaveInDevice& d, std::unique_lock<std::mutex>& lock, const char* event) {
    double now = deviceElapsedMs();
    if (d.started && d.queue.empty())
        loseUnbuffered(d, now);
    if (d.started && !d.queue.empty()) {
        // The clock is a sum of doubles: a whole sample must not come out a hair short.
        double bytes = (now - d.frontStart) * d.source->format.averageBytesPerSecond / 1000.0;
        std::size_t whole = bytes > 0 ? static_cast<std::size_t>(bytes + 1e-6) : 0;
        completeFront(d, whole - whole % d.source->format.blockAlign, now);
    }
    while (!d.queue.empty())
        completeFront(d, 0, now);
    d.started = false;
    ++d.changes;
    internal::logAudioEvent(d.name + " " + event);
    awaitDeliveries(d, lock);
}

// Stop and reset differ only in what the event log says: the source is not rewound by either.
uint32_t returnQueued(WaveInDevice* device, const char* call) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, call, kWaveInvalidHandle);
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->closing || d->ended)
        return refuse(d.get(), call, kWaveInvalidHandle);
    returnAll(*d, lock, call);
    return kWaveOk;
}

// Ends on its owner's stop once the owed callbacks are made: after a close the closed one last;
// as the process ends once every queued buffer came back as a stop returns it (so no recorder
// waits for them forever), without a closed callback (nobody closed it).
void runDevice(WaveInDevice& d) {
    std::unique_lock<std::mutex> lock(d.mutex);
    for (;;) {
        if (d.thread.stopRequested()) {
            if (!d.queue.empty()) {
                returnAll(d, lock, "stop");
                continue;
            }
            if (d.deliveries.empty())
                break;
        }
        if (!d.deliveries.empty()) {
            WaveInDevice::Delivery next = d.deliveries.front();
            d.deliveries.pop_front();
            lock.unlock();
            if (d.callback)
                d.callback(&d, next.message, d.instance, reinterpret_cast<uintptr_t>(next.header),
                           0);
            lock.lock();
            ++d.deliveriesMade;
            d.delivered.notify_all();
            continue;
        }
        if (!d.started || d.queue.empty()) {
            d.wake.wait(lock);
            continue;
        }
        const double end = d.frontStart + durationMs(d, room(d, *d.queue.front().header));
        double left = end - deviceElapsedMs();
        if (left > 0) {
            const uint64_t seen = d.changes;
            waitForDevice(d.wake, lock, static_cast<uint32_t>(std::ceil(left)), [&] {
                return d.changes != seen || d.thread.stopRequested() || deviceElapsedMs() >= end;
            });
            continue;
        }
        completeFront(d, d.queue.front().header->length, end);  // the next one follows on: no drift
    }
    d.ended = true;
    d.delivered.notify_all();
}

}  // namespace

uint32_t waveInDeviceCount() {
    WaveInState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.source ? 1 : 0;
}

bool waveInSourceFormat(WaveFormat& format) {
    WaveInState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.source)
        return false;
    format = s.source->format;
    return true;
}

uint32_t openWaveIn(WaveInHandle* device, uint32_t deviceId, const WaveFormat* format,
                    WaveInCallback callback, uintptr_t instance) {
    if (!device || !format)
        return refuse(nullptr, "open", kWaveInvalidParameter);
    *device = nullptr;
    WaveInState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if ((deviceId != 0 && deviceId != kWaveMapper) || !s.source || s.ended) {
        lock.unlock();
        return refuse(nullptr, "open", kWaveBadDeviceId);
    }
    const WaveFormat& own = s.source->format;
    if (format->formatTag != own.formatTag || format->channels != own.channels ||
        format->samplesPerSecond != own.samplesPerSecond ||
        format->bitsPerSample != own.bitsPerSample) {
        lock.unlock();
        return refuse(nullptr, "open", kWaveBadFormat);
    }
    auto opened = std::make_shared<WaveInDevice>("wavein" + std::to_string(++s.opens), s.source,
                                                 callback, instance);
    internal::logAudioEvent(opened->name + " open rate=" + std::to_string(own.samplesPerSecond) +
                            " bits=16 channels=1");
    opened->deliveries.push_back({kWaveInOpened, nullptr});  // no thread yet: nobody else looks
    ++opened->deliveriesAsked;
    WaveInDevice* raw = opened.get();
    s.devices[raw] = std::move(opened);
    *device = raw;  // before the thread: the open callback may already use the handle
    // Started under the registry's lock, so the exit stop cannot miss a starting thread.
    raw->thread.start([raw] { runDevice(*raw); });
    return kWaveOk;
}

uint32_t prepareWaveInHeader(WaveInHandle device, WaveHeader* header) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, "prepare", kWaveInvalidHandle);
    if (!header)
        return refuse(d.get(), "prepare", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(d->mutex);
    setWaveHeaderFlags(*header, waveHeaderFlags(*header) | kWaveHeaderPrepared);
    return kWaveOk;
}

uint32_t unprepareWaveInHeader(WaveInHandle device, WaveHeader* header) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, "unprepare", kWaveInvalidHandle);
    if (!header)
        return refuse(d.get(), "unprepare", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(d->mutex);
    if (waveHeaderFlags(*header) & kWaveHeaderInQueue)
        return refuse(d.get(), "unprepare", kWaveStillPlaying);
    setWaveHeaderFlags(*header, waveHeaderFlags(*header) & ~kWaveHeaderPrepared);
    return kWaveOk;
}

uint32_t addWaveInBuffer(WaveInHandle device, WaveHeader* header) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, "add", kWaveInvalidHandle);
    if (!header || !header->data || room(*d, *header) == 0)
        return refuse(d.get(), "add", kWaveInvalidParameter);
    std::lock_guard<std::mutex> lock(d->mutex);
    const uint32_t flags = waveHeaderFlags(*header);
    if (!(flags & kWaveHeaderPrepared))
        return refuse(d.get(), "add", kWaveUnprepared);
    if (flags & kWaveHeaderInQueue)
        return refuse(d.get(), "add", kWaveStillPlaying);
    if (d->closing)
        return refuse(d.get(), "add", kWaveInvalidHandle);
    header->bytesRecorded = 0;
    setWaveHeaderFlags(*header, (flags & ~kWaveHeaderDone) | kWaveHeaderInQueue);
    uint32_t number = ++d->adds;
    if (d->started && d->queue.empty())
        loseUnbuffered(*d, deviceElapsedMs());  // a recorder late with its buffer loses samples
    internal::logAudioEvent(d->name + " add buffer=" + std::to_string(number));
    d->queue.push_back({header, number});
    ++d->changes;
    d->wake.notify_all();
    return kWaveOk;
}

uint32_t startWaveIn(WaveInHandle device) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, "start", kWaveInvalidHandle);
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->closing)
        return refuse(d.get(), "start", kWaveInvalidHandle);
    if (!d->started) {
        d->started = true;
        d->frontStart = deviceElapsedMs();
        ++d->changes;
        internal::logAudioEvent(d->name + " start");
        d->wake.notify_all();
    }
    return kWaveOk;
}

uint32_t stopWaveIn(WaveInHandle device) {
    return returnQueued(device, "stop");
}

uint32_t resetWaveIn(WaveInHandle device) {
    return returnQueued(device, "reset");
}

uint32_t closeWaveIn(WaveInHandle device) {
    auto d = find(device);
    if (!d)
        return refuse(nullptr, "close", kWaveInvalidHandle);
    if (onDeviceThread(*d))
        return refuse(d.get(), "close", kWaveHandleBusy);
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (!d->queue.empty()) {
            lock.unlock();
            return refuse(d.get(), "close", kWaveStillPlaying);
        }
        if (d->closing || d->stopAtExit)  // another thread is closing it
            return refuse(d.get(), "close", kWaveInvalidHandle);
        d->closing = true;
        d->deliveries.push_back({kWaveInClosed, nullptr});
        ++d->deliveriesAsked;
    }
    d->thread.stop();  // it makes the callbacks still owed, the closed one last
    {
        WaveInState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.devices.erase(d.get());
    }
    internal::logAudioEvent(d->name + " close");
    return kWaveOk;
}

namespace sim {

namespace {

// Why the bytes cannot be a recording source (empty when they can); `contents` then holds them.
std::string sourceProblem(const std::string& bytes, WavContents& contents) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "not a RIFF/WAVE file";
    if (!parseWav(bytes, contents)) {
        // A format chunk read before the refusal left its tag: the default is PCM.
        const uint16_t tag = contents.format.formatTag;
        if (tag != kWaveFormatPcm)
            return "format tag " + std::to_string(tag) + ", not PCM";
        return "no PCM format and data chunks";
    }
    const WaveFormat& format = contents.format;
    if (format.channels != 1)
        return std::to_string(format.channels) + " channels; wave-in records mono";
    if (format.bitsPerSample != 16)
        return std::to_string(format.bitsPerSample) + "-bit samples; wave-in records 16-bit";
    if (format.samplesPerSecond == 0)
        return "a rate of 0 Hz";
    return "";
}

}  // namespace

bool setAudioInput(const std::string& hostPath) {
    std::string reason;
    return setAudioInput(hostPath, reason);
}

bool setAudioInput(const std::string& hostPath, std::string& reason) {
    ensureConfigured();
    reason.clear();
    std::shared_ptr<Source> source;
    if (!hostPath.empty()) {
        std::string bytes;
        WavContents contents;
        if (!internal::readHostFile(hostPath, bytes))
            reason = "cannot read it";
        else
            reason = sourceProblem(bytes, contents);
        if (reason.empty()) {
            source = std::make_shared<Source>();
            // Pacing trusts the rate, not the header's byte rate or block size.
            source->format = WaveFormat::pcm(contents.format.samplesPerSecond, 1, 16);
            source->samples =
                bytes.substr(contents.dataOffset, contents.dataBytes & ~std::size_t{1});
        } else {
            internal::logAudioEvent("wavein source unusable " + hostPath);
        }
    }
    WaveInState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = source;
    return source || hostPath.empty();
}

}  // namespace sim

}  // namespace platform
