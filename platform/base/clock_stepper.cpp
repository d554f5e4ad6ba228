// The stepper asks the kernel whether the process is idle rather than counting threads itself:
// every thread the process runs (the device's, the libraries', the sanitizers') is seen, and
// every kind of wait (a condition, a mutex, a poll, a join) looks the same. A thread asleep in
// two readings with no switch between them slept through both, so one instant after the first
// reading every thread slept at once: nothing but the clock can wake the process then.

#include "platform/base/clock_stepper.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/device_thread.h"

namespace platform::internal {
namespace {

using Steady = std::chrono::steady_clock;

// Host time the clock stands still after outside activity: a peer's answer takes about a
// scheduling round on a busy host.
constexpr auto kOutsideGrace = std::chrono::milliseconds(100);

std::atomic<int64_t> g_lastOutsideNs{INT64_MIN / 2};
std::atomic<int> g_outsideWaits{0};
std::atomic<int> g_recheckHostMs{200};

struct Registry {
    std::mutex mutex;
    uint64_t nextOrder = 0;
    std::map<std::pair<double, uint64_t>, StepDeadline*> waits;  // by end, then by start
    // The wait last ended, until its waiter has let go of its registration. Its wake can be
    // lost (the waiter looks at `ended` under its own lock, which the stepper does not hold).
    StepDeadline* endedUnseen = nullptr;
    int renotified = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

int64_t hostNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

// One thread's descriptors in /proc, kept open: a reading is then two preads.
struct Task {
    int stat = -1;
    int schedstat = -1;
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (stat >= 0)
            ::close(stat);
        if (schedstat >= 0)
            ::close(schedstat);
    }
};

struct Reading {
    long tid;
    uint64_t runs;  // times the thread was put on a processor
};

class TaskSampler {
public:
    explicit TaskSampler(long self) : m_self(self) {}
    ~TaskSampler() {
        if (m_taskDir >= 0)
            ::close(m_taskDir);
    }
    TaskSampler(const TaskSampler&) = delete;
    TaskSampler& operator=(const TaskSampler&) = delete;

    // Every other thread's run count when all of them sleep; false (at the first one found)
    // when one runs, can run or is in an uninterruptible wait, which ends by itself.
    bool allAsleep(std::vector<Reading>& out) {
        out.clear();
        if (!listTasks())
            return false;
        for (auto& [tid, task] : m_tasks) {
            char buffer[512];
            ssize_t got = ::pread(task->stat, buffer, sizeof buffer - 1, 0);
            if (got <= 0)
                return false;  // ended meanwhile: look again
            buffer[got] = '\0';
            const char* close = std::strrchr(buffer, ')');
            if (!close || close[1] != ' ')
                return false;
            const char state = close[2];
            if (state != 'S' && state != 'Z')
                return false;
            got = ::pread(task->schedstat, buffer, sizeof buffer - 1, 0);
            if (got <= 0)
                return false;
            buffer[got] = '\0';
            unsigned long long onCpu, waited, runs;
            if (std::sscanf(buffer, "%llu %llu %llu", &onCpu, &waited, &runs) != 3)
                return false;
            out.push_back({tid, runs});
        }
        return true;
    }

private:
    // The directory stays open and is read again from its start: no allocation per reading.
    bool listTasks() {
        if (m_taskDir < 0)
            m_taskDir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_taskDir < 0 || ::lseek(m_taskDir, 0, SEEK_SET) != 0)
            return false;
        std::vector<long>& seen = m_seen;
        seen.clear();
        alignas(8) char entries[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, m_taskDir, entries, sizeof entries);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const Dirent64*>(entries + at);
                at += entry->length;
                char* end = nullptr;
                const long tid = std::strtol(entry->name, &end, 10);
                if (end != entry->name && *end == '\0' && tid != m_self)
                    seen.push_back(tid);
            }
        }
        std::sort(seen.begin(), seen.end());
        for (auto it = m_tasks.begin(); it != m_tasks.end();)
            it = std::binary_search(seen.begin(), seen.end(), it->first) ? std::next(it)
                                                                         : m_tasks.erase(it);
        for (long tid : seen) {
            if (m_tasks.count(tid))
                continue;
            auto task = std::make_unique<Task>();
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
            task->stat = ::open(path, O_RDONLY | O_CLOEXEC);
            std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", tid);
            task->schedstat = ::open(path, O_RDONLY | O_CLOEXEC);
            if (task->stat < 0 || task->schedstat < 0)
                return false;  // ended between the listing and the open
            m_tasks.emplace(tid, std::move(task));
        }
        return true;
    }

    // The kernel's record of getdents64.
    struct Dirent64 {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };

    const long m_self;
    int m_taskDir = -1;
    std::vector<long> m_seen;
    std::map<long, std::unique_ptr<Task>> m_tasks;
};

bool sameReadings(const std::vector<Reading>& a, const std::vector<Reading>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tid != b[i].tid || a[i].runs != b[i].runs)
            return false;
    return true;
}

}  // namespace

