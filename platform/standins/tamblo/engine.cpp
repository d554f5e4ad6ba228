// The engine thread and its playback. Every playback operation runs on that thread (posted by
// the exports, or at once when a status callback makes the call), so callbacks come one at a
// time, in order, never with a lock held; the queries read what the thread last published.

#include "platform/standins/tamblo/engine.h"

#include <VStrings>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/files.h"

namespace tamblo {
namespace {

constexpr char kDeviceName[] = "tamblo";
// A buffer holds this much sound whatever the tempo: position news comes at most this far
// apart, and a fast tempo takes fewer, larger hand-overs to the device.
constexpr double kBufferMs = 150.0;

void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
void event(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::logAudioDeviceEvent(kDeviceName, text);
}

// Nothing of ours runs on the engine thread once the process ends.
struct ShutdownAtExit {
    ~ShutdownAtExit() { Engine::instance().shutdown(true); }
};

}  // namespace

Engine& Engine::instance() {
    // Destroyed with the library (or the process), after the guard has stopped its thread.
    static Engine engine;
    static ShutdownAtExit guard;
    return engine;
}

// ---- Threading

Engine::~Engine() {
    shutdown(true);
}

int Engine::call(std::function<int()> work) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_threadId == std::this_thread::get_id()) {
        lock.unlock();
        return work();
    }
    // A shutdown joining the old thread: a second thread now would be cleared with it.
    m_finished.wait(lock, [&] { return !m_stopping; });
    if (m_final && !m_thread.joinable()) {
        lock.unlock();
        return work();
    }
    if (!m_thread.joinable()) {
        m_quit = false;
        m_thread = std::thread([this] { run(); });
        m_threadId = m_thread.get_id();
    }
    Command command;
    command.work = std::move(work);
    m_commands.push_back(&command);
    m_wake.notify_all();
    m_finished.wait(lock, [&] { return command.done; });
    return command.result;
}

void Engine::shutdown(bool final) {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_final = m_final || final;
        if (!m_thread.joinable() || m_threadId == std::this_thread::get_id())
            return;
        m_quit = true;
        m_stopping = true;
        m_wake.notify_all();
        thread = std::move(m_thread);
    }
    thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadId = std::thread::id();
    m_quit = false;
    m_stopping = false;
    m_finished.notify_all();
}

void Engine::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_deviceNews || !m_commands.empty(); });
        if (!m_commands.empty()) {
            Command* command = m_commands.front();
            m_commands.pop_front();
            lock.unlock();
            const int result = command->work();
            lock.lock();
            command->result = result;
            command->done = true;
            m_finished.notify_all();
            continue;
        }
        if (m_quit)
            break;
        m_deviceNews = false;
        lock.unlock();
        pump();
        lock.lock();
    }
    lock.unlock();
    stopPlayback(false);
}

void Engine::onDevice(platform::WaveOutHandle, uint32_t message, uintptr_t instance,
                      uintptr_t param1, uintptr_t) {
    if (message != platform::kWaveOutDone)
        return;
    auto* engine = reinterpret_cast<Engine*>(instance);
    const auto* header = reinterpret_cast<const platform::WaveHeader*>(param1);
    const double now = platform::deviceElapsedMs();
    std::lock_guard<std::mutex> lock(engine->m_mutex);
    if (header && header->user < kSlots)
        engine->m_slots[header->user].doneAt = now;
    engine->m_deviceNews = true;
    engine->m_wake.notify_all();
}

// ---- Set-up and settings (any thread)

int Engine::initialize(const char* errorLog, const char16_t* tempName) {
    std::string log = errorLog ? errorLog : "";
    std::u16string temp = tempName && *tempName ? tempName : u"VTemp";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errorLog = log;
        m_tempName = temp;
    }
    event("initialize log=%s temp=%s", utf16ToUtf8(cp1250ToUtf16(log)).c_str(),
          utf16ToUtf8(temp).c_str());
    return 1;
}

void Engine::logError(const std::u16string& text) {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_errorLog;
    }
    if (path.empty())
        return;
    const platform::SystemTime now = platform::localTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    const std::string line = stamp + utf16ToUtf8(text) + "\r\n";
    if (!platform::appendToFile(cp1250ToUtf16(path).c_str(), line.data(),
                                static_cast<uint32_t>(line.size())))
        event("error log=%s write failed", utf16ToUtf8(cp1250ToUtf16(path)).c_str());
}

