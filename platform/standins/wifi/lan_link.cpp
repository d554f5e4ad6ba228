// One TCP socket behind a mutex: connect with a bounded wait, sends that never raise SIGPIPE,
// receives that never block.

#include "platform/standins/wifi/lan_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/clock_stepper.h"
#include "platform/base/device_wait.h"

namespace wifi {

namespace {

constexpr uint32_t kConnectLimitMs = 1000;  // device time
// Host time a peer on this host has to answer under the stepped clock: its kernel answers a
// connect without its program's help, within a scheduling round even on a busy host.
constexpr int kPeerAnswerHostMs = 100;

std::mutex g_mutex;
int g_socket = -1;

void closeSocket() {
    if (g_socket >= 0)
        ::close(g_socket);
    g_socket = -1;
}

bool setBlocking(int socket, bool blocking) {
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// Polls the connecting socket for up to `hostMs` of host time: > 0 once it has an answer.
int pollConnect(pollfd& waiting, int hostMs) {
    int ready = 0;
    do
        ready = ::poll(&waiting, 1, hostMs);
    while (ready < 0 && errno == EINTR);
    return ready;
}

// Under the stepped clock a peer that answers does so while the clock stands still, in one device
// instant; one that has not answered in that host time is taken as unreachable, and the rest of
// the limit passes in device time, as on the device, rather than in none.
bool answeredStepped(pollfd& waiting) {
    int ready = 0;
    {
        platform::internal::OutsideWait outside;
        ready = pollConnect(waiting, kPeerAnswerHostMs);
    }
    if (ready == 0) {
        std::mutex mutex;
        std::condition_variable never;  // only the stepper ends the wait
        std::unique_lock<std::mutex> lock(mutex);
        platform::waitForDevice(never, lock, kConnectLimitMs, [&waiting, &ready] {
            ready = pollConnect(waiting, 0);
            return ready != 0;
        });
    }
    return ready > 0;
}

// Waits for a non-blocking connect to finish within the limit.
bool finishConnect(int socket) {
    pollfd waiting{socket, POLLOUT, 0};
    bool answered = false;
    if (platform::steppedClock()) {
        answered = answeredStepped(waiting);
    } else {
        const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
            platform::hostDuration(kConnectLimitMs));
        answered =
            pollConnect(waiting, static_cast<int>(std::max<long long>(limit.count(), 1))) > 0;
    }
    if (!answered)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

bool openLink(const char* address, int32_t port) {
    std::lock_guard<std::mutex> lock(g_mutex);
    closeSocket();
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (address == nullptr || port <= 0 || port > 0xFFFF ||
        ::inet_pton(AF_INET, address, &peer.sin_addr) != 1)
        return false;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 || !setBlocking(socket, false)) {
        if (socket >= 0)
            ::close(socket);
        return false;
    }
    const int started = ::connect(socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    const bool connected = started == 0 || (errno == EINPROGRESS && finishConnect(socket) &&
                                            setBlocking(socket, true));
    if (!connected) {
        ::close(socket);
        return false;
    }
    setBlocking(socket, true);
    g_socket = socket;
    return true;
}

bool closeLink() {
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool open = g_socket >= 0;
    closeSocket();
    return open;
}

int sendOnLink(const char* bytes, int32_t length) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_socket < 0 || bytes == nullptr || length <= 0)
        return 0;
    int32_t sent = 0;
    platform::internal::noteOutsideActivity();  // the peer answers in the same device instant
    while (sent < length) {
        const ssize_t n =
            ::send(g_socket, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<int32_t>(n);
    }
    return sent;
}

int receiveOnLink(char* buffer, int32_t size) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_socket < 0 || buffer == nullptr || size <= 0)
        return 0;
    const ssize_t n = ::recv(g_socket, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n > 0)
        platform::internal::noteOutsideActivity();
    return n > 0 ? static_cast<int>(n) : 0;
}

}  // namespace wifi
