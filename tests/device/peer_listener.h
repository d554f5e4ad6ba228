// A network peer for the device tests: a TCP listener on 127.0.0.1 at a free port that takes a
// number of connections one after another on its own thread, keeps what each sent and how it
// ended, then stops listening.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test {

class PeerListener {
public:
    struct Peer {
        std::string bytes;
        bool closedByPeer = false;  // the peer hung up (not cut off by the listener's end)
    };

    // Takes `peers` connections, then closes the listening socket and calls `afterLast` on its
    // own thread.
    explicit PeerListener(int peers, std::function<void()> afterLast = {});
    // Wakes the thread wherever it waits, and joins it.
    ~PeerListener();
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    int port() const { return m_port; }
    // The peers taken so far; joins the thread first, so call it once the device has run.
    std::vector<Peer> peers();

private:
    void serve(int peers, const std::function<void()>& afterLast);
    // Waits for `socket` to be readable; false when the listener is told to end.
    bool waitReadable(int socket) const;
    void stop();

    int m_socket = -1;
    int m_wake[2] = {-1, -1};  // a pipe the destructor writes to end the waits
    int m_port = 0;
    std::vector<Peer> m_peers;  // the thread's until it is joined
    std::thread m_thread;
};

}  // namespace test
