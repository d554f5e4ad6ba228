// The link-table refresh over a full "LIST" report: the 3,999 bytes one read brings, every
// line naming one of the nine paired devices; a caller's name looked up in the address book.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "shell/connect/address_book.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "tests/support/temp_device_root.h"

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

// The caller's name looked up in a book of 1,000 contacts, the number being the last one's:
// the book read from the device, decoded and searched.
void BM_LookupContactNameInAThousand(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel_parametry");
    std::vector<shell::Contact> contacts;
    for (int i = 0; i < 1000; ++i)
        contacts.push_back({u"Kontakt " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)),
                            "+48" + std::to_string(600000000 + i)});
    root.writeFile("FlashDisk/Vondrel_parametry/addres_book.vdl",
                   shell::encodeAddressBook(contacts));
    std::u16string name;
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::lookupContactName(name, "+48600000999"));
}
BENCHMARK(BM_LookupContactNameInAThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
