// Reading the module's replies of a pairing: the remote that asks to pair, the names an inquiry
// found, a remote's name, and the ring of a remote that opened a link. Every reader stays within
// the text it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

constexpr int kBluetoothAddressBytes = 17;
constexpr int kDeviceNameLength = 14;  // characters kept of a remote's name

// Six two-digit hexadecimal groups separated by ':'.
bool isBluetoothAddress(std::string_view text);

// A remote asking to pair: "RING <id> ADDR ..." (it opened a link) or "AUTH ADDR?" (it wants
// the PIN); the first found in that order.
struct PairingRequest {
    std::string address;
    bool wantsPin = false;
};
std::optional<PairingRequest> findPairingRequest(std::string_view reply);

// The remotes of an inquiry's `NAME ADDR "name"` lines, in order; a line cut short, without its
// quotes or with a bad address is left out.
struct FoundRemote {
    std::string address;
    std::u16string name;  // at most kDeviceNameLength characters
};
std::vector<FoundRemote> parseInquiryNames(std::string_view reply);

// The name in the reply's `NAME ADDR "name"` line for the address; none for "NAME ERROR", a
// line without both quotes, or no line of that address.
std::optional<std::u16string> parseRemoteName(std::string_view reply, std::string_view address);

// The link id of a "RING <id> <address>" line for the address (in either case), 0 when the
// text has none. Each "RING " found is read from its own position, wherever it stands.
char findRingId(std::string_view text, std::string_view address);

// UTF-8 bytes as a device name: at most kDeviceNameLength characters, a bad sequence as U+FFFD.
std::u16string deviceNameFromUtf8(std::string_view bytes);

}  // namespace shell