int Engine::setTempo(double factor) {
    if (!(factor > 0.0))
        return 0;
    factor = factor < kMinTempo ? kMinTempo : factor > kMaxTempo ? kMaxTempo : factor;
    m_tempo = factor;
    event("tempo factor=%.3f", factor);
    return 1;
}

int Engine::setGainDb(double dB) {
    if (dB != dB)  // NaN
        return 0;
    m_gainDb = dB;
    event("gain db=%.1f", dB);
    return 1;
}

int Engine::vtempFilePath(char16_t* dest, const char16_t* path) {
    std::u16string temp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        temp = m_tempName;
    }
    return tempFolderFilePath(dest, path, temp.c_str());
}

int32_t Engine::recordedDuration(const char16_t* path) {
    if (!path || !*path)
        return 0;
    const auto host = platform::resolveDevicePath(path);
    if (!host || !host->exists || host->isFolder)
        return 0;
    return recordedDurationMs(host->host);
}

// ---- Queries (any thread)

int Engine::isPlaying() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publishedPlaying ? 1 : 0;
}

int Engine::isProgressing() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publishedProgressing ? 1 : 0;
}

int32_t Engine::trackDuration() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publishedLoaded ? m_publishedDurationMs : 0;
}

int32_t Engine::trackTime() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_publishedRate <= 0)
        return 0;
    const int64_t sample = m_publishedPosition.sampleAt(platform::deviceElapsedMs());
    return static_cast<int32_t>((sample * 1000 + m_publishedRate / 2) / m_publishedRate);
}

int32_t Engine::trackNum() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publishedLoaded ? 1 : 0;
}

void Engine::publish() {
    const int32_t duration = m_source ? m_source->durationMs() : m_publishedDurationMs;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_publishedPlaying = m_device != nullptr;
    m_publishedProgressing = m_device != nullptr && !m_paused;
    m_publishedPosition = m_position;
    m_publishedRate = m_source ? m_source->rate() : 0;
    m_publishedDurationMs = duration;
    m_publishedLoaded = m_loaded;
}

int32_t Engine::playedMs() const {
    return m_source ? m_source->msOf(m_position.sampleAt(platform::deviceElapsedMs())) : 0;
}

int64_t Engine::Position::sampleAt(double nowMs) const {
    double played = (paused ? pausedAt : nowMs) - since;
    int64_t sample = doneSample;
    for (std::size_t i = 0; i < queued && played > 0; ++i) {
        if (played >= outMs[i] || outMs[i] <= 0) {
            sample = ends[i];
            played -= outMs[i];
        } else {
            sample +=
                static_cast<int64_t>(played / outMs[i] * static_cast<double>(ends[i] - sample));
            break;
        }
    }
    return sample;
}

void Engine::Position::push(int64_t end, double ms, double nowMs) {
    if (queued == 0)
        since = paused ? pausedAt : nowMs;  // the queue had run dry: it starts now
    if (queued < ends.size()) {
        ends[queued] = end;
        outMs[queued] = ms;
        ++queued;
    }
}

void Engine::Position::pop(double doneAtMs) {
    if (queued == 0)
        return;
    doneSample = ends[0];
    for (std::size_t i = 1; i < queued; ++i) {
        ends[i - 1] = ends[i];
        outMs[i - 1] = outMs[i];
    }
    --queued;
    since = doneAtMs;  // the next began as this one ended
}

// ---- Playback commands (posted to the engine thread)

int Engine::play(const char16_t* path, int32_t startMs, TmbStatusCallback callback) {
    if (!path || !*path)
        return 0;
    std::u16string file(path);
    return call([this, file, startMs, callback] { return playNow(file, startMs, callback); });
}

int Engine::playNow(const std::u16string& path, int32_t startMs, TmbStatusCallback callback) {
    const std::string shown = utf16ToUtf8(path);
    const auto host = platform::resolveDevicePath(path);
    if (!host || !host->exists || host->isFolder) {
        logError(u"tmb_play: cannot open " + path);
        return 0;
    }
    auto source = std::make_unique<Mp3Source>();
    std::string why;
    if (!source->open(host->host, why)) {
        logError(u"tmb_play: " + path + u": " + utf8ToUtf16(why));
        return 0;
    }
    stopPlayback(true);
    m_path = path;
    m_callback = callback;
    m_loaded = true;
    return startPlayback(std::move(source), startMs);
}

