// A device root for the common-services tests: the install folder, the warning sound, the logs
// read back byte for byte, and the device clock held at one moment for the time stamps.
#pragma once

#include <string>

#include "tests/support/temp_device_root.h"

namespace test {

constexpr char kReportLog[] = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr char kErrorLog[] = "\\FlashDisk\\Vondrel\\Errors.log";
constexpr char kStamp[] = "2024-01-01 09:05:07";  // what the held clock reads

class UlmetTestRoot : public TempDeviceRoot {
public:
    // Makes FlashDisk/Vondrel with Sounds/exclam.wav, holds the clock at kStamp and clears the
    // transcript.
    UlmetTestRoot();
    ~UlmetTestRoot();

    std::string reportLog() const { return readFile("FlashDisk/Vondrel/Reports.log"); }
    std::string errorLog() const { return readFile("FlashDisk/Vondrel/Errors.log"); }
    // How many warning-sound cues the transcript holds.
    int warningCues() const;
    // Puts a copy of a built library where the loader finds \FlashDisk\Vondrel\<Name>.dll.
    void installLibrary(const std::string& builtFile, const std::string& name) const;
};

}  // namespace test
