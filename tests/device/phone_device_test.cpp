// The hands-free phone as its user meets it: the phone paired in slot 0 of bluetooth_dev.vdl,
// the simulated phone's book and calls from key-script "bt" lines; the phone book imported with
// shell-harness bt import, calls answered, rejected and dialled in orlam with the phone key.
// Checked on the transcript ("mN." for message N), the serial log and addres_book.vdl.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kBookFile[] = "FlashDisk/Vondrel_parametry/addres_book.vdl";
constexpr char kBadBookFile[] = "FlashDisk/Vondrel_parametry/addres_book.vdl.bad";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kPhone[] = "00:1a:7d:00:00:01";
constexpr uint16_t kPhoneKey = 0x802E;
constexpr int kStartUpMs = 15000;  // the boot, the module's set-up and the phone reconnected
constexpr int kRunLimitExit = 3;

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
        device.root().writeFile(kDevicesFile, test::phoneSlotTable(kPhone));
    }
    // shell-harness bt import 0 with the phone in range, its HFP link already up or not.
    test::HarnessRun import(const std::string& script, bool linkUp) {
        return test::runHarness(
            device, SHELL_HARNESS,
            {"--serial-log", device.path() + "/.serial.log", "bt", "load", "import", "0"},
            std::string(test::kEverydayStart) + "wait 1\nbt device " + kPhone + " hfp Telefon\n" +
                (linkUp ? "bt link " + std::string(kPhone) + " hfp\n" : "") + script,
            120000);
    }
    // orlam from power-on: the phone in range (start-up reconnects it), then the keys.
    test::HarnessRun orlam(const std::string& keys, const std::string& board = "") {
        const std::string script = std::string(test::kEverydayStart) + board + "bt device " +
                                   kPhone + " hfp Telefon\nwait " + std::to_string(kStartUpMs) +
                                   "\n" + keys;
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(),
                    {"--time-scale", "20", "--serial-log", device.path() + "/.serial.log"});
        return test::runHarness(device, ORLAM, args, script, 240000);
    }
    static std::string call() {
        return "bt call " + std::string(kPhone) + " +48601234567\nwait 500\n";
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

// Done once with the user's yes: the three entries, "+48" before the type-129 numbers without
// '+', the names from UTF-8; the phone told UTF-8 and its own memory first. Again, with the phone
// connected by the import itself as pairing has it: nothing new.
TEST_F(Phone, ImportCopiesThePhoneBookOnce) {
    const std::string book = phoneBookLine(1, "601234567", 129, "Jan Kowalski") +
                             phoneBookLine(2, "+48221234567", 145,
                                           "\xC5\x81ukasz Zi\xC4\x99"
                                           "ba") +
                             phoneBookLine(3, "112", 129, "Alarmowy");
    const std::string script = book + "wait 2000\n" + test::pressSlot(shell::KeySlot::kmYes, 3000);
    const std::string imported = utf16(
        u"Jan Kowalski%+48601234567\r\n\u0141ukasz Zi\u0119ba%+48221234567\r\nAlarmowy%+48112\r\n");
    for (int run = 0; run < 2; ++run) {
        const test::HarnessRun r = import(script, run == 0);
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_EQ(test::lines(r.program.out), (Texts{"load = 1", "import 0 = done", "bt: 0 keys"}));
        ASSERT_FALSE(r.spoken.empty());
        EXPECT_EQ(r.spoken.front(), "m557.");
        EXPECT_EQ(file(kBookFile), imported) << "run " << run;
        EXPECT_TRUE(
            test::inOrder(sentLines(), {"SELECT 0\\n", "at+cscs=\"UTF-8\"\\n", "at+cpbs=\"ME\"\\n",
                                        "at+cpbr=?\\n", "at+cpbr=1,3\\n", "CLOSE 0\\n"}))
            << "run " << run;
    }
    EXPECT_TRUE(test::inOrder(sentLines(), {"CALL 00:1a:7d:00:00:01 111F HFP\\n", "SELECT 0\\n"}));
}

// orlam with the phone reconnected at start-up (slot 0, mode 3: HFP id 0): a known caller named,
// answered and hung up with the phone key; an unknown one spelt, answered and kept as "Szef";
// a call rejected with another key; a typed number and a contact dialled, each call ended by a
// key; the confirm key alone has nothing to dial.
TEST_F(Phone, CallsAreAnsweredRejectedAndDialled) {
    device.root().writeFile(kBookFile, utf16(u"Jan Kowalski%+48601234567\r\n"));
    const std::string yes = test::pressSlot(shell::KeySlot::kmYes, 2000);
    const std::string phoneKey = test::press(kPhoneKey, 3000);
    const auto call = [](const std::string& number) {
        return "bt call " + std::string(kPhone) + " " + number + "\nwait 500\n";
    };
    const std::string keys =
        call("+48601234567") + phoneKey + yes + phoneKey +  // known
        call("+48500600700") + phoneKey + yes + phoneKey + yes + test::typed("Szef", 400) +
        test::pressSlot(shell::KeySlot::kmConfirm, 2000) + phoneKey +  // unknown
        call("+48601234567") + phoneKey + test::pressSlot(shell::KeySlot::kmNext, 2000) +  // reject
        phoneKey + test::typed("60123", 400) + test::pressSlot(shell::KeySlot::kmConfirm, 2000) +
        test::press('x', 3000) +  // typed
        phoneKey + test::typed("j", 2000) + test::pressSlot(shell::KeySlot::kmConfirm, 2000) +
        test::press('x', 3000) +                                      // contact
        phoneKey + test::pressSlot(shell::KeySlot::kmConfirm, 3000);  // nothing
    const test::HarnessRun r = orlam(keys);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        test::inOrder(r.spoken, {"m541. Jan Kowalski", "m542.", "m541. + 4 8 5 0 0 6 0 0 7 0 0 ",
                                 "m550.", "m28.", "m542.", "m541. Jan Kowalski", "m547.", "m542.",
                                 "m547.", "Jan Kowalski", "m542.", "m547.", "m548."}));
    EXPECT_EQ(file(kBookFile), utf16(u"Jan Kowalski%+48601234567\r\nSzef%+48500600700\r\n"));
    const Texts sent = sentLines();
    EXPECT_TRUE(test::inOrder(
        sent, {"@0 ATA\\n", "@0 AT+VGS=15\\n", "@0 AT+VGM=15\\n", "@0 AT+CHUP\\n",  // known
               "@0 ATA\\n", "@0 AT+CHUP\\n",                                        // unknown
               "@0 AT+CHUP\\n",                                                     // rejected
               "@0 ATD60123;\\n", "@0 AT+CHUP\\n", "@0 ATD+48601234567;\\n", "@0 AT+CHUP\\n"}));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@0 ATA\\n"), 2) << "the rejected call not";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@0 AT+CHUP\\n"), 5);
    EXPECT_FALSE(test::linesWith(file(".serial.log"), "dial 60123").empty());
}

