// Halvic: one library-wide handle to COM1:, the byte transfers and the module's set-up scripts.
// One caller at a time (the shell's start-up, then the Bluetooth dialogues).

#include <Halvic>
#include <cstring>
#include <memory>
#include <string>

#include "drivers/radiolink/module_scripts.h"
#include "platform/base/clock.h"
#include "platform/board/serial_port.h"

namespace {

std::unique_ptr<platform::SerialPort> g_port;

bool sendAll(const void* bytes, uint32_t length) {
    uint32_t done = 0;
    return g_port->write(bytes, length, &done) && done == length;
}

bool sendText(const char* text) {
    return sendAll(text, static_cast<uint32_t>(std::strlen(text)));
}

// Reads what the module has sent, up to `limit` bytes; the read time-outs end it.
std::string drain(uint32_t limit) {
    std::string bytes(limit, '\0');
    uint32_t done = 0;
    if (!g_port->read(&bytes[0], limit, &done))
        done = 0;
    bytes.resize(done);
    return bytes;
}

// The reboot's reply carries the banner's 'W' as its twelfth byte.
bool resetModule(uint32_t replyLimit) {
    sendText("SET RESET\n");
    platform::sleep(1500);
    std::string reply = drain(replyLimit);
    return reply.size() > 11 && reply[11] == 'W';
}

}  // namespace

int WT32i_create_comm_connection() {
    if (g_port)
        return 1;  // already open: keep the one handle
    std::unique_ptr<platform::SerialPort> port = platform::SerialPort::open(u"COM1:");
    if (!port)
        return 0;
    platform::SerialSettings s;
    port->settings(s);
    s.baudRate = 115200;
    s.binary = true;
    s.parityCheck = false;
    s.outxCtsFlow = false;
    s.outxDsrFlow = false;
    s.dtrControl = 0;
    s.dsrSensitivity = false;
    s.txContinueOnXoff = true;
    s.outX = false;
    s.inX = false;
    s.errorChar = false;
    s.nullStrip = false;
    s.rtsControl = 0;
    s.abortOnError = false;
    s.byteSize = 8;
    s.parity = 0;
    s.stopBits = 0;
    if (!port->setSettings(s))
        return 0;  // the port closes with its handle
    platform::SerialTimeouts t;
    port->timeouts(t);
    t.readInterval = 10;
    t.readTotalMultiplier = 1;
    t.readTotalConstant = 1;
    port->setTimeouts(t);
    g_port = std::move(port);
    return 1;
}

int WT32i_close_comm_connection() {
    if (!g_port)
        return 0;
    g_port.reset();
    return 1;
}

int WT32i_send_data(const char* text) {
    if (!g_port || !text)
        return 0;
    return sendText(text) ? 1 : 0;
}

int WT32i_send_data_RAW(const void* bytes, int length) {
    if (!g_port || length < 0 || (!bytes && length > 0))
        return 0;
    return sendAll(bytes, static_cast<uint32_t>(length)) ? 1 : 0;
}

int WT32i_receive_data(void* buffer, int size) {
    if (!g_port || !buffer || size <= 1)
        return 0;
    uint32_t done = 0;
    if (!g_port->read(buffer, static_cast<uint32_t>(size - 1), &done))
        return 0;
    return static_cast<int>(done);
}

int WT32i_A2DP_HID_SET() {
    if (!g_port)
        return 0;
    drain(2999);
    if (!resetModule(2999))
        return 0;
    for (const char* line : halvic::kA2dpHidLines)
        sendText(line);
    drain(1999);
    platform::sleep(500);
    sendText("RESET\n");
    platform::sleep(1000);
    drain(1999);
    return 1;
}

int WT32i_HFP_HID_SET() {
    if (!g_port)
        return 0;
    drain(1999);
    if (!resetModule(1999))
        return 0;
    for (const char* line : halvic::kHfpHidLines)
        sendText(line);
    sendText("RESET\n");
    platform::sleep(1000);
    return 1;
}
