// The key source's timeline: steps due on the device clock are applied to the board when the
// board is next asked; the terminal reader appends steps as lines arrive.

#include "platform/board/key_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/base/clock.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "platform/base/named_file.h"
#include "platform/base/stop_signals.h"
#include "platform/board/board.h"
#include "platform/board/board_internal.h"
#include "platform/board/key_script.h"

namespace platform {
namespace {

using internal::KeyStep;

struct KeySource {
    std::mutex mutex;
    std::condition_variable changed;  // new steps or a cleared script; waited on by waitForKeyDown
    uint64_t changes = 0;             // counts them
    uint64_t presses = 0;             // key-down steps applied: a wait sees a press it slept over
    std::vector<KeyStep> steps;       // by time
    std::size_t next = 0;
    bool started = false;
    double start = 0;  // device ms of the timeline's zero
    uint8_t dots = 0;
    uint16_t extras = 0;
    // Whether the reader saw the keys as they are now: a key step waits for it (see mustWait).
    double lastKeyStep = 0;     // timeline ms of the last key step applied
    double seenFirst = -1;      // device ms of the first sample of the present keys
    double seenFrom = -1;       // of the first since the last gap in the sampling
    double seenTo = -1;         // and of the latest
    double lastSample = -1e18;  // device ms of the reader's latest sample
    std::chrono::steady_clock::time_point lastSampleHost{};
    int watchers = 0;  // readers waiting in watchForKeyDown: they look at the keys all along
    int waiters = 0;   // readers waiting for a key in either call (suspend's too)
    bool fromTerminal = false;  // typed lines may still come: the script is never done
    double lastStepAt = -1;     // device ms at which the last step applied was due
    bool held = false;          // holdKeyTimeline: no timed step falls due until restartKeyTimeline
};

// A reader that has sampled the keys lately is taken to be reading them still.
constexpr double kActiveDeviceMs = 2000;
constexpr auto kActiveHost = std::chrono::milliseconds(250);
// How long the reader must have seen a key state, without a gap, before the next key step may
// change it: enough for the debounce and for getc_audio's polls, never more than the script's
// own time.
constexpr double kSeenMs = 50;
// Samples further apart than this do not count as one continuous look.
constexpr double kSampleGapMs = 20;
// How much of a scripted hold a late reader may miss.
constexpr double kHoldSlackMs = 5;
// How often a waiter for a key looks again at a due step held back for the reader.
constexpr double kHeldStepRetryMs = 5;
// How often waitForKeyDown looks for a stop signal: the handler can only set a flag.
constexpr double kStopLookMs = 250;

// A key step that is due waits while an active reader has not yet seen the present keys for
// long enough: a host that stalls the reader (a loaded machine, a high time scale) then
// delays the script instead of losing or merging chords.
// Letting keys up also waits until the reader has seen them held about as long as the script
// holds them, so a press time is never cut short by a reader that came late.
bool mustWait(const KeySource& s, const KeyStep& step, double deviceNow) {
    // The stepped clock never lets device time pass while the reader runs: host time tells
    // nothing there, and would make the script's timing depend on the host's load.
    bool active =
        deviceNow - s.lastSample <= kActiveDeviceMs ||
        (!steppedClock() && std::chrono::steady_clock::now() - s.lastSampleHost <= kActiveHost);
    if (!active)
        return false;
    const double scripted = step.at - s.lastKeyStep;
    double needed = std::min(kSeenMs, scripted);
    // The look must reach up to now: a reader stalled since its last sample has not seen the
    // keys lately, and would meet a key that went down meanwhile as one held from before.
    const bool lookingNow = s.seenTo >= 0 && deviceNow - s.seenTo <= kSampleGapMs;
    if (needed > 0 && (!lookingNow || s.seenFrom < 0 || s.seenTo - s.seenFrom < needed))
        return true;
    bool release = step.kind == KeyStep::Kind::Up || step.kind == KeyStep::Kind::UpAll;
    return release && (s.seenFirst < 0 || s.seenTo - s.seenFirst < scripted - kHoldSlackMs);
}

KeySource& source() {
    static KeySource* s = new KeySource;  // the terminal reader may outlive static destruction
    return *s;
}

// Caller holds the mutex.
double timelineNow(KeySource& s) {
    double now = deviceElapsedMs();
    if (!s.started) {
        s.started = true;
        s.start = now;
    }
    return now - s.start;
}

// Caller holds the mutex. The keys change at the step's own time on the timeline (never
// later than now): a reader that looks late still learns when the press or release was.
void apply(KeySource& s, const KeyStep& step) {
    switch (step.kind) {
        case KeyStep::Kind::Down:
            s.dots |= step.dots;
            s.extras |= step.extras;
            ++s.presses;
            break;
        case KeyStep::Kind::Up:
            s.dots &= static_cast<uint8_t>(~step.dots);
            s.extras &= static_cast<uint16_t>(~step.extras);
            break;
        case KeyStep::Kind::UpAll:
            s.dots = 0;
            s.extras = 0;
            break;
        case KeyStep::Kind::Board:
            step.board();
            return;
    }
    const double now = deviceElapsedMs();
    internal::setKeysDownAt(s.dots, s.extras,
                            step.at < 0 || !s.started ? now : std::min(s.start + step.at, now));
}

// Caller holds the mutex.
void append(KeySource& s, std::vector<KeyStep>& steps) {
    ++s.changes;
    s.changed.notify_all();
    for (KeyStep& step : steps) {
        if (step.at < 0) {
            apply(s, step);
            continue;
        }
        auto at =
            std::upper_bound(s.steps.begin() + static_cast<std::ptrdiff_t>(s.next), s.steps.end(),
                             step.at, [](double t, const KeyStep& other) { return t < other.at; });
        s.steps.insert(at, std::move(step));
    }
}

// What a person at the terminal is told at the start, and what "help" adds.
constexpr char kTypingLine[] =
    "keys: type the dots of a chord, e.g. 145, then Enter; names of extra keys: next, prev, "
    "pause, power; @MS before a key holds it; help lists them\n";
constexpr char kHelpText[] =
    "keys: a chord: its dots 1-8 typed together, then Enter (the main menu: 8 next, 7 "
    "previous, 78 select)\n"
    "keys: extra keys by name: next (x1000), prev (x4000), pause (x8000), power (x2000); with "
    "dots on one line they are pressed together\n"
    "keys: a hold: @MS then the keys, held MS device milliseconds (@3400 power switches off)\n"
    "keys: key-script lines work too: wait MS, battery mv|ma|percent|temp N, charger on|off\n"
    "keys: end of input (Ctrl-D) leaves the keyboard idle; Ctrl-C switches the device off\n";
// A typed line longer than this is refused whole: no chord needs more, and a runaway paste
// must not grow the reader without bound.
constexpr std::size_t kMaxTypedLine = 4096;

// Reads typed lines from a descriptor until its end; stops with the process. Idle, it sleeps in
// poll() on the descriptor and its owner's stop.
class TerminalReader {
public:
    explicit TerminalReader(int fd) : m_fd(fd) {
        std::fputs(kTypingLine, stderr);
        m_thread.start([this] { run(); });
    }

private:
    // One whole typed line: help, or steps for the timeline, or its reason on stderr.
    // `dropped`: characters of the line already let go for its length.
    static void takeLine(internal::KeyScriptParser& parser, const std::string& line,
                         std::size_t dropped, int lineNumber) {
        std::string reason;
        std::vector<KeyStep> steps;
        const std::size_t word = line.find_first_not_of(" \t\r");
        if (dropped + line.size() > kMaxTypedLine) {
            reason = "line of " + std::to_string(dropped + line.size()) + " characters refused";
        } else if (word != std::string::npos && line.compare(word, 4, "help") == 0 &&
                   line.find_first_not_of(" \t\r", word + 4) == std::string::npos) {
            std::fputs(kHelpText, stderr);
            return;
        } else {
            KeySource& s = source();
            std::lock_guard<std::mutex> lock(s.mutex);
            parser.catchUp(s.started ? deviceElapsedMs() - s.start : 0);
            if (parser.parseLine(line, steps, reason)) {
                append(s, steps);
                return;
            }
        }
        std::fprintf(stderr, "keys:%d: %s\n", lineNumber, reason.c_str());
    }

