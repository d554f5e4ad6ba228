// COM1: over the simulated module or a pseudo-terminal; time-outs in device time.

#include "platform/board/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/board/bluetooth_module_internal.h"
#include "platform/board/board.h"
#include "platform/board/board_internal.h"
#include "platform/base/clock.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "platform/base/last_error.h"
#include "platform/logs/line_log_internal.h"

namespace platform {
namespace {

using internal::BluetoothModule;

// How often a waiting read looks at the key script's module lines.
constexpr double kScriptLookMs = 20;

// Copies what the far end of the pseudo-terminal writes into the port's input. The link keeps
// the far end's side open itself, so the far end may come and go without the master side
// hanging up: idle, the thread sleeps in poll() on the master and its owner's stop.
class PtyLink {
public:
    PtyLink(int master, int slave) : m_master(master), m_slave(slave) {
        m_thread.start([this] { run(); });
    }
    ~PtyLink() {
        m_thread.stop();
        ::close(m_slave);
        ::close(m_master);
    }
    int fd() const { return m_master; }

private:
    void run();
    const int m_master;
    const int m_slave;
    DeviceThread m_thread{"pty link"};
};

struct SerialState {
    std::mutex mutex;  // guards everything below
    std::condition_variable arrived;
    std::deque<uint8_t> input;  // received, not yet read
    bool open = false;
    bool pty = false;
    bool refuse = false;
    internal::BluetoothModule module;
    std::unique_ptr<PtyLink> link;  // made at the first open with --serial pty
    bool ended = false;             // the link was stopped as the process ends
};

// Stops the pty link's thread as the process ends, before the statics it uses go.
struct StopLinkAtExit {
    ~StopLinkAtExit();
};

SerialState& state() {
    static SerialState* s = new SerialState;  // never destroyed: late closes still find it
    static StopLinkAtExit stopLinkAtExit;
    return *s;
}

StopLinkAtExit::~StopLinkAtExit() {
    std::unique_ptr<PtyLink> link;
    {
        SerialState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        link = std::move(s.link);
        s.ended = true;
    }
}

internal::LineLog& serialLogLines() {
    static internal::LineLog* log =
        internal::LineLog::fromEnvironment("serial log", "VONDREL_SERIAL_LOG");
    return *log;
}

void logBytes(const char* direction, const uint8_t* bytes, std::size_t size) {
    std::string line = direction;
    for (std::size_t i = 0; i < size; ++i) {
        uint8_t c = bytes[i];
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\\')
            line += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            line += static_cast<char>(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            line += hex;
        }
    }
    serialLogLines().add(line);
}

// The module's notes: "= <device ms> <note>".
void logNotes(SerialState& s) {
    for (const std::string& note : s.module.takeNotes()) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "= %.0f ", deviceElapsedMs());
        serialLogLines().add(stamp + note);
    }
}

// Caller holds the mutex. What the module said reaches an open port's input; a closed port
// (or one over a pseudo-terminal) hears nothing of it.
void deliver(SerialState& s, const std::string& said) {
    logNotes(s);
    if (!s.open || s.link || s.pty || said.empty())
        return;
    s.input.insert(s.input.end(), said.begin(), said.end());
    s.arrived.notify_all();
}

// Caller holds the mutex: the module's timed replies that fell due.
void deliverDue(SerialState& s) {
    if (s.module.nextDue() >= 0 && s.module.nextDue() <= deviceElapsedMs())
        deliver(s, s.module.due(deviceElapsedMs()));
}

void PtyLink::run() {
    uint8_t buffer[256];
    const int stopFd = m_thread.stopDescriptor();
    bool masterUsable = true;
    while (!m_thread.stopRequested()) {
        pollfd p[2] = {{stopFd, POLLIN, 0}, {m_master, POLLIN, 0}};
        // Without a stop descriptor the flag is looked at between short waits.
        int ready = stopFd < 0 ? ::poll(p + 1, 1, 50) : ::poll(p, masterUsable ? 2 : 1, -1);
        if (ready <= 0 || !(p[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            continue;
        ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // With our own hold on the far side this does not happen: the link is broken, and
            // only the stop is waited for now.
            std::fprintf(stderr, "COM1: the pseudo-terminal failed; nothing more is received\n");
            masterUsable = false;
            if (stopFd < 0)
                return;
            continue;
        }
        internal::noteOutsideActivity();
        SerialState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.input.insert(s.input.end(), buffer, buffer + got);
        s.arrived.notify_all();
    }
}

std::unique_ptr<PtyLink> openPty() {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0
                           ? ::ptsname(master)
                           : nullptr;
    int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        if (master >= 0)
            ::close(master);
        return nullptr;
    }
    std::fprintf(stderr, "COM1: is %s\n", name);
    return std::make_unique<PtyLink>(master, slave);
}

}  // namespace

