// The audio event log: "<device ms> <text>" lines kept in memory and, with a wav sink, written
// to DIR/audio-events.log. Which folder that is comes from the audio setting (audio_sink.cpp).

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/audio/audio_settings.h"
#include "platform/audio/audio_sink_internal.h"
#include "platform/base/clock.h"
#include "platform/logs/line_log_internal.h"
#include "platform/logs/line_ring_internal.h"

namespace platform {
namespace {

struct EventLog {
    std::mutex mutex;          // guards both below
    internal::LineRing lines;  // the in-memory log
    FILE* file = nullptr;      // DIR/audio-events.log with a wav sink
};

EventLog& eventLog() {
    // Never destroyed: device threads and late closes may still log while the process ends.
    static EventLog* log = new EventLog;
    return *log;
}

std::atomic<double> g_lastEventMs{-1e18};

// "<device ms> " and the text, to each destination. `sounding`: the line is of sound played or
// recorded, so the device is not quiet; a codec setting (the volume keeper writes one every
// 50 ms) is not.
void logAudioLine(const char* text, std::size_t length, bool sounding = true) {
    const double now = deviceElapsedMs();
    if (sounding)
        g_lastEventMs.store(now);
    char line[256];
    int stamp = std::snprintf(line, sizeof line, "%.0f ", std::floor(now));
    if (stamp < 0)
        stamp = 0;
    std::string longLine;  // only for a text that does not fit the stack line
    const char* whole = line;
    std::size_t size = static_cast<std::size_t>(stamp) + length;
    if (size < sizeof line) {
        std::memcpy(line + stamp, text, length);
    } else {
        longLine.assign(line, static_cast<std::size_t>(stamp)).append(text, length);
        whole = longLine.data();
    }
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.push(whole, size);
    if (log.file)
        internal::writeFlushedLine(log.file, whole, size);
}

}  // namespace

namespace internal {

double lastAudioEventMs() {
    return g_lastEventMs.load();
}

bool setAudioEventFile(const std::string& hostPath) {
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.file) {
        std::fclose(log.file);
        log.file = nullptr;
    }
    if (hostPath.empty())
        return true;
    log.file = std::fopen(hostPath.c_str(), "w");
    return log.file != nullptr;
}

void logAudioEvent(const std::string& text) {
    logAudioLine(text.data(), text.size());
}

void logCodecWrite(uint32_t reg, uint16_t value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "codec reg=%u value=%u", reg,
                                     static_cast<unsigned>(value));
    if (length > 0)
        logAudioLine(text, static_cast<std::size_t>(length), false);
}

void logAudioEventf(const char* format, ...) {
    char text[224];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof text) {
        logAudioLine(text, static_cast<std::size_t>(length));
        return;
    }
    std::string longText(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(&longText[0], longText.size(), format, args);
    va_end(args);
    longText.resize(static_cast<std::size_t>(length));
    logAudioLine(longText.data(), longText.size());
}

}  // namespace internal

void logAudioDeviceEvent(const char* device, const std::string& text) {
    std::string line = device ? device : "";
    line.append(1, ' ').append(text);
    logAudioLine(line.data(), line.size());
}

namespace sim {

std::vector<std::string> audioEvents() {
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.lines.lines();
}

void clearAudioEvents() {
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.clear();
}

}  // namespace sim

}  // namespace platform
