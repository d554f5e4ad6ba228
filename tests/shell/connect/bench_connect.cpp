// The link-table refresh over a full "LIST" report: the 3,999 bytes one read brings, every
// line naming one of the nine paired devices.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"

namespace {

std::string fullReport() {
    const char* const profiles[] = {"HID", "A2DP", "HFP", "RFCOMM"};
    std::string report = "LIST 10\r\n";
    for (int line = 0; report.size() < 3999; ++line) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "LIST %d CONNECTED %s 672 0 0 3 8d 8d 00:07:80:aa:bb:%02d 11 OUTGOING ACTIVE "
                      "MASTER PLAIN 0\r\n",
                      line % 10, profiles[line % 4], line % 9);
        report += text;
    }
    report.resize(3999);
    return report;
}

void BM_ParseFullListReport(benchmark::State& state) {
    for (int slot = 0; slot < shell::kBluetoothDeviceCount; ++slot) {
        shell::BluetoothDevice& d = shell::bluetoothState().devices[static_cast<std::size_t>(slot)];
        std::snprintf(d.address, sizeof d.address, "00:07:80:aa:bb:%02d", slot);
    }
    const std::string report = fullReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::applyLinkReport(report, 4));
}
BENCHMARK(BM_ParseFullListReport)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
