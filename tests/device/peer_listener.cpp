// The thread waits on the socket and on the wake pipe together, so the test never hangs on a
// peer that does not come or does not hang up.

#include "tests/device/peer_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace test {

// Takes loopback connections one at a time on a worker thread and gathers what each peer sends
// until it hangs up. The address leaves the port at 0, so the system picks a free one, and it is
// read back before the thread starts. From then on the thread alone touches m_peers and m_socket,
// until stop() wakes and joins it; peers() and the destructor both go through stop() first.
PeerListener::PeerListener(int peers, std::function<void()> afterLast) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_socket, 1) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;  // port() stays 0: the test's connection fails and says so
    m_port = ntohs(address.sin_port);
    m_thread =
        std::thread([this, peers, afterLast = std::move(afterLast)] { serve(peers, afterLast); });
}

PeerListener::~PeerListener() {
    stop();
    for (int fd : {m_wake[0], m_wake[1], m_socket})
        if (fd >= 0)
            ::close(fd);
}

std::vector<PeerListener::Peer> PeerListener::peers() {
    stop();
    return m_peers;
}

void PeerListener::stop() {
    if (!m_thread.joinable())
        return;
    // The byte is never read back, so the pipe stays readable and ends any later wait too, not
    // just the current one.
    const char wake = 1;
    (void)!::write(m_wake[1], &wake, 1);
    m_thread.join();
}

bool PeerListener::waitReadable(int socket) const {
    std::array<pollfd, 2> waits{{{socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}}};
    int ready = 0;
    do
        ready = ::poll(waits.data(), waits.size(), -1);
    while (ready < 0 && errno == EINTR);
    // The wake wins even when the socket is readable as well. A hang-up also makes poll return,
    // and recv then reports it as 0.
    return ready > 0 && waits[1].revents == 0;
}

void PeerListener::serve(int peers, const std::function<void()>& afterLast) {
    for (int taken = 0; taken < peers; ++taken) {
        if (!waitReadable(m_socket))
            return;
        const int peer = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            return;
        Peer received;
        std::array<char, 4096> chunk;
        while (waitReadable(peer)) {
            const ssize_t n = ::recv(peer, chunk.data(), chunk.size(), 0);
            if (n <= 0) {
                received.closedByPeer = n == 0;
                break;
            }
            received.bytes.append(chunk.data(), static_cast<std::size_t>(n));
        }
        ::close(peer);
        const bool ended = received.closedByPeer;
        m_peers.push_back(std::move(received));
        // A peer cut off by the wake or a recv error is still kept, but the thread ends without
        // calling afterLast.
        if (!ended)
            return;
    }
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    // Keeps the destructor from closing the same descriptor number again.
    m_socket = -1;
    if (afterLast)
        afterLast();
}

}  // namespace test
