// Device clock over the host's steady clock: elapsed device time is host time times the scale
// (or a manual count), ticks and calendar time are offsets from it.

#include "platform/base/clock.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/base/calendar_internal.h"
#include "platform/base/clock_stepper.h"
#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

constexpr int64_t kUnixEpochAsFileTimeMs = 11644473600000LL;  // 1601-01-01 to 1970-01-01

std::atomic<uint64_t> g_manualWaitsBegun{0};

struct ClockState {
    std::mutex mutex;
    std::condition_variable advanced;  // manual mode: notified by advanceClock
    double scale = 1.0;                // device ms per host ms
    bool manual = false;
    bool stepped = false;  // moved only by the stepper, once every thread sleeps
    Steady::time_point base = Steady::now();
    double elapsedAtBase = 0;      // device ms elapsed at `base` (or frozen in manual mode)
    uint32_t tickStart = 0;        // ticks when elapsed was 0
    int64_t utcAtZeroMs = 0;       // device UTC (Unix ms) when elapsed was 0
    int64_t fileTimeOffsetMs = 0;  // device minus host UTC, taken when the time was set
};

ClockState& state() {
    static ClockState s;
    return s;
}

// All below run with the state's mutex held.
double elapsedMs(const ClockState& s) {
    if (s.manual || s.stepped)
        return s.elapsedAtBase;
    std::chrono::duration<double, std::milli> host = Steady::now() - s.base;
    return s.elapsedAtBase + host.count() * s.scale;
}

void rebase(ClockState& s) {
    s.elapsedAtBase = elapsedMs(s);
    s.base = Steady::now();
}

// The stepped clock starts from zero elapsed: the milliseconds the host took to get here would
// otherwise shift every later device time by a fraction that differs from run to run. The
// calendar goes on where it was.
void startStepping(ClockState& s) {
    s.utcAtZeroMs += static_cast<int64_t>(std::floor(s.elapsedAtBase));
    s.elapsedAtBase = 0;
}

int64_t hostUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

using internal::civilFromDays;
using internal::daysFromCivil;

bool validCalendar(const SystemTime& t) {
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    return t.day <= internal::daysInMonth(t.year, t.month) && t.hour < 24 && t.minute < 60 &&
           t.second < 60 && t.milliseconds < 1000;
}

int64_t unixMsOf(const SystemTime& t) {
    int64_t days = daysFromCivil(t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.milliseconds;
}

SystemTime fromUnixMs(int64_t ms) {
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    int64_t rest = ms - days * 86400000;
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    SystemTime t{};
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(m);
    t.day = static_cast<uint16_t>(d);
    t.dayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.hour = static_cast<uint16_t>(rest / 3600000);
    t.minute = static_cast<uint16_t>(rest / 60000 % 60);
    t.second = static_cast<uint16_t>(rest / 1000 % 60);
    t.milliseconds = static_cast<uint16_t>(rest % 1000);
    return t;
}

// Host time-zone offset (seconds east of UTC) in force at a UTC instant.
int64_t zoneOffsetAt(int64_t unixSeconds) {
    time_t when = static_cast<time_t>(unixSeconds);
    struct tm local {};
    if (!localtime_r(&when, &local))
        return 0;
    return local.tm_gmtoff;
}

// Converts a local calendar time to UTC ms with the host zone (as mktime would, DST included).
int64_t localToUtcMs(const SystemTime& t) {
    int64_t asIfUtc = unixMsOf(t);
    int64_t guess = asIfUtc / 1000;
    int64_t offset = zoneOffsetAt(guess - zoneOffsetAt(guess));
    return asIfUtc - offset * 1000;
}

int64_t deviceUtcMs() {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.utcAtZeroMs + static_cast<int64_t>(std::floor(elapsedMs(s)));
}

void setDeviceUtcMs(int64_t utcMs) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.utcAtZeroMs = utcMs - static_cast<int64_t>(std::floor(elapsedMs(s)));
    s.fileTimeOffsetMs = utcMs - hostUtcMs();
}

}  // namespace

namespace internal {

void noteManualWait() {
    ++g_manualWaitsBegun;
}

void stepClockTo(double deviceMs) {
    // Sleepers are woken one at a time by the stepper, not all here.
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.stepped && deviceMs > s.elapsedAtBase)
        s.elapsedAtBase = deviceMs;
}

void clockConfigure(double timeScale, bool stepped, const std::optional<SystemTime>& localStart) {
    // One reading of the host clock: without a start of its own the device runs on host time
    // and file times are the host's exactly, not a millisecond (and so a second) early.
    const int64_t hostNow = hostUtcMs();
    const int64_t startUtc = localStart ? localToUtcMs(*localStart) : hostNow;
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    rebase(s);
    s.scale = timeScale;
    s.stepped = stepped;
    s.utcAtZeroMs = startUtc - static_cast<int64_t>(std::floor(s.elapsedAtBase));
    s.fileTimeOffsetMs = startUtc - hostNow;
    if (stepped)
        startStepping(s);
    if (stepped)
        startClockStepper();
}

std::optional<SystemTime> parseClockText(const std::string& text) {
    int y, mo, d, h, mi, se;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return std::nullopt;
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || se < 0 || se > 59)
        return std::nullopt;
    SystemTime t{};
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(mo);
    t.day = static_cast<uint16_t>(d);
    t.hour = static_cast<uint16_t>(h);
    t.minute = static_cast<uint16_t>(mi);
    t.second = static_cast<uint16_t>(se);
    if (!validCalendar(t))
        return std::nullopt;
    return t;
}