std::unique_ptr<SerialPort> SerialPort::open(const char16_t* name) {
    if (!name || std::u16string(name) != u"COM1:") {
        setLastError(kErrorFileNotFound);
        return nullptr;
    }
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) {
        setLastError(kErrorAccessDenied);
        return nullptr;
    }
    if (s.pty && !s.link) {
        s.link = s.ended ? nullptr : openPty();
        if (!s.link) {
            setLastError(kErrorFileNotFound);
            return nullptr;
        }
    }
    s.open = true;
    s.input.clear();
    return std::unique_ptr<SerialPort>(new SerialPort);
}

SerialPort::~SerialPort() {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.open = false;
}

bool SerialPort::settings(SerialSettings& out) const {
    out = m_settings;
    return true;
}

bool SerialPort::setSettings(const SerialSettings& in) {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.refuse || in.byteSize < 5 || in.byteSize > 8 || in.baudRate == 0) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    m_settings = in;
    return true;
}

bool SerialPort::timeouts(SerialTimeouts& out) const {
    out = m_timeouts;
    return true;
}

bool SerialPort::setTimeouts(const SerialTimeouts& in) {
    m_timeouts = in;
    return true;
}

bool SerialPort::read(void* buffer, uint32_t size, uint32_t* done) {
    SerialState& s = state();
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t got = 0;
    const SerialTimeouts t = m_timeouts;
    const uint32_t total = t.readTotalMultiplier * size + t.readTotalConstant;
    const double deadline = deviceElapsedMs() + total;
    double lastByteAt = 0;
    for (;;) {
        // The key script's module lines apply on their time, also while a read waits.
        internal::keySourcePoll();
        std::unique_lock<std::mutex> lock(s.mutex);
        deliverDue(s);
        const uint32_t before = got;
        while (got < size && !s.input.empty()) {
            out[got++] = s.input.front();
            s.input.pop_front();
        }
        const double now = deviceElapsedMs();
        if (got > before)
            lastByteAt = now;
        if (got == size)
            break;
        if (t.readInterval == kInfinite && total == 0)
            break;          // only what has come already
        double until = -1;  // when this read ends without more bytes; -1 never
        if (total)
            until = deadline;
        if (got > 0 && t.readInterval) {
            const double quiet = lastByteAt + t.readInterval;
            until = until < 0 ? quiet : std::min(until, quiet);
        }
        if (until >= 0 && now >= until)
            break;
        double nap = kScriptLookMs;
        if (until >= 0)
            nap = std::min(nap, until - now);
        const double next = s.module.nextDue();
        if (next >= 0)
            nap = std::min(nap, std::max(0.0, next - now));
        waitForDevice(s.arrived, lock, static_cast<uint32_t>(std::ceil(nap)),
                      [&] { return !s.input.empty(); });
    }
    if (got)
        logBytes("< ", out, got);
    if (done)
        *done = got;
    return true;
}

bool SerialPort::write(const void* data, uint32_t size, uint32_t* done) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (size)
        logBytes("> ", bytes, size);
    SerialState& s = state();
    bool powered = bluetoothSupplyOn();  // asks the board: not under our lock
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.link) {
        internal::noteOutsideActivity();  // the far end answers in the same device instant
        std::size_t written = 0;
        while (written < size) {
            ssize_t n = ::write(s.link->fd(), bytes + written, size - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        if (done)
            *done = static_cast<uint32_t>(written);
        return written == size;
    }
    if (s.pty) {  // the link stopped as the process ends: nothing reaches the far end now
        if (done)
            *done = 0;
        return false;
    }
    deliverDue(s);
    const std::string reply =
        s.module.receive(std::string(bytes, bytes + size), powered, deviceElapsedMs());
    deliver(s, reply);
    if (done)
        *done = size;
    return true;
}

namespace internal {

void bluetoothSupplyChanged(bool on) {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    deliver(s, s.module.powerChanged(on));
}

void bluetoothCommandBack() {
    const bool powered = bluetoothSupplyOnNow();  // asks the board: not under our lock
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.module.commandBack(powered);
    logNotes(s);
}

void withBluetoothModule(const std::function<std::string(BluetoothModule&, bool powered)>& act) {
    // Key-script steps run this while their source is locked: the board is asked without them.
    const bool powered = bluetoothSupplyOnNow();
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    deliverDue(s);
    deliver(s, act(s.module, powered));
}

}  // namespace internal

namespace sim {

bool setSerialBackend(const std::string& name) {
    if (name != "sim" && name != "pty")
        return false;
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pty = name == "pty";
    return true;
}

bool setSerialLogFile(const std::string& hostPath) {
    return serialLogLines().setFile(hostPath);
}
std::vector<std::string> serialLog() {
    return serialLogLines().lines();
}
void clearSerialLog() {
    serialLogLines().clear();
}

void refuseSerialSettings(bool refuse) {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.refuse = refuse;
}

void shortenNextResetReply() {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.module.shortenNextReset();
}

std::vector<std::string> bluetoothSettings() {
    SerialState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.module.settings();
}

}  // namespace sim

}  // namespace platform
