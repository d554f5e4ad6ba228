// The WiFi stand-in's costs: WiFi_Open over a 2,000-byte list, and Lan_Send_Data of 4 MB to a
// local listener that drains it (compare with a Python socket.sendall of the same bytes run
// beside it; see the report of the change that added it).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <thread>

#include "Wifi.h"
#include "tests/support/temp_device_root.h"

namespace {

void BM_WifiOpen2000Bytes(benchmark::State& state) {
    test::TempDeviceRoot root;
    std::string networks;
    for (int i = 0; i < 182; ++i)
        networks += "Network" + std::to_string(1000 + i) + "\tkey\tPSK\n";
    root.writeFile(".platform/wifi_networks.txt", networks);
    std::array<char, kWifiListBytes> list{};
    for (auto _ : state)
        benchmark::DoNotOptimize(WiFi_Open(list.data()));
}
BENCHMARK(BM_WifiOpen2000Bytes)->Unit(benchmark::kMicrosecond);

void BM_LanSend4MB(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::thread drain([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        std::array<char, 1 << 16> chunk;
        while (::recv(peer, chunk.data(), chunk.size(), 0) > 0) {
        }
        ::close(peer);
    });
    Lan_Connect("127.0.0.1", ntohs(address.sin_port));
    const std::string bytes(4 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(Lan_Send_Data(bytes.data(), static_cast<int32_t>(bytes.size())));
    Lan_Disconnect();
    drain.join();
    ::close(listener);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LanSend4MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