int Engine::startFrom(int32_t track, int32_t ms) {
    return call([this, track, ms] {
        if (track != 1 || !m_loaded)
            return 0;
        return playNow(m_path, ms, m_callback);
    });
}

int Engine::startPlayback(std::unique_ptr<Mp3Source> source, int32_t startMs) {
    const auto format = platform::WaveFormat::pcm(static_cast<uint32_t>(source->rate()),
                                                  static_cast<uint16_t>(source->channels()), 16);
    platform::WaveOutHandle device = nullptr;
    const uint32_t opened =
        platform::openWaveOut(&device, platform::kWaveMapper, &format, &Engine::onDevice,
                              reinterpret_cast<uintptr_t>(this));
    if (opened != platform::kWaveOk) {
        logError(utf8ToUtf16(
            "tmb_play: the audio output refused " + std::to_string(source->rate()) + " Hz, " +
            std::to_string(source->channels()) + " channels (" + std::to_string(opened) + ")"));
        publish();
        return 0;
    }
    event("play start=%d device=%d file=%s", startMs, platform::waveOutNumber(device),
          utf16ToUtf8(m_path).c_str());
    m_source = std::move(source);
    m_shaper =
        std::make_unique<AudioShaper>(static_cast<int>(m_source->rate()), m_source->channels());
    m_device = device;
    m_paused = false;
    jumpTo(m_source->samplesOf(startMs < 0 ? 0 : startMs));
    return 1;
}

// Moves the playback to `sample` (clamped to the file) and reports status 0 from there; a
// paused playback plays on.
void Engine::jumpTo(int64_t sample) {
    if (sample < 0)
        sample = 0;
    if (sample > m_source->lengthSamples())
        sample = m_source->lengthSamples();
    if (m_inFlight > 0) {
        platform::resetWaveOut(m_device);
        freeSlots();
    }
    if (m_paused) {
        platform::restartWaveOut(m_device);
        m_paused = false;
    }
    m_shaper->reset();
    m_eof = sample >= m_source->lengthSamples() || !m_source->seek(sample);
    m_decodedSample = sample;
    m_position = Position{};
    m_position.doneSample = sample;
    const uint64_t generation = ++m_generation;
    publish();
    emit(0, playedMs());
    if (generation != m_generation)
        return;  // the callback moved on
    fill();
    if (m_eof && m_inFlight == 0)
        finish();
}

int Engine::stop() {
    return call([this] {
        if (!m_device)
            return 0;
        event("stop");
        return stopPlayback(true) ? 1 : 0;
    });
}

int Engine::release() {
    return call([this] {
        event("release");
        stopPlayback(true);
        m_loaded = false;
        m_path.clear();
        m_callback = nullptr;
        m_source.reset();
        publish();
        return 1;
    });
}

int Engine::pause() {
    return call([this] { return pauseNow(); });
}

int Engine::resume() {
    return call([this] { return resumeNow(); });
}

int Engine::pauseResume() {
    return call([this] { return m_paused ? resumeNow() : pauseNow(); });
}

int Engine::pauseNow() {
    if (!m_device)
        return 0;
    if (!m_paused) {
        platform::pauseWaveOut(m_device);
        m_paused = true;
        m_position.paused = true;
        m_position.pausedAt = platform::deviceElapsedMs();
        event("pause");
        publish();
    }
    return 1;
}

int Engine::resumeNow() {
    if (!m_device)
        return 0;
    if (m_paused) {
        platform::restartWaveOut(m_device);
        m_paused = false;
        m_position.since += platform::deviceElapsedMs() - m_position.pausedAt;
        m_position.paused = false;
        event("resume");
        publish();
        fill();
    }
    return 1;
}

int Engine::replay() {
    return call([this] {
        if (!m_device)
            return 0;
        event("replay");
        jumpTo(0);
        return 1;
    });
}

int Engine::rewind(int32_t deltaMs) {
    return call([this, deltaMs] {
        if (!m_device)
            return 0;
        event("rewind ms=%+d", deltaMs);
        const int64_t target = static_cast<int64_t>(playedMs()) + deltaMs;
        if (deltaMs > 0 && target >= m_source->durationMs()) {
            platform::resetWaveOut(m_device);
            freeSlots();
            finish();
            return 1;
        }
        jumpTo(m_source->samplesOf(static_cast<int32_t>(target < 0 ? 0 : target)));
        return 1;
    });
}

// ---- The playback on the engine thread