class Stepper {
public:
    Stepper() : m_thread("clock stepper") {}
    void start() {
        m_thread.start([this] { run(); });
    }
    void stop() { m_thread.stop(); }

private:
    // Host pause between readings: short while the device works in small steps, longer while it
    // works at length, so the stepper costs little of a core either way.
    void pause(std::chrono::microseconds length) {
        std::unique_lock<std::mutex> lock(m_thread.mutex());
        m_thread.wake().wait_for(lock, length, [this] { return m_thread.stopRequested(); });
    }

    // Wakes the last ended wait again, a few times at most: its condition may be shared with other
    // waiters, which each wake would make run.
    static void renotifyEndedUnseen() {
        constexpr int kMostRenotifies = 3;
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.endedUnseen && r.renotified < kMostRenotifies) {
            ++r.renotified;
            r.endedUnseen->m_wake->notify_all();
        }
    }

    void run() {
        // Pauses of tens of microseconds, not the default slack's fifty more.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        TaskSampler sampler(::syscall(SYS_gettid));
        std::vector<Reading> first, second;
        constexpr std::chrono::microseconds kShortest(20), kLongest(2000);
        std::chrono::microseconds backoff = kShortest;
        auto busy = [&] {
            pause(backoff);
            backoff = std::min(backoff * 2, kLongest);
        };
        while (!m_thread.stopRequested()) {
            if (g_outsideWaits.load() > 0 || hostNs() - g_lastOutsideNs.load() <
                                                 std::chrono::nanoseconds(kOutsideGrace).count()) {
                busy();
                continue;
            }
            if (!sampler.allAsleep(first)) {
                busy();
                continue;
            }
            // The wait ended last may have missed its wake: its waiter looked at `ended` under
            // its own lock just before the stepper set it, then slept. Woken again between the
            // readings, such a waiter shows up as having run; one still asleep after it waits for
            // a lock, not for the clock.
            renotifyEndedUnseen();
            // Straight after: the two readings bracket an instant when every thread slept.
            if (!sampler.allAsleep(second) || !sameReadings(first, second)) {
                busy();
                continue;
            }
            // The first wait to end: the clock moves to its end, and it alone wakes. The clock's
            // lock is taken apart from the registry's: a sleeper takes them the other way.
            std::pair<double, uint64_t> first;
            {
                Registry& r = registry();
                std::lock_guard<std::mutex> lock(r.mutex);
                if (r.waits.empty()) {
                    first.second = UINT64_MAX;
                } else {
                    first = r.waits.begin()->first;
                }
            }
            if (first.second == UINT64_MAX) {  // nothing timed: only the outside wakes the device
                busy();
                continue;
            }
            stepClockTo(first.first);
            {
                Registry& r = registry();
                std::lock_guard<std::mutex> lock(r.mutex);
                auto it = r.waits.find(first);
                if (it != r.waits.end()) {
                    StepDeadline* wait = it->second;

                    r.waits.erase(it);
                    wait->m_ended = true;
                    r.endedUnseen = wait;
                    r.renotified = 0;
                    wait->m_wake->notify_all();
                }
            }
            backoff = kShortest;
        }
    }

    DeviceThread m_thread;
};

namespace {

struct StepperOwner {
    std::mutex mutex;
    std::unique_ptr<Stepper> stepper;
    bool exitHookSet = false;
};

StepperOwner& owner() {
    static StepperOwner o;
    return o;
}

}  // namespace

StepDeadline::StepDeadline(double deviceMs, std::condition_variable* wake)
    : m_deviceMs(deviceMs), m_wake(wake) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    m_order = r.nextOrder++;

    r.waits.emplace(std::make_pair(m_deviceMs, m_order), this);
}

StepDeadline::~StepDeadline() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.waits.erase(std::make_pair(m_deviceMs, m_order));  // gone already once ended
    if (r.endedUnseen == this)
        r.endedUnseen = nullptr;
}

int stepRecheckHostMs() {
    return g_recheckHostMs.load(std::memory_order_relaxed);
}

void setStepRecheckHostMs(int ms) {
    g_recheckHostMs = ms;
}

void noteOutsideActivity() {
    g_lastOutsideNs = hostNs();
}

OutsideWait::OutsideWait() {
    ++g_outsideWaits;
}

OutsideWait::~OutsideWait() {
    noteOutsideActivity();
    --g_outsideWaits;
}

void startClockStepper() {
    StepperOwner& o = owner();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.stepper)
        return;
    o.stepper = std::make_unique<Stepper>();
    o.stepper->start();
    if (!o.exitHookSet) {
        o.exitHookSet = true;
        // The stepper is a thread of the process, joined before the statics it uses go.
        std::atexit([] { stopClockStepper(); });
    }
}

void stopClockStepper() {
    std::unique_ptr<Stepper> stepper;
    {
        StepperOwner& o = owner();
        std::lock_guard<std::mutex> lock(o.mutex);
        stepper = std::move(o.stepper);
    }
    if (stepper)
        stepper->stop();
}

}  // namespace platform::internal
