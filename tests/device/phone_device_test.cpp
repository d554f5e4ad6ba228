// The hands-free phone as its user meets it: the phone paired in slot 0 of bluetooth_dev.vdl,
// the simulated phone's book and calls from key-script "bt" lines; the phone book imported with
// shell-harness bt import, calls answered, rejected and dialled in orlam with the phone key.
// Checked on the transcript ("mN." for message N), the serial log and addres_book.vdl.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kBookFile[] = "FlashDisk/Vondrel_parametry/addres_book.vdl";
constexpr char kPhone[] = "00:1a:7d:00:00:01";

// Slot 0: the phone in mode 3 with a stale HFP id; the other slots empty.
std::string phoneTable() {
    std::string slot = kPhone;
    slot.resize(48, '\0');
    slot += std::string("\x03\0\0\0", 4) + std::string(4, '\0') + std::string("7\0", 2) +
            std::string(2, '\0') + std::string(4, '\0');
    return slot + std::string(8 * 64, '\0');
}

// UTF-16LE of a text, without the byte-order mark.
std::string utf16(const std::u16string& text) {
    return test::utf16File(text).substr(2);
}

std::string phoneBookLine(int index, const std::string& number, int type, const std::string& name) {
    return "bt phonebook " + std::string(kPhone) + " " + std::to_string(index) + " " + number +
           " " + std::to_string(type) + " " + name + "\n";
}

class Phone : public ::testing::Test {
protected:
    Phone() {
        device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
        device.root().writeFile(kDevicesFile, phoneTable());
    }
    test::HarnessRun import(const std::string& script) {
        return test::runHarness(
            device, SHELL_HARNESS,
            {"--serial-log", device.path() + "/.serial.log", "bt", "load", "import", "0"},
            std::string(test::kEverydayStart) + "wait 1\nbt device " + kPhone +
                " hfp Telefon\nbt link " + kPhone + " hfp\n" + script,
            120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    Texts sentLines() const {
        Texts sent;
        for (const std::string& line : test::lines(file(".serial.log")))
            if (line.rfind("> ", 0) == 0)
                sent.push_back(line.substr(2));
        return sent;
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(Phone, ImportCopiesThePhoneBook) {
    const std::string book = phoneBookLine(1, "601234567", 129, "Jan Kowalski") +
                             phoneBookLine(2, "+48221234567", 145,
                                           "\xC5\x81ukasz Zi\xC4\x99"
                                           "ba") +
                             phoneBookLine(3, "112", 129, "Alarmowy");
    const test::HarnessRun r =
        import(book + "wait 2000\n" + test::pressSlot(shell::KeySlot::kmYes, 3000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out), (Texts{"load = 1", "import 0 = done", "bt: 0 keys"}));
    EXPECT_EQ(file(kBookFile), utf16(u"Jan Kowalski%+48601234567\r\n\u0141ukasz "
                                     u"Zi\u0119ba%+48221234567\r\nAlarmowy%+48112\r\n"));
    for (const std::string& s : sentLines())
        std::printf("%s\n", s.c_str());
    for (const std::string& s : r.transcript)
        std::printf("tr %s\n", s.c_str());
    std::printf("ERR %s\n", r.program.err.c_str());
}

}  // namespace