bool isSteppedScale(const std::string& text) {
    return text == "step";
}

std::optional<double> parseTimeScale(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !(value > 0) || value > 1e6)
        return std::nullopt;
    return value;
}

}  // namespace internal

uint32_t tickCount() {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.tickStart + static_cast<uint32_t>(static_cast<uint64_t>(elapsedMs(s)));
}

void sleep(uint32_t ms) {
    ensureConfigured();
    ClockState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.stepped) {
        if (ms == 0)
            return;
        const double until = elapsedMs(s) + ms;
        internal::StepDeadline registered(until, &s.advanced);
        while (s.stepped && !registered.ended())
            s.advanced.wait_for(lock, std::chrono::milliseconds(internal::stepRecheckHostMs()));
        if (s.stepped)
            return;
        // Switched to running time while asleep: sleep out the rest normally.
        double rest = until - elapsedMs(s);
        if (rest <= 0)
            return;
        ms = static_cast<uint32_t>(rest);
    }
    if (s.manual) {
        internal::noteManualWait();
        double until = elapsedMs(s) + ms;
        s.advanced.wait(lock, [&] { return !s.manual || elapsedMs(s) >= until; });
        if (s.manual)
            return;
        // Switched back to running time while asleep: sleep out the rest normally.
        double rest = until - elapsedMs(s);
        if (rest <= 0)
            return;
        ms = static_cast<uint32_t>(rest);
    }
    double scale = s.scale;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / scale));
}

std::chrono::nanoseconds hostDuration(uint32_t ms) {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::chrono::nanoseconds(static_cast<int64_t>(ms * 1e6 / s.scale));
}

double deviceElapsedMs() {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return elapsedMs(s);
}

bool manualClock() {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.manual;
}

bool steppedClock() {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stepped;
}

SystemTime systemTime() {
    ensureConfigured();
    return fromUnixMs(deviceUtcMs());
}

SystemTime localTime() {
    ensureConfigured();
    int64_t utc = deviceUtcMs();
    int64_t offset = zoneOffsetAt(utc >= 0 ? utc / 1000 : -((-utc + 999) / 1000));
    return fromUnixMs(utc + offset * 1000);
}

namespace {
bool setDeviceCalendar(const SystemTime& time, bool local) {
    ensureConfigured();
    if (!validCalendar(time)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    setDeviceUtcMs(local ? localToUtcMs(time) : unixMsOf(time));
    return true;
}
}  // namespace

bool setSystemTime(const SystemTime& time) {
    return setDeviceCalendar(time, false);
}

bool setLocalTime(const SystemTime& time) {
    return setDeviceCalendar(time, true);
}

bool systemTimeToFileTime(const SystemTime& time, FileTime& out) {
    if (!validCalendar(time)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    out = static_cast<FileTime>(unixMsOf(time) + kUnixEpochAsFileTimeMs) * 10000;
    return true;
}

bool fileTimeToSystemTime(FileTime time, SystemTime& out) {
    // The calendar ends with year 30827; larger stamps are refused as by the device.
    if (time >= 0x8000000000000000ULL) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    out = fromUnixMs(static_cast<int64_t>(time / 10000) - kUnixEpochAsFileTimeMs);
    return true;
}

FileTime deviceFileTime(int64_t hostSeconds, int64_t hostNanoseconds) {
    // A fixed offset, so one host time always gives one stamp.
    int64_t offsetMs;
    {
        ClockState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        offsetMs = s.fileTimeOffsetMs;
    }
    int64_t hostMs = hostSeconds * 1000 + hostNanoseconds / 1000000;
    int64_t ms = hostMs + offsetMs + kUnixEpochAsFileTimeMs;
    if (ms < 0)
        return 0;
    return static_cast<FileTime>(ms) * 10000 + static_cast<FileTime>(hostNanoseconds / 100 % 10000);
}

namespace sim {

void setTimeScale(double scale) {
    ensureConfigured();
    if (!(scale > 0))
        return;
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        rebase(s);
        s.scale = scale;
        if (!s.stepped)
            return;
        s.stepped = false;
    }
    s.advanced.notify_all();
    internal::stopClockStepper();
}

void setSteppedClock(bool stepped) {
    ensureConfigured();
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stepped == stepped || s.manual)
            return;
        rebase(s);
        s.stepped = stepped;
        if (stepped)
            startStepping(s);
    }
    s.advanced.notify_all();
    if (stepped)
        internal::startClockStepper();
    else
        internal::stopClockStepper();
}

double timeScale() {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.scale;
}

void setTickCount(uint32_t ticks) {
    ensureConfigured();
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tickStart = ticks - static_cast<uint32_t>(static_cast<uint64_t>(elapsedMs(s)));
}

void setManualClock(bool manual) {
    ensureConfigured();
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.manual == manual)
            return;
        rebase(s);
        // Whole milliseconds from here on: a sleeper's end (now + ms) must equal the sum of the
        // advances exactly, which fractional doubles would miss by a rounding step.
        if (manual)
            s.elapsedAtBase = std::floor(s.elapsedAtBase);
        s.manual = manual;
    }
    s.advanced.notify_all();
}

uint64_t manualWaitsBegun() {
    return g_manualWaitsBegun.load();
}

void advanceClock(uint32_t ms) {
    ensureConfigured();
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.manual)
            return;
        s.elapsedAtBase += ms;
    }
    s.advanced.notify_all();
}

}  // namespace sim

}  // namespace platform
