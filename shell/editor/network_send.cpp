// The send runs over the bound Lan_ exports; the peer and the rejoining of a known network are
// the connect family's, reached through the neighbour table.

#include "shell/editor/network_send.h"

#include "VStrings"
#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editor_reading.h"

namespace shell {

namespace {

// Sends a note to a peer through the bound WiFi library and closes what is still open when the
// editor ends. A send goes in a fixed order: library and lengths checked, WiFi joined, peer
// connected, text lines sent, end byte sent, link dropped. Both entry points share the flags
// wifiConnected and lanConnected, so a link that a send could not drop is still known at the
// editor's end. Text goes out through networkLineBytes, which turns a range of characters into the
// bytes of one line.
constexpr int kConnectTries = 10;
constexpr uint32_t kConnectPauseMs = 1000;
constexpr int kCloseTries = 10;
constexpr uint32_t kClosePauseMs = 500;
constexpr int kLengthLimit = 255;
constexpr int kPeerAddressUnits = 16;

constexpr int kNotJoinedMessage = 649;
constexpr int kJoinFailedMessage = 648;
constexpr int kPeerFailedMessage = 651;

const WifiTable& wifi() {
    return shellState().boundFunctions.wifi;
}

NeighbourFlags& flags() {
    return shellState().neighbours.flags;
}

// A short count is a failure; the bytes left over are not sent again.
bool sendAll(const char* bytes, int32_t length) {
    return wifi().Lan_Send_Data(bytes, length) == length;
}

// Tries `attempt` up to `tries` times, `pauseMs` of device time between them.
template <typename Attempt>
bool retry(int tries, uint32_t pauseMs, Attempt attempt) {
    // The pause comes before every try but the first, so ten tries a second apart pause for nine
    // seconds in all.
    for (int i = 0; i < tries; ++i) {
        if (i > 0)
            platform::sleep(pauseMs);
        if (attempt())
            return true;
    }
    return false;
}

bool joinWifi() {
    if (flags().wifiConnected)
        return true;
    saySystemMessage(kNotJoinedMessage);
    waitForSystemSilence();
    // The flag, read again after the call, decides whether a network was joined; with no function
    // bound it is still 0 and the join fails.
    const auto reconnect = shellState().neighbours.connect.reconnectWifi;
    if (reconnect != nullptr)
        reconnect();
    if (flags().wifiConnected)
        return true;
    saySystemMessage(kJoinFailedMessage);
    return false;
}

bool connectPeer() {
    char address[kPeerAddressUnits] = {};
    const auto peer = shellState().neighbours.connect.currentWifiPeer;
    const int port = peer != nullptr ? peer(address, kPeerAddressUnits) : 0;
    // Lan_Connect and the log read the address as a zero-ended text, so its last unit is forced to
    // 0.
    address[kPeerAddressUnits - 1] = 0;
    const bool connected = port > 0 && retry(kConnectTries, kConnectPauseMs, [&] {
                               return wifi().Lan_Connect(address, port) != 0;
                           });
    if (!connected) {
        logError(__FILE_NAME__, __LINE__, "no link to the peer '%s' port %d", address, port);
        saySystemMessage(kPeerFailedMessage);
        return false;
    }
    flags().lanConnected = 1;
    return true;
}

void disconnectPeer() {
    // When every try fails the flag stays 1, and closeEditorNetwork tries the link again.
    if (retry(kConnectTries, kConnectPauseMs, [] { return wifi().Lan_Disconnect() != 0; }))
        flags().lanConnected = 0;
}

bool onlyLineEnds(DocumentReader& reader, int32_t from, int32_t to) {
    for (int32_t at = from; at < to; ++at)
        if (reader.at(at) != kCr && reader.at(at) != kLf)
            return false;
    return true;
}

// Every wrapped line, a line longer than a send carries going out in several.
bool sendLines(const EditorDocument& doc) {
    DocumentReader reader(doc);
    std::string bytes;
    // Tells a stop for a refused send from the ordinary stop at the text's end, since the callback
    // returns false for both.
    bool sent = true;
    forEachWrappedLine(doc, editorLineLength(), [&](int32_t start, int32_t stop) {
        if (start >= reader.length())
            return false;  // an empty text, or the empty line after a final line end
        int32_t at = start;
        // The body runs at least once, so an empty line still sends its CR LF. With 300 letters
        // and CR LF in the range, the first send takes 252 characters and the second 48 and the
        // CR; the LF left over is only a line end and gets no send of its own.
        do {
            at += networkLineBytes(reader, at, stop, bytes);
            if (!sendAll(bytes.data(), static_cast<int32_t>(bytes.size()))) {
                sent = false;
                return false;
            }
        } while (!onlyLineEnds(reader, at, stop));
        return true;
    });
    return sent;
}

bool lengthsFit() {
    const int line = editorLineLength();
    const int page = editorPageLength();
    return line >= 1 && line <= kLengthLimit && page >= 1 && page <= kLengthLimit;
}

}  // namespace

unsigned char toWindows1250Char(char16_t ch) {
    const std::string byte = utf16ToCp1250(std::u16string(1, ch));
    return byte.empty() ? '?' : static_cast<unsigned char>(byte[0]);
}

int32_t networkLineBytes(DocumentReader& reader, int32_t from, int32_t to, std::string& bytes) {
    bytes.clear();
    int32_t at = from;
    while (at < to && at - from < kNetworkLineLimit) {
        const char16_t c = reader.at(at++);
        bytes += static_cast<char>(toWindows1250Char(c));
        if (c == kCr)
            break;
    }
    while (bytes.size() > 1 && (bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.pop_back();
    if (bytes.size() == 1 && bytes[0] == '\n')
        bytes.clear();
    // At most 252 bytes stand here, so with CR, LF and the caller's closing 0 a line fills
    // kNetworkLineBytes exactly.
    bytes += "\r\n";
    return at - from;
}

int buildNetworkLine(const EditorDocument& doc, char* buffer) {
    int32_t start = 0;
    int32_t end = 0;
    wrappedLineAt(doc, editorLineLength(), cursorOffset(doc), start, end);
    DocumentReader reader(doc);
    int32_t stop = end;
    while (stop < reader.length() && stop - end < 2 &&
           (reader.at(stop) == kCr || reader.at(stop) == kLf))
        ++stop;
    std::string bytes;
    networkLineBytes(reader, start, stop, bytes);
    bytes.copy(buffer, bytes.size());
    buffer[bytes.size()] = 0;
    // The line end is not counted: 252 characters give 1, while 253 give 0 with the first 252 in
    // the buffer.
    return end - start <= kNetworkLineLimit ? 1 : 0;
}

int sendDocumentOverNetwork(const EditorDocument& doc) {
    if (!wifi().wifiAvailable || !lengthsFit())
        return 0;
    if (!joinWifi() || !connectPeer())
        return 0;
    // The end byte goes out only after every line was taken, and the link is dropped either way.
    const bool sent = sendLines(doc) && sendAll(&kEndOfText, 1);
    disconnectPeer();
    if (!sent)
        logError(__FILE_NAME__, __LINE__, "the peer took fewer bytes than were sent");
    return sent ? 1 : 0;
}

void closeEditorNetwork() {
    const WifiTable& w = wifi();
    NeighbourFlags& f = flags();
    if (!w.wifiAvailable || (!f.lanConnected && !f.wifiConnected))
        return;
    if (f.lanConnected &&
        !retry(kCloseTries, kClosePauseMs, [&] { return w.Lan_Disconnect() != 0; })) {
        logError(__FILE_NAME__, __LINE__, "the peer link stayed open at the editor's end");
        // WiFi and the library stay open under a link that would not close, and both flags keep
        // their values.
        return;
    }
    f.lanConnected = 0;
    if (f.wifiConnected)
        w.WiFi_Disconnect();
    f.wifiConnected = 0;
    w.WiFi_Close();
}

}  // namespace shell
