// The pairing replies' readers.

#include "shell/connect/bluetooth_pairing_replies.h"

#include <cctype>
#include <cstdint>

#include "shell/connect/bluetooth_devices.h"

namespace shell {

namespace {

// Picks addresses, names and link ids out of raw module text. The readers look for a keyword,
// check the fields behind it and move on to the next occurrence when they do not fit, so stray
// text ahead of a good line does no harm. Inquiry and name replies share wholeLine and
// splitNameLine, then decode the quoted bytes through deviceNameFromUtf8. Views into the reply
// stay inside; addresses and names are handed out as copies.
constexpr char16_t kReplacement = 0xFFFD;

// The line of the reply that starts at `at`, without its end; nullopt when the line is cut
// short (no CR or LF before the reply ends).
std::optional<std::string_view> wholeLine(std::string_view reply, std::size_t at) {
    const std::size_t end = reply.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        return std::nullopt;
    return reply.substr(at, end - at);
}

// A `NAME ADDR "name"` line: its address and the bytes between its quotes.
bool splitNameLine(std::string_view line, std::string_view& address, std::string_view& name) {
    constexpr std::string_view kWord = "NAME ";
    if (line.substr(0, kWord.size()) != kWord)
        return false;
    // The prefix test guarantees the five bytes that substr needs for its start. A line that ends
    // early gives a short address, which the length check then refuses.
    address = line.substr(kWord.size(), kBluetoothAddressBytes);
    if (!isBluetoothAddress(address))
        return false;
    const std::size_t open = line.find('"', kWord.size() + kBluetoothAddressBytes);
    // A missing opening quote passes npos on, so one test covers both quotes. The first quote
    // after the opening one ends the name, and `""` is a valid empty name.
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return false;
    name = line.substr(open + 1, close - open - 1);
    return true;
}

// One UTF-8 sequence starting at `at` and its length; a bad, overlong or cut one, a surrogate
// or a character beyond 16 bits is U+FFFD one byte long.
char16_t decodeAt(std::string_view bytes, std::size_t at, std::size_t& length) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as
    // negative.
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    const uint8_t lead = byte(0);
    // Set before any test, so each early return consumes one byte and decoding resumes at the very
    // next one.
    length = 1;
    if (lead < 0x80)
        return lead;
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF0 upwards needs more than 16 bits, so
    // these get size 0, as do stray continuation bytes.
    const std::size_t size = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    if (size == 0 || at + size > bytes.size())
        return kReplacement;
    // The lead byte gives its low bits and each further byte six more: C5 82 becomes 5 << 6 | 2 =
    // 0x142.
    uint32_t code = lead & (size == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return kReplacement;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0, which is overlong, and
    // ED A0 80 to 0xD800, a surrogate.
    if ((size == 3 && code < 0x800) || (code >= 0xD800 && code < 0xE000))
        return kReplacement;
    length = size;
    return static_cast<char16_t>(code);
}

}  // namespace

bool isBluetoothAddress(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(kBluetoothAddressBytes))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Colons belong at 2, 5, 8, 11 and 14, which with twelve digits makes the 17 characters.
        const bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

std::optional<PairingRequest> findPairingRequest(std::string_view reply) {
    // "RING <id> ADDR": the address follows the id, whatever came before the event.
    for (std::size_t at = reply.find("RING "); at != std::string_view::npos;
         at = reply.find("RING ", at + 1)) {
        const std::size_t id = at + 5;
        const std::size_t gap = reply.find(' ', id);
        // Needs a non-empty id of any length; two spaces after RING are no match.
        if (gap == std::string_view::npos || gap == id)
            continue;
        const std::string_view address = reply.substr(gap + 1, kBluetoothAddressBytes);
        if (isBluetoothAddress(address))
            return PairingRequest{std::string(address), false};
    }
    // Reached only when no RING event fits, so a RING wins even over an AUTH that stands before
    // it.
    for (std::size_t at = reply.find("AUTH "); at != std::string_view::npos;
         at = reply.find("AUTH ", at + 1)) {
        const std::string_view address = reply.substr(at + 5, kBluetoothAddressBytes);
        if (isBluetoothAddress(address))
            return PairingRequest{std::string(address), true};
    }
    return std::nullopt;
}

std::vector<FoundRemote> parseInquiryNames(std::string_view reply) {
    std::vector<FoundRemote> found;
    for (std::size_t at = reply.find("NAME "); at != std::string_view::npos;
         at = reply.find("NAME ", at + 1)) {
        // Keeps the word inside a quoted device name from being read as a line of its own.
        if (at > 0 && reply[at - 1] != '\n' && reply[at - 1] != '\r')
            continue;  // only a line's first word
        const std::optional<std::string_view> line = wholeLine(reply, at);
        std::string_view address, name;
        if (line && splitNameLine(*line, address, name))
            found.push_back({std::string(address), deviceNameFromUtf8(name)});
    }
    return found;
}

std::optional<std::u16string> parseRemoteName(std::string_view reply, std::string_view address) {
    for (std::size_t at = reply.find("NAME "); at != std::string_view::npos;
         at = reply.find("NAME ", at + 1)) {
        const std::optional<std::string_view> line = wholeLine(reply, at);
        std::string_view lineAddress, name;
        // The address decides, not the order: lines about other remotes are passed over.
        if (line && splitNameLine(*line, lineAddress, name) &&
            sameBluetoothAddress(lineAddress, address))
            return deviceNameFromUtf8(name);
    }
    return std::nullopt;
}

char findRingId(std::string_view text, std::string_view address) {
    for (std::size_t at = text.find("RING "); at != std::string_view::npos;
         at = text.find("RING ", at + 1)) {
        const std::string_view rest = text.substr(at + 5);
        // Checked before rest[0] and rest[1] are read; the id here is exactly one character,
        // unlike in findPairingRequest.
        if (rest.size() < 2 + address.size() || rest[1] != ' ')
            continue;
        if (rest[0] >= '0' && rest[0] <= '9' &&
            sameBluetoothAddress(rest.substr(2, address.size()), address))
            return rest[0];
    }
    // Ids are returned as digit characters, so id '0' is 48 and cannot be confused with this 0.
    return 0;
}

std::u16string deviceNameFromUtf8(std::string_view bytes) {
    std::u16string name;
    // decodeAt sets the length to at least 1, so the loop always advances. Each sequence yields
    // one unit, so the limit never splits a character.
    for (std::size_t at = 0, length = 0;
         at < bytes.size() && name.size() < static_cast<std::size_t>(kDeviceNameLength);
         at += length)
        name += decodeAt(bytes, at, length);
    return name;
}

}  // namespace shell
