// The Bluetooth module's replies of any bytes: a pairing request, the names an inquiry found,
// a remote's name, a remote's ring, a caller's number and the module's own name. Every address
// read is a well-formed one that the reply holds, a ring's id is a digit the reply gives that
// address, every name keeps its length and holds no half of a surrogate pair, a caller's number
// stays inside its quotes, and the module's name goes back as printable ASCII.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/connect/bluetooth_pairing_replies.h"
#include "shell/connect/hands_free.h"
#include "shell/system/module_name.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

bool deviceName(const std::u16string& name) {
    if (name.size() > static_cast<std::size_t>(shell::kDeviceNameLength))
        return false;
    for (char16_t unit : name) {
        if (unit >= 0xD800 && unit < 0xE000)
            return false;
    }
    return true;
}

std::string lowered(std::string_view text) {
    std::string low(text);
    for (char& c : low)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return low;
}

// The ring of the address: none, or a digit id that a "RING <id> <address>" of the reply gives.
void checkRing(const std::string& reply, std::string_view address) {
    const char id = shell::findRingId(reply, address);
    if (id == 0)
        return;
    fuzz::require(id >= '0' && id <= '9');
    fuzz::require(lowered(reply).find(lowered(std::string("RING ") + id + " ") +
                                      lowered(address)) != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);

    if (const std::optional<shell::PairingRequest> request = shell::findPairingRequest(reply)) {
        fuzz::require(shell::isBluetoothAddress(request->address));
        const std::string word = request->wantsPin ? "AUTH " : " ";
        fuzz::require(reply.find(word + request->address) != std::string::npos);
    }

    const std::vector<shell::FoundRemote> found = shell::parseInquiryNames(reply);
    for (const shell::FoundRemote& remote : found) {
        fuzz::require(shell::isBluetoothAddress(remote.address) && deviceName(remote.name));
        fuzz::require(reply.find("NAME " + remote.address) != std::string::npos);
        // The remote-name reader takes any line of that address, so it finds one too.
        const std::optional<std::u16string> name = shell::parseRemoteName(reply, remote.address);
        fuzz::require(name.has_value() && deviceName(*name));
        checkRing(reply, remote.address);
    }
    checkRing(reply, "00:07:80:aa:bb:01");
    if (const std::optional<shell::PairingRequest> request = shell::findPairingRequest(reply))
        checkRing(reply, request->address);

    const char hfpId = size > 0 ? reply[0] : '0';  // the link id: the first byte
    const std::string number = shell::callerNumber(reply, hfpId);
    fuzz::require(number.size() <= 38 && number.find('"') == std::string::npos);
    if (!number.empty())
        fuzz::require(reply.find(std::string(1, hfpId) + " CALLERID") != std::string::npos &&
                      reply.find(number) != std::string::npos);
    if (size >= static_cast<std::size_t>(shell::kBluetoothAddressBytes)) {
        const std::string_view address(reply.data(), shell::kBluetoothAddressBytes);
        if (const std::optional<std::u16string> name = shell::parseRemoteName(reply, address))
            fuzz::require(deviceName(*name));
    }

    const std::u16string name = shell::deviceNameFromUtf8(reply);
    fuzz::require(deviceName(name));
    const std::size_t head = std::min<std::size_t>(size, shell::kDeviceNameLength);
    bool ascii = true;
    for (std::size_t i = 0; i < head; ++i)
        ascii = ascii && static_cast<unsigned char>(reply[i]) < 0x80;
    if (ascii)
        fuzz::require(name == std::u16string(reply.begin(), reply.begin() + head));

    const std::u16string moduleName = shell::moduleNameFromReply(reply);
    fuzz::require(moduleName.size() <= 259);
    for (char16_t unit : moduleName)
        fuzz::require(unit != u'\r' && unit != u'\n' && unit != 0 && unit < 0x100);
    const std::string sent = shell::moduleNameBytes(moduleName);
    fuzz::require(sent.size() <= moduleName.size());
    for (char c : sent)
        fuzz::require(c >= 0x20 && c < 0x7F);
    fuzz::require(shell::moduleNameBytes(std::u16string(sent.begin(), sent.end())) == sent);
    return 0;
}