void Engine::emit(int32_t status, int32_t valueMs) {
    if (status != 2)
        event("status code=%d value=%d", status, valueMs);
    if (m_callback)
        m_callback(status, 0, valueMs);
}

void Engine::freeSlots() {
    for (Slot& slot : m_slots) {
        if (slot.inFlight) {
            platform::unprepareWaveOutHeader(m_device, &slot.header);
            slot.inFlight = false;
        }
    }
    m_inFlight = 0;
}

void Engine::closeDevice() {
    if (!m_device)
        return;
    // The time stands where the sound stopped.
    const int64_t stoppedAt = m_position.sampleAt(platform::deviceElapsedMs());
    m_position = Position{};
    m_position.doneSample = stoppedAt;
    if (m_inFlight > 0) {
        platform::resetWaveOut(m_device);
        freeSlots();
    }
    platform::closeWaveOut(m_device);
    m_device = nullptr;
    m_paused = false;
}

bool Engine::stopPlayback(bool report) {
    if (!m_device)
        return false;
    const int32_t at = playedMs();
    closeDevice();
    ++m_generation;
    publish();
    if (report)
        emit(1, at);
    return true;
}

// The natural end (or a jump past it): what was queued has played.
void Engine::finish() {
    const int32_t at = m_source->durationMs();
    m_position = Position{};
    m_position.doneSample = m_source->lengthSamples();
    closeDevice();
    ++m_generation;
    publish();
    emit(1, at);
}

void Engine::pump() {
    if (!m_device)
        return;
    if (!collectDone())
        return;
    fill();
    if (m_eof && m_inFlight == 0)
        finish();
}

bool Engine::collectDone() {
    for (;;) {
        Slot* oldest = nullptr;
        for (Slot& slot : m_slots) {
            if (slot.inFlight && (!oldest || slot.order < oldest->order))
                oldest = &slot;
        }
        if (!oldest || !platform::waveHeaderDone(oldest->header))
            return true;
        platform::unprepareWaveOutHeader(m_device, &oldest->header);
        oldest->inFlight = false;
        --m_inFlight;
        double doneAt = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            doneAt = oldest->doneAt;
        }
        m_position.pop(doneAt);
        publish();
        if (m_paused)
            continue;  // played just before the pause: no news while paused
        const uint64_t generation = m_generation;
        emit(2, m_source->msOf(m_position.doneSample));
        if (generation != m_generation)
            return false;
    }
}

void Engine::fill() {
    const std::size_t chunk = static_cast<std::size_t>(
        std::max(1.0, m_source->rate() * kBufferMs / 1000.0 * m_tempo.load()));
    const int channels = m_source->channels();
    while (m_device && !m_paused && !m_eof) {
        Slot* free = nullptr;
        for (Slot& slot : m_slots) {
            if (!slot.inFlight) {
                free = &slot;
                break;
            }
        }
        if (!free)
            return;
        m_decoded.resize(chunk * channels);
        std::size_t frames = m_source->read(m_decoded.data(), chunk);
        const int64_t left = m_source->lengthSamples() - m_decodedSample;
        if (static_cast<int64_t>(frames) > left)
            frames = static_cast<std::size_t>(left < 0 ? 0 : left);
        m_decodedSample += static_cast<int64_t>(frames);
        m_eof = frames < chunk || m_decodedSample >= m_source->lengthSamples();
        free->pcm.clear();
        m_shaper->process(m_decoded.data(), frames, m_eof, m_tempo.load(), m_gainDb.load(),
                          free->pcm);
        if (free->pcm.empty())
            continue;
        free->endSample = m_decodedSample;
        free->header = platform::WaveHeader{};
        free->header.user = static_cast<uintptr_t>(free - m_slots.data());
        free->header.data = reinterpret_cast<char*>(free->pcm.data());
        free->header.length = static_cast<uint32_t>(free->pcm.size() * sizeof(int16_t));
        if (platform::prepareWaveOutHeader(m_device, &free->header) != platform::kWaveOk ||
            platform::writeWaveOut(m_device, &free->header) != platform::kWaveOk) {
            logError(u"tmb_play: the audio output took no buffer");
            m_eof = true;
            return;
        }
        free->inFlight = true;
        free->order = ++m_order;
        free->outMs = 1000.0 * free->pcm.size() / channels / m_source->rate();
        ++m_inFlight;
        m_position.push(free->endSample, free->outMs, platform::deviceElapsedMs());
    }
}

}  // namespace tamblo