    void run() {
        internal::KeyScriptParser parser(true);
        std::string pending;
        std::size_t overlong = 0;  // characters let go of a line too long, not yet ended
        int lineNumber = 0;
        char buffer[256];
        const int stopFd = m_thread.stopDescriptor();
        while (!m_thread.stopRequested()) {
            pollfd p[2] = {{m_fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            // Without a stop descriptor the flag is looked at between short waits.
            int ready = stopFd >= 0 ? ::poll(p, 2, -1) : ::poll(p, 1, 50);
            if ((ready < 0 && errno != EINTR) || (ready > 0 && (p[0].revents & POLLNVAL)))
                return;  // the descriptor is unusable: nothing more will be typed
            if (ready <= 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                got = 0;
            pending.append(buffer, static_cast<std::size_t>(got));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos ||
                   (got == 0 && (!pending.empty() || overlong))) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
                ++lineNumber;
                takeLine(parser, line, overlong, lineNumber);
                overlong = 0;
            }
            if (pending.size() > kMaxTypedLine) {
                overlong += pending.size();
                pending.clear();
            }
            if (got == 0)
                return;  // end of input: the typed steps still play out
        }
    }

    const int m_fd;
    DeviceThread m_thread{"key reader"};  // last: stopped and joined before the rest goes
};

std::unique_ptr<TerminalReader>& terminal() {
    // The reader's thread reads the clock: built first, it outlives the reader.
    deviceElapsedMs();
    static std::unique_ptr<TerminalReader> reader;
    return reader;
}

std::atomic<bool> g_scriptGiven{
    false};  // by an option or a test: the environment's script stays out

// VONDREL_KEYS for programs without options, at the first use of the board.
void loadEnvironmentScript() {
    const char* path = std::getenv("VONDREL_KEYS");
    if (!path || !*path || g_scriptGiven)
        return;
    std::string error;
    if (!sim::setKeyScriptFile(path, error))
        std::fprintf(stderr, "VONDREL_KEYS: %s\n", error.c_str());
}

void loadEnvironmentScriptOnce() {
    static std::once_flag fromEnvironment;
    std::call_once(fromEnvironment, loadEnvironmentScript);
}

bool downNow(KeySource& s) {
    return s.dots || s.extras;
}

// Sleeps until the next scripted step is due, a typed line or a new script comes, or the time
// is up: keys change only through the source's steps. A watching waiter is a key reader that
// sees every change the moment it comes, so it counts as sampling the keys all along.
bool waitForKey(uint32_t ms, bool watching) {
    const double deadline = deviceElapsedMs() + ms;
    KeySource& s = source();
    internal::keySourcePoll(watching);  // the look starts here, or goes on from the last sample
    uint64_t presses = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        presses = s.presses;
        ++s.waiters;
        if (watching)
            ++s.watchers;
    }
    bool down = false;
    for (;;) {
        internal::keySourcePoll(false, true);  // a look: due key steps move
        std::unique_lock<std::mutex> lock(s.mutex);
        // A press whose key went up again before this look still counts: a late look (a
        // stalled host) applies a short press's down and up together.
        down = downNow(s) || s.presses != presses;
        const double now = deviceElapsedMs();
        double wait = deadline - now;
        // A stop signal ends a wait for a key down: it is a reason to wake too.
        if (down || wait <= 0 || (!watching && stopRequested())) {
            --s.waiters;
            s.watchers -= watching ? 1 : 0;
            break;
        }
        if (s.next < s.steps.size())
            wait = std::min(wait, std::max(s.start + s.steps[s.next].at - now, kHeldStepRetryMs));
        if (!watching)
            wait = std::min(wait, kStopLookMs);
        const uint64_t seen = s.changes;
        waitForDevice(s.changed, lock, static_cast<uint32_t>(std::ceil(wait)),
                      [&] { return s.changes != seen; });
    }
    return down;
}

// Caller holds the mutex. The reader has seen the keys as they are at deviceNow; `watched`: it
// has looked without a break since its last look.
void markSeen(KeySource& s, double deviceNow, bool watched) {
    // A gap in the sampling (a stalled reader) starts the observation over.
    if (s.seenFrom < 0 || (!watched && deviceNow - s.seenTo > kSampleGapMs))
        s.seenFrom = deviceNow;
    if (s.seenFirst < 0)
        s.seenFirst = deviceNow;
    s.seenTo = deviceNow;
    s.lastSample = deviceNow;
    s.lastSampleHost = std::chrono::steady_clock::now();
}

}  // namespace

bool waitForKeyDown(uint32_t ms) {
    return waitForKey(ms, false);
}

bool watchForKeyDown(uint32_t ms) {
    return waitForKey(ms, true);
}

namespace internal {

void keySourcePoll(bool sampling, bool looking) {
    loadEnvironmentScriptOnce();
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    double now = timelineNow(s);
    const double deviceNow = s.start + now;
    if (s.watchers > 0)
        markSeen(s, deviceNow, true);  // a watcher has seen the keys up to now
    while (!s.held && s.next < s.steps.size() && s.steps[s.next].at <= now) {
        const KeyStep& step = s.steps[s.next];
        if (step.kind != KeyStep::Kind::Board) {
            // Only a look at the keys moves them: a board access of another thread (a monitor
            // reading the gauge) would otherwise press and let go a key no reader has seen.
            if (!sampling && !looking)
                break;
            if (mustWait(s, step, deviceNow)) {
                s.start = deviceNow - step.at;  // the rest of the script moves with it
                break;
            }
            s.lastKeyStep = step.at;
            s.seenFirst = s.seenFrom = -1;
        }
        apply(s, step);
        s.lastStepAt = s.start + step.at;
        ++s.next;
    }
    if (sampling || s.watchers > 0)
        markSeen(s, deviceNow, s.watchers > 0);
}

bool keyScriptDone(double& doneAt) {
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.started || s.fromTerminal || s.next < s.steps.size() || downNow(s) || s.waiters == 0)
        return false;
    doneAt = std::max(s.lastStepAt, s.start);
    return true;
}

void keyReaderPresent() {
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lastSample = deviceElapsedMs();
    s.lastSampleHost = std::chrono::steady_clock::now();
}

}  // namespace internal

