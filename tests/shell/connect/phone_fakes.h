// The phone's unit tests: the application fakes (keys, speech) with the simulated module itself
// as the radio link, the phone paired in slot 0 with its HFP link up (id 0), and the address
// book on a throw-away device root.
#pragma once

#include <string>
#include <vector>

#include "platform/board/bluetooth_module_internal.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/temp_device_root.h"

namespace test {

inline constexpr char kPhoneAddress[] = "00:1a:7d:00:00:01";
inline constexpr char kBookFile[] = "FlashDisk/Vondrel_parametry/addres_book.vdl";

// UTF-16LE bytes of a text, no byte-order mark.
std::string utf16le(const std::u16string& text);

class PhoneFixture {
public:
    PhoneFixture();
    ~PhoneFixture();
    PhoneFixture(const PhoneFixture&) = delete;
    PhoneFixture& operator=(const PhoneFixture&) = delete;

    // What was sent to the module, in order ("AT\n" probes left out).
    std::vector<std::string> commands() const;
    std::string book() const { return root.readFile(kBookFile); }
    void writeBook(const std::u16string& text) const { root.writeFile(kBookFile, utf16le(text)); }
    // The module's reply to a remote event, as it would reach the port.
    void arrive(const std::string& bytes);

    TempDeviceRoot root;
    platform::internal::BluetoothModule module;
    AppFakesScope fakes;
    FakeCharClasses classes;
};

// The fixture in use (one at a time).
PhoneFixture& phone();

}  // namespace test
