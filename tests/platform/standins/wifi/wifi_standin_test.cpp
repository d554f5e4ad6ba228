// The WiFi stand-in as the shell calls it: the list WiFi_Open fills from the networks' file, the
// joins WiFi_Connect answers, the board log of both, and the LAN link to a local listener (and
// to no one).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Wifi.h"
#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char kNetworksFile[] = ".platform/wifi_networks.txt";

// A listener on 127.0.0.1 at a free port; accepts one peer and reads all it sends.
class Listener {
public:
    explicit Listener(int backlog = 1) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, backlog);
        socklen_t size = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_socket); }
    int port() const { return m_port; }
    // Accepts the peer and reads until it closes.
    std::string receiveAll() const {
        const int peer = ::accept(m_socket, nullptr, nullptr);
        std::string bytes;
        std::array<char, 65536> chunk;
        ssize_t n = 0;
        while ((n = ::recv(peer, chunk.data(), chunk.size(), 0)) > 0)
            bytes.append(chunk.data(), static_cast<std::size_t>(n));
        ::close(peer);
        return bytes;
    }
    // Accepts the peer and hangs up at once.
    void dropPeer() const { ::close(::accept(m_socket, nullptr, nullptr)); }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A port nothing listens on: a listener's, closed again.
int closedPort() {
    return Listener().port();
}

bool logged(const std::string& line) {
    const std::vector<std::string> log = platform::sim::boardLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& entry) {
        return entry.size() >= line.size() &&
               entry.compare(entry.size() - line.size(), line.size(), line) == 0;
    });
}

class WifiStandIn : public ::testing::Test {
protected:
    WifiStandIn() {
        platform::sim::clearBoardLog();
        root.writeFile(kNetworksFile,
                       "# visible here\nDom\ttajne123\tWPA2PSK\nBiuro\thaslo\tPSK\n"
                       "\xC5\x81\xC4\x85ka\t\topen\nbroken line\nOdd\tkey\tWEP\n");
    }
    test::TempDeviceRoot root;
};

TEST_F(WifiStandIn, ListsTheVisibleNetworksInWindows1250) {
    std::array<char, kWifiListBytes> list{};
    EXPECT_EQ(WiFi_Open(list.data()), 3);
    EXPECT_EQ(std::string(list.data()), "Dom\r\nBiuro\r\n\xA3\xB9ka");
    EXPECT_TRUE(logged("wifi open 3"));
    // The two bad lines were skipped, each with its own line.
    EXPECT_TRUE(logged("wifi networks line 5 skipped"));
    EXPECT_TRUE(logged("wifi networks line 6 skipped"));
}

TEST_F(WifiStandIn, ListsNoMoreNamesThanTheListHolds) {
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "Network" + std::to_string(1000 + i) + "\tk\tPSK\n";  // 11 bytes a name
    root.writeFile(kNetworksFile, many);
    std::array<char, kWifiListBytes + 16> list;
    list.fill('#');
    const int listed = WiFi_Open(list.data());
    EXPECT_EQ(listed, 153);  // 153 names and 152 separators: 1,987 bytes, one more would not fit
    const std::string text(list.data());
    EXPECT_LT(text.size(), static_cast<std::size_t>(kWifiListBytes));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), listed - 1);
    EXPECT_EQ(list[kWifiListBytes], '#');
}

TEST_F(WifiStandIn, ListsNothingWithoutTheFile) {
    ::unlink(root.host(kNetworksFile).c_str());
    std::array<char, kWifiListBytes> list;
    list.fill('#');
    EXPECT_EQ(WiFi_Open(list.data()), 0);
    EXPECT_EQ(list[0], 0);
}

TEST_F(WifiStandIn, JoinsWithTheKeyAndTheSecurityTheNetworkTakes) {
    struct Case {
        std::u16string name, key, security;
        bool joined;
    };
    const std::vector<Case> cases = {
        {u"Dom", u"tajne123", u"WPA2PSK", true},    {u"Biuro", u"haslo", u"WPA2PSK", false},
        {u"Biuro", u"haslo", u"PSK", true},         {u"Biuro", u"haslo2", u"PSK", false},
        {u"\u0141\u0105ka", u"", u"WPA2PSK", true}, {u"Sklep", u"x", u"PSK", false},
        {u"Dom", u"tajne123", u"PSK", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WiFi_Connect(c.name.c_str(), c.key.c_str(), c.security.c_str()) == 0, c.joined)
            << std::string(c.name.begin(), c.name.end()) << " "
            << std::string(c.security.begin(), c.security.end());
    EXPECT_TRUE(logged("wifi connect Biuro PSK 0"));
    EXPECT_TRUE(logged("wifi connect Biuro WPA2PSK 1"));
    EXPECT_EQ(WiFi_Close(), 0);
    EXPECT_EQ(WiFi_Disconnect(), 0);
}

TEST_F(WifiStandIn, SendsToAPeerAndReportsTheBytes) {
    const Listener listener;
    std::string bytes(4 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    std::string received;
    std::thread reader([&] { received = listener.receiveAll(); });
    ASSERT_NE(Lan_Connect("127.0.0.1", listener.port()), 0);
    EXPECT_EQ(Lan_Send_Data(bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int>(bytes.size()));
    char nothing[8];
    EXPECT_EQ(Lan_Receive_Data(nothing, sizeof nothing), 0);  // the peer sent nothing: no wait
    EXPECT_NE(Lan_Disconnect(), 0);
    reader.join();
    EXPECT_TRUE(received == bytes) << received.size();
    EXPECT_TRUE(logged("lan connect 127.0.0.1:" + std::to_string(listener.port()) + " 1"));
    EXPECT_TRUE(logged("lan send " + std::to_string(bytes.size())));
    EXPECT_TRUE(logged("lan close"));
}

TEST_F(WifiStandIn, FailsOnAPeerThatIsNotThere) {
    EXPECT_EQ(Lan_Connect("127.0.0.1", closedPort()), 0);
    EXPECT_EQ(Lan_Send_Data("abc", 3), 0);
    EXPECT_EQ(Lan_Connect("not an address", 9100), 0);
    // A peer that never answers (a listener whose queue is full drops the handshake): the
    // attempt gives up after its second of device time, not at the system's own time-out of
    // minutes. On the stepped clock that second is exact however busy the host is.
    const Listener full(0);
    std::vector<int> waiting;
    for (int i = 0; i < 2; ++i) {
        waiting.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(full.port()));
        ::connect(waiting.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::sim::setSteppedClock(true);
    const double started = platform::deviceElapsedMs();
    EXPECT_EQ(Lan_Connect("127.0.0.1", full.port()), 0);
    EXPECT_DOUBLE_EQ(platform::deviceElapsedMs() - started, 1000);
    platform::sim::setTimeScale(1);  // ends the stepped clock
    for (int socket : waiting)
        ::close(socket);
}

TEST_F(WifiStandIn, SurvivesAPeerThatHasGone) {
    auto listener = std::make_unique<Listener>();
    ASSERT_NE(Lan_Connect("127.0.0.1", listener->port()), 0);
    listener->dropPeer();
    listener.reset();
    const std::string bytes(1 << 20, 'x');
    // The first sends may still be taken by the kernel; none raises SIGPIPE or hangs.
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(Lan_Send_Data(bytes.data(), static_cast<int32_t>(bytes.size())),
                  static_cast<int>(bytes.size()));
    Lan_Disconnect();
}

}  // namespace
