// Serial ports: "COM1:" is a byte stream to the simulated Bluetooth module (in-process) or, for
// manual work, to a pseudo-terminal (--serial pty). The port is exclusive, keeps its settings
// and its read time-outs (counted in device time). Every byte sent and received goes to the
// serial log: "> " lines for what was written, "< " for what was read, escaped \n \r \xHH \\.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

struct SerialSettings {
    uint32_t baudRate = 9600;
    uint8_t byteSize = 8;
    uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
    bool binary = true;
    bool parityCheck = false;
    bool outxCtsFlow = false;
    bool outxDsrFlow = false;
    uint8_t dtrControl = 1;  // 0 off, 1 on, 2 handshake
    bool dsrSensitivity = false;
    bool txContinueOnXoff = false;
    bool outX = false;
    bool inX = false;
    bool errorChar = false;
    bool nullStrip = false;
    uint8_t rtsControl = 1;  // 0 off, 1 on, 2 handshake, 3 toggle
    bool abortOnError = false;
};

// A read ends after `readInterval` ms without a byte (once one came) or after
// readTotalMultiplier * size + readTotalConstant ms; zero means no such limit.
struct SerialTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

class PLATFORM_API SerialPort {
public:
    // Null with last error 5 when the port is open already, 2 for a port that does not exist.
    static std::unique_ptr<SerialPort> open(const char16_t* name);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool settings(SerialSettings& out) const;
    bool setSettings(const SerialSettings& in);  // false (87) when the port refuses them
    bool timeouts(SerialTimeouts& out) const;
    bool setTimeouts(const SerialTimeouts& in);
    // Reads what comes within the time-outs (`done` may be 0).
    bool read(void* buffer, uint32_t size, uint32_t* done);
    bool write(const void* data, uint32_t size, uint32_t* done);

private:
    SerialPort() = default;
    SerialSettings m_settings;
    SerialTimeouts m_timeouts;
};

namespace sim {
PLATFORM_API bool setSerialBackend(const std::string& name);      // "sim" (default) or "pty"
PLATFORM_API bool setSerialLogFile(const std::string& hostPath);  // false (errno set): no file
PLATFORM_API std::vector<std::string> serialLog();
PLATFORM_API void clearSerialLog();
// Test hooks: the port refuses every setting; the module's next reset reply stops short.
PLATFORM_API void refuseSerialSettings(bool refuse);
PLATFORM_API void shortenNextResetReply();
// The module's stored settings, as its "SET" lists them.
PLATFORM_API std::vector<std::string> bluetoothSettings();
// The module's peers (the key script's "bt" lines come here). A remote in range that accepts
// calls for its profiles (a comma list of hid, a2dp, hfp, spp, or a2dp1: A2DP with one link);
// false for another profile.
PLATFORM_API bool bluetoothDevice(const std::string& address, const std::string& profiles,
                                  const std::string& name);
// A link already up (a profile as above or HID, A2DP, HFP, RFCOMM); refused with a note in the
// serial log while the module has no supply.
PLATFORM_API void bluetoothLink(const std::string& address, const std::string& profile,
                                bool incoming);
// A computer opens a serial link, now or afterMs of device time later.
PLATFORM_API void bluetoothRing(const std::string& address, double afterMs);
PLATFORM_API void bluetoothDrop(const std::string& address);  // the remote leaves
PLATFORM_API void bluetoothSilent(bool on);                   // nothing answers
PLATFORM_API void bluetoothSend(const std::string& bytes);    // the module sends these bytes
// A remote phone's book entry (a UTF-8 name), and a call it places on its HFP link ("RING" and
// "CALLERID"; a note in the serial log when it has none).
PLATFORM_API void bluetoothPhoneBookEntry(const std::string& address, int index,
                                          const std::string& number, int type,
                                          const std::string& name);
PLATFORM_API void bluetoothIncomingCall(const std::string& address, const std::string& number,
                                        int type);
}  // namespace sim

}  // namespace platform