namespace sim {

bool setKeyScript(const std::string& text, std::string& error) {
    g_scriptGiven = true;
    internal::KeyScriptParser parser(false);
    std::vector<KeyStep> steps;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::string reason;
        if (!parser.parseLine(line, steps, reason)) {
            error = "keys:" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    // A script that ends in a wait is done only when the wait is over: a step that does
    // nothing marks its end, so a quiet end (--end-quiet) does not come before it.
    if (!parser.beforeStart() && (steps.empty() || steps.back().at < parser.end())) {
        KeyStep last;
        last.at = parser.end();
        last.board = [] {};
        steps.push_back(std::move(last));
    }
    clearKeyScript();
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    append(s, steps);
    return true;
}

bool setKeyScriptFile(const std::string& hostPath, std::string& error) {
    g_scriptGiven = true;
    if (hostPath == "-") {
        clearKeyScript();
        {
            KeySource& s = source();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.fromTerminal = true;
        }
        terminal() = std::make_unique<TerminalReader>(0);
        return true;
    }
    std::string text, reason;
    if (!readNamedFile(hostPath, text, reason)) {
        error = "keys: " + reason;  // a folder too: it would read as an empty script
        return false;
    }
    return setKeyScript(text, error);
}

void clearKeyScript() {
    terminal().reset();
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.steps.clear();
    ++s.changes;
    s.changed.notify_all();
    s.next = 0;
    s.started = false;
    s.dots = 0;
    s.extras = 0;
    s.lastKeyStep = 0;
    s.lastStepAt = -1;
    s.fromTerminal = false;
    s.seenFirst = s.seenFrom = s.seenTo = -1;
    setKeysDown(0, 0);
}

void holdKeyTimeline() {
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held = true;
}

void restartKeyTimeline() {
    loadEnvironmentScriptOnce();
    KeySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held = false;
    s.started = true;
    s.start = deviceElapsedMs();
    ++s.changes;
    s.changed.notify_all();
}

}  // namespace sim

}  // namespace platform