// A call answered and hung up with the phone key, its number kept as "Szef": every byte of the
// old book stays and the entry is added in the book's own encoding; a UTF-8 book (as a phone
// exports it) names its callers; a book with a line the device cannot read is also kept beside
// it as addres_book.vdl.bad, and the error log says so.
TEST_F(Phone, SavingACallerKeepsEveryByteOfTheBook) {
    const std::string utf8Book = "Jan Kowalski%+48601234567\r\nSzef%+48500600700\r\n";
    const std::string damaged = utf16(u"Jan Kowalski%+48601234567\r\nbez numeru\r\n");
    const struct {
        const char* what;
        std::string old;
        std::string number;
        std::string announced;  // after "m541. "
        std::string added;      // empty: the caller is known, nothing is asked
        bool keptAsBad;
    } cases[] = {
        {"UTF-8, a known caller", utf8Book, "+48601234567", "Jan Kowalski", "", false},
        {"UTF-8, a new caller", utf8Book, "+48222333444", "+ 4 8 2 2 2 3 3 3 4 4 4 ",
         "Szef%+48222333444\r\n", false},
        {"UTF-16LE with a line it cannot read", damaged, "+48222333444", "+ 4 8 2 2 2 3 3 3 4 4 4 ",
         utf16(u"Szef%+48222333444\r\n"), true},
    };
    const std::string yes = test::pressSlot(shell::KeySlot::kmYes, 2000);
    const std::string phoneKey = test::press(kPhoneKey, 3000);
    for (const auto& c : cases) {
        device.root().writeFile(kBookFile, c.old);
        std::filesystem::remove(device.root().host(kBadBookFile));
        std::filesystem::remove(device.root().host(kErrorLog));
        const std::string call = "bt call " + std::string(kPhone) + " " + c.number + "\nwait 500\n";
        std::string keys = call + phoneKey + yes + phoneKey;  // rings, answered, hung up
        if (!c.added.empty())
            keys += yes + test::typed("Szef", 400) +
                    test::pressSlot(shell::KeySlot::kmConfirm, 2000) + phoneKey;
        const test::HarnessRun r = orlam(keys);
        ASSERT_EQ(r.program.status, kRunLimitExit) << c.what << r.program.err;
        EXPECT_TRUE(test::inOrder(r.spoken, {"m541. " + c.announced, "m542."})) << c.what;
        const bool asked = std::find(r.spoken.begin(), r.spoken.end(), "m550.") != r.spoken.end();
        EXPECT_EQ(asked, !c.added.empty()) << c.what;
        EXPECT_EQ(file(kBookFile), c.old + c.added) << c.what;
        EXPECT_EQ(device.root().exists(kBadBookFile), c.keptAsBad) << c.what;
        if (c.keptAsBad) {
            EXPECT_EQ(file(kBadBookFile), c.old) << c.what;
            EXPECT_FALSE(
                test::linesWith(file(kErrorLog), "addres_book.vdl could not be read whole").empty())
                << c.what;
        }
    }
}

// The model without a phone: the phone key does nothing at all, even with a call ringing.
TEST_F(Phone, TheModelWithoutAPhoneIgnoresThePhoneKey) {
    const test::HarnessRun r = orlam(call() + test::press(kPhoneKey, 3000), "accessory 1\n");
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_FALSE(test::linesWith(file(".serial.log"), "call 0 ringing").empty())
        << "the phone rang on its link";
    for (const std::string& line : sentLines())
        EXPECT_TRUE(line.rfind("@0 ATA", 0) != 0 && line.rfind("@0 AT+CHUP", 0) != 0 &&
                    line.rfind("@0 ATD", 0) != 0)
            << line;
    for (const std::string& text : r.spoken)
        EXPECT_TRUE(text != "m547." && text.rfind("m54", 0) != 0) << text;
}

}  // namespace
