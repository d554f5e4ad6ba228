// Pairing, the choosers and the Bluetooth menu over a fake module: keys from a script, speech
// recorded, the module's answers per command, bluetooth_dev.vdl on a temporary root.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell/connect/bluetooth_choosers.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_menu.h"
#include "shell/connect/bluetooth_pairing.h"
#include "shell/connect/bluetooth_pairing_replies.h"
#include "shell/core/key_names.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/bluetooth_fakes.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::KeySlot;
using Texts = std::vector<std::string>;

// Runs whole dialogues from a key script and checks the spoken texts, the commands sent and the
// bytes of the device file. The fixture answers each command at once, but holds back the remote's
// pairing request until the device has said that it waits. Keys, speech, module state and device
// table are shared, so a test that runs several dialogues sets up the script and request again
// before each one. The file is an image of nine device slots, which the tests build by hand for
// comparison.
constexpr char kFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
const std::string kLaptop = "00:07:80:aa:bb:01";
const std::string kPhone = "00:07:80:aa:bb:02";

int key(KeySlot slot) {
    return test::entryKey(static_cast<int>(slot));
}
constexpr int kSpace = ' ';

std::thread::id g_mainThread;

// True when each of `wanted` is found in `texts` after the one before it.
bool inOrder(const Texts& texts, const Texts& wanted) {
    auto at = texts.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, texts.end(), w);
        if (at == texts.end())
            return false;
        // Stepping past the match makes a text wanted twice, such as "message 519", need two
        // separate occurrences.
        ++at;
    }
    return true;
}

// The scripted keys reach the main thread only: the key poller running beside a module wait
// must not take the keys of the dialogue that follows it.
int mainThreadKeys(int, int) {
    if (std::this_thread::get_id() != g_mainThread) {
        // The poller gets no key here, and the short sleep keeps it from spinning at full speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    if (test::g_app.keys.empty())
        return 0;
    const int k = test::g_app.keys.front();
    test::g_app.keys.pop_front();
    return k;
}

// Gives a slot as it lies in the file, by copying the structure's memory. The name is copied
// without a length check or a terminator, so it must fit the field with room to spare; callers
// pass 14 characters at most, and the zeroed structure ends the text.
std::string slotBytes(const std::string& address, const std::u16string& name, int mode,
                      int hostKind) {
    shell::BluetoothDevice d{};
    std::strncpy(d.address, address.c_str(), sizeof d.address - 1);
    std::copy(name.begin(), name.end(), d.name);
    d.profileMode = mode;
    d.hostKind = hostKind;
    return std::string(reinterpret_cast<const char*>(&d), sizeof d);
}
std::string emptySlots(int count) {
    return std::string(static_cast<std::size_t>(count) * shell::kBluetoothDeviceBytes, '\0');
}

class Pairing : public ::testing::Test {
protected:
    Pairing() {
        g_mainThread = std::this_thread::get_id();
        root.makeFolder("FlashDisk/Vondrel_parametry");
        shell::ShellState& s = shell::shellState();
        // The members are already built when this body runs, so this binding stands over whatever
        // they set.
        s.boundFunctions.keyboard.getc_klaw = mainThreadKeys;
        s.parameters.idleLimit = 2;  // a script run dry ends the dialogue
        s.parameters.bluetoothConfigured = 1;
        s.speech.accessoryDetected = 0;
        s.applications.bluetoothMenuIndex = 0;
        s.menuTexts.bluetoothMenu = test::makeMessageText(test::numberedMessages(14));
        radio.answer = [this](const std::string& sent) { return answer(sent); };
        // The remote asks to pair once the device says it waits.
        radio.onRead = [this](int) {
            const Texts spoken = test::spokenNow();
            // The request is handed over once and then cleared. The hook runs before the read
            // takes its chunk, so with nothing else queued the same read already returns it.
            if (!request.empty() && !spoken.empty() && spoken.back() == "message 515") {
                radio.chunks.push_back(request);
                request.clear();
            }
        };
    }
    ~Pairing() override {
        shell::shellState().menuTexts.bluetoothMenu.reset();
        shell::shellState().speech.accessoryDetected = 0;
    }

    std::string answer(const std::string& sent) {
        if (sent == "AT\n")
            return "OK\r\n";
        if (sent == "LIST\n")
            return "LIST 0\r\n";
        if (sent == "SET\n")
            return "SET BT NAME OLM-TOLU\r\n";
        if (sent.rfind("AUTH ", 0) == 0) {
            // The flag is back at 0 once pairing ends, so it has to be sampled here, in the middle
            // of the exchange.
            inhibitedWhilePairing = shell::shellState().neighbours.flags.autoSleepInhibit.load();
            // The address is the 17 characters after "AUTH ", and the PIN behind it is left out of
            // the reply.
            return "PAIR " + sent.substr(5, 17) + " OK\r\n";
        }
        if (sent.rfind("NAME ", 0) == 0)
            return nameReply;
        if (sent == "INQUIRY 5 NAME\n")
            return inquiryReply;
        return {};
    }
    void keys(std::initializer_list<int> codes) { test::g_app.keys.assign(codes); }
    std::string stored() const { return root.readFile(kFile); }
    shell::BluetoothDevice& slot(int index) {
        return shell::bluetoothState().devices[static_cast<std::size_t>(index)];
    }

    // The members are torn down in reverse: the radio unbinds while the clock still runs, and the
    // temporary root goes last. The strings below are gone before the radio, whose hooks use them,
    // so its destructor must not call those hooks.
    test::TempDeviceRoot root;
    test::AppFakesScope app;
    test::ClockDriver clock;
    test::FakeRadio radio;
    std::string request = "\r\nAUTH " + kLaptop + "?\r\n";
    std::string nameReply = "NAME " + kLaptop + " \"Laptop Ani\"\r\n";
    std::string inquiryReply;
    int inhibitedWhilePairing = 0;
};

TEST_F(Pairing, TheModeChooserStepsOverTheModesOffered) {
    struct Case {
        int accessory;
        std::vector<int> keys;
        Texts spoken;
        int stored;  // -1: left unchanged
    };
    const int next = key(KeySlot::kmNext), previous = key(KeySlot::kmPrevious);
    // Accessory 1 is offered modes 0, 1, 2 and 5, no accessory modes 0 to 4. The ends don't wrap:
    // in the first case the fourth step forward repeats "message 545" and the fourth step back
    // repeats "message 524". Space and the confirm key both store the mode reached.
    const Case cases[] = {
        {1,
         {next, next, next, next, previous, previous, previous, previous, kSpace},
         {"message 523", "message 524", "message 525", "message 526", "message 545", "message 545",
          "message 526", "message 525", "message 524", "message 524"},
         0},
        {0,
         {next, next, next, next, kSpace},
         {"message 523", "message 524", "message 525", "message 526", "message 527", "message 544"},
         4},
        {1, {next, next, next, key(KeySlot::kmConfirm)}, {}, 5},
        {0, {next, key(KeySlot::kmBack)}, {}, -1},
        {0, {next}, {}, -1},  // the script runs dry: a sleep request leaves it
    };
    for (const Case& c : cases) {
        shell::shellState().speech.accessoryDetected = c.accessory;
        // A script that ran dry leaves its traces in the key state, which would otherwise carry
        // over into the next case.
        shell::shellState().keys = shell::KeyState{};
        test::g_app.spoken.clear();
        test::g_app.keys.assign(c.keys.begin(), c.keys.end());
        slot(0).profileMode = 0;
        EXPECT_EQ(shell::chooseProfileMode(0), c.stored >= 0 ? 1 : 0);
        EXPECT_EQ(slot(0).profileMode, c.stored >= 0 ? c.stored : 0);
        // An empty list means that the speech of this case is not compared, not that nothing was
        // spoken.
        if (!c.spoken.empty()) {
            EXPECT_EQ(test::g_app.spoken, c.spoken);
        }
    }
    // A hands-free mode kept from before starts the accessory's chooser on the mode below it.
    shell::shellState().speech.accessoryDetected = 1;
    shell::shellState().keys = shell::KeyState{};
    test::g_app.spoken.clear();
    slot(0).profileMode = 4;
    // Mode 4 is not among 0, 1, 2 and 5. The chooser starts on 2, the nearest one below, and space
    // stores that without a step.
    keys({kSpace});
    EXPECT_EQ(shell::chooseProfileMode(0), 1);
    EXPECT_EQ(slot(0).profileMode, 2);
    shell::shellState().keys = shell::KeyState{};
    test::g_app.spoken.clear();
    // The start is kind 0, two steps reach kind 2, the third stays there and repeats its message,
    // and one step back gives kind 1.
    keys({next, next, next, previous, kSpace});
    EXPECT_EQ(shell::chooseHostKind(0), 1);
    EXPECT_EQ(slot(0).hostKind, 1);
    EXPECT_EQ(test::g_app.spoken, (Texts{"message 528", "message 529", "message 530", "message 531",
                                         "message 531", "message 530"}));
}

TEST_F(Pairing, PassivePairingStoresTheRemoteAskingForItsPin) {
    keys({kSpace, key(KeySlot::kmNext), kSpace});  // mode 0; host kind 1
    EXPECT_EQ(shell::pairNewDevice(), 0);
    EXPECT_EQ(test::g_app.spoken, (Texts{"message 523", "message 524", "message 515", "message 528",
                                         "message 529", "message 530", "text m516. Laptop Ani"}));
    EXPECT_EQ(radio.sentStarting({"AUTH", "NAME"}),
              (Texts{"AUTH " + kLaptop + " 5862\n", "NAME " + kLaptop + " \n"}));
    // The new device takes the first slot, and the eight unused ones are written as zeros.
    EXPECT_EQ(stored(), slotBytes(kLaptop, u"Laptop Ani", 0, 1) + emptySlots(8));
    EXPECT_EQ(inhibitedWhilePairing, 1) << "no idle sleep while the remote pairs";
    EXPECT_EQ(shell::shellState().neighbours.flags.autoSleepInhibit.load(), 0);

    // The same remote again: already paired, the table unchanged.
    test::g_app.spoken.clear();
    // The first run used up the request. This one is a RING instead of an AUTH, so the remote is
    // recognised by its address whatever the form of the request.
    request = "RING 3 " + kLaptop + " 1 RFCOMM\r\n";
    // One key for the mode is enough: a known address ends the pairing with 9 before the host kind
    // is asked.
    keys({kSpace});
    EXPECT_EQ(shell::pairNewDevice(), 9);
    EXPECT_EQ(test::g_app.spoken,
              (Texts{"message 523", "message 524", "message 515", "message 517"}));
    EXPECT_EQ(stored(), slotBytes(kLaptop, u"Laptop Ani", 0, 1) + emptySlots(8));
}

TEST_F(Pairing, ARingEventAnywhereInTheReplyAndALongNameCutTo14) {
    request = "LIST 0\r\nRING 4 " + kPhone + " 1 RFCOMM\r\n";  // not at the start of the read
    nameReply = "NAME " + kPhone + " \"Bardzo długa nazwa laptopa\"\r\n";
    // Three steps reach mode 3, which asks for no host kind, so the script ends with the space
    // that picks the mode.
    keys({key(KeySlot::kmNext), key(KeySlot::kmNext), key(KeySlot::kmNext), kSpace});  // mode 3
    EXPECT_EQ(shell::pairNewDevice(), 0);
    EXPECT_TRUE(radio.sentStarting({"AUTH"}).empty()) << "a RING asks no PIN";
    // The cut counts characters, not bytes: "Bardzo " is 7, "długa " is 6 and the "n" makes 14,
    // with the ł counted once though it takes two bytes in the reply.
    EXPECT_EQ(std::u16string(slot(0).name), u"Bardzo długa n");
    EXPECT_EQ(slot(0).profileMode, 3);
    EXPECT_EQ(stored(), slotBytes(kPhone, u"Bardzo długa n", 3, 0) + emptySlots(8))
        << "no host kind asked; no phone book import registered, skipped";
}

TEST_F(Pairing, BadRepliesFailAndStoreNothing) {
    struct Case {
        const char* what;
        std::string request;
        std::string nameReply;
    };
    // The first case offers only an address cut short, so no remote is ever identified. The others
    // get past the request and fail on the NAME reply, which needs the same address and a name
    // between two quotes.
    const Case cases[] = {
        {"no pairing request", "CONNECT 0 HID 11\r\nAUTH 00:07:80\r\n", ""},
        {"the name without quotes", "AUTH " + kLaptop + "?\r\n", "NAME " + kLaptop + " Laptop\r\n"},
        {"the name cut short", "AUTH " + kLaptop + "?\r\n", "NAME " + kLaptop + " \"Lap"},
        {"no name", "AUTH " + kLaptop + "?\r\n", "NAME ERROR " + kLaptop + "\r\n"},
        {"another remote's name", "AUTH " + kLaptop + "?\r\n", "NAME " + kPhone + " \"X\"\r\n"},
    };
    for (const Case& c : cases) {
        shell::shellState().keys = shell::KeyState{};
        request = c.request;
        nameReply = c.nameReply;
        // The two spaces would pick mode 0 and host kind 0, so a case can't fail for want of keys.
        keys({kSpace, kSpace});
        EXPECT_EQ(shell::pairNewDevice(), 9) << c.what;
        EXPECT_FALSE(root.exists(kFile)) << c.what;
        EXPECT_FALSE(shell::slotInUse(0)) << c.what;
        EXPECT_EQ(slot(0).profileMode, 0) << c.what;
    }
}

TEST_F(Pairing, ActiveSearchOffersTheNamesFoundAndPairsAnAudioOutput) {
    shell::shellState().speech.accessoryDetected = 2;
    // The partial lines carry addresses without names; the two NAME lines at the end supply what
    // the list offers.
    inquiryReply = "INQUIRY_PARTIAL " + kLaptop + " 240404\r\nINQUIRY_PARTIAL " + kPhone +
                   " 240404\r\nINQUIRY 2\r\nNAME " + kLaptop + " \"Laptop Ani\"\r\nNAME " + kPhone +
                   " \"Głośnik\"\r\n";
    nameReply = "NAME " + kPhone + " \"Głośnik\"\r\n";
    // Yes accepts the search. With two names the list wraps: next goes to the second, next again
    // returns to the first, previous goes back round to the second, and space picks it.
    keys({key(KeySlot::kmYes), key(KeySlot::kmNext), key(KeySlot::kmNext), key(KeySlot::kmPrevious),
          kSpace});
    EXPECT_EQ(shell::pairNewDevice(), 0);
    EXPECT_EQ(test::g_app.spoken,
              (Texts{"message 611", "message 610", "text Laptop Ani", "text G{0142}o{015B}nik",
                     "text Laptop Ani", "text G{0142}o{015B}nik", "text m516. G{0142}o{015B}nik"}));
    EXPECT_EQ(radio.sentStarting({"INQUIRY"}), Texts{"INQUIRY 5 NAME\n"});
    // The audio output is stored with mode 6 and host kind 0, though the script answered no
    // question about either.
    EXPECT_EQ(stored(), slotBytes(kPhone, u"Głośnik", 6, 0) + emptySlots(8));
}

TEST(PairingReplies, ReadersStayWithinTheReply) {
    const std::string line = "NAME 00:07:80:aa:bb:01 \"Laptop Ani\"\r\n";  // 37 bytes
    std::string many;
    // Whole lines are added up to 135 × 37 = 4995 bytes, so the cut at 3999 falls inside a line:
    // 108 lines fill 3996 bytes and 3 bytes of the next remain.
    while (many.size() + line.size() <= 5000)
        many += line;
    const std::string cut = many.substr(0, 3999);  // what one read of the module holds
    const std::vector<shell::FoundRemote> found = shell::parseInquiryNames(cut);
    EXPECT_EQ(found.size(), 3999u / line.size()) << "the line cut short is left out";
    EXPECT_EQ(found.back().name, u"Laptop Ani");
    EXPECT_TRUE(shell::parseInquiryNames("NAME 00:07:80:aa:bb:01 \"Laptop").empty());
    // A NAME inside a longer word does not count, whereas the AUTH of a pairing request is found
    // behind other characters, as tested below.
    EXPECT_TRUE(shell::parseInquiryNames("XNAME 00:07:80:aa:bb:01 \"A\"\r\n").empty());

    EXPECT_FALSE(shell::findPairingRequest("RING 3 00:07:80:aa:bb").has_value());
    EXPECT_FALSE(shell::findPairingRequest("AUTH ").has_value());
    EXPECT_EQ(shell::findPairingRequest("xxAUTH 00:07:80:aa:bb:01?")->address, kLaptop);
    EXPECT_EQ(shell::deviceNameFromUtf8("\xC5"), u"\xFFFD") << "a sequence cut short";
    // Each byte that can't be decoded gives its own replacement character: two for the overlong
    // pair and three for the surrogate. Decoding then picks up again at the valid pair that
    // follows.
    EXPECT_EQ(shell::deviceNameFromUtf8("a\xC0\xAF\xED\xA0\x80\xC5\x82"),
              u"a\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\x0142")
        << "overlong, a surrogate's three bytes one by one, then ł";
    EXPECT_EQ(shell::deviceNameFromUtf8("abcdefghijklmnopq"), u"abcdefghijklmn");
}

// Starts with two paired devices in the file, the laptop in slot 0 and the phone in slot 1. The
// file is written before the menu runs, since the menu takes its devices from there.
class BluetoothMenu : public Pairing {
protected:
    BluetoothMenu() {
        root.writeFile(kFile, slotBytes(kLaptop, u"Laptop Ani", 0, 0) +
                                  slotBytes(kPhone, u"Telefon", 3, 0) + emptySlots(7));
    }
};

TEST_F(BluetoothMenu, UnpairingForgetsTheRemoteAndTheLastForgetsAll) {
    // The step forward makes the phone the first to go. The list then stands on the laptop, so the
    // second delete needs no step.
    keys({key(KeySlot::kmNext), key(KeySlot::kmDelete), key(KeySlot::kmYes), key(KeySlot::kmDelete),
          key(KeySlot::kmYes), key(KeySlot::kmBack)});
    EXPECT_EQ(shell::runBluetoothMenu(), 9);
    // Each removal is followed by a bare SET that reads the module's settings back. The fixture's
    // reply lists no pairings, and once the last device is gone a "*" clears them all.
    EXPECT_EQ(radio.sentStarting({"SET"}),
              (Texts{"SET BT PAIR " + kPhone + "\n", "SET\n", "SET BT PAIR " + kLaptop + "\n",
                     "SET\n", "SET BT PAIR *\n"}));
    // The file keeps its full nine slots when no device is left.
    EXPECT_EQ(stored(), emptySlots(9));
    EXPECT_TRUE(inOrder(test::g_app.spoken, {"text Laptop Ani", "text Telefon", "message 519",
                                             "text Laptop Ani", "message 519", "message 520"}));
}

TEST_F(BluetoothMenu, ModeKeysAndTheMenuChooseADevice) {
    keys({key(KeySlot::kmNext), static_cast<int16_t>(shell::kModeKeys[5])});
    // The result is the slot of the chosen device, here the phone's 1 and further down the
    // laptop's 0, while 9 means that none was chosen.
    EXPECT_EQ(shell::runBluetoothMenu(), 1);
    EXPECT_EQ(stored(), slotBytes(kLaptop, u"Laptop Ani", 0, 0) +
                            slotBytes(kPhone, u"Telefon", 5, 0) + emptySlots(7));

    // The menu: item 9 sets mode 5, back from the list leaves with 9.
    test::g_app.spoken.clear();
    std::vector<int> codes = {key(KeySlot::kmMenu)};
    // The fixture sets the menu index to 0, so nine steps land on item 9.
    codes.insert(codes.end(), 9, key(KeySlot::kmNext));
    codes.push_back(key(KeySlot::kmConfirm));
    test::g_app.keys.assign(codes.begin(), codes.end());
    EXPECT_EQ(shell::runBluetoothMenu(), 0);
    EXPECT_EQ(shell::bluetoothState().devices[0].profileMode, 5);
    EXPECT_TRUE(inOrder(test::g_app.spoken, {"message 0", "message 1", "message 9", "message 9"}));
    keys({key(KeySlot::kmBack)});
    EXPECT_EQ(shell::runBluetoothMenu(), 9);
}

TEST_F(BluetoothMenu, MenuItemsWrapAndGiveTheirKeys) {
    struct Case {
        int index;
        int key;
        int result;
        int indexAfter;
    };
    const int next = key(KeySlot::kmNext), previous = key(KeySlot::kmPrevious);
    // The 14 items wrap between 13 and 0. Result 0 keeps the menu open, as after a step or the
    // unknown 'x'. Codes above 32767 come back as negative 16-bit values, so 36930 is expected as
    // -28606, while 16416 stays as it is.
    const Case cases[] = {
        {13, next, 0, 0},
        {0, previous, 0, 13},
        {0, kSpace, key(KeySlot::kmAdd), 0},
        {2, kSpace, key(KeySlot::kmFmReturnCode), 2},
        {3, key(KeySlot::kmConfirm), key(KeySlot::kmDelete), 3},
        {6, kSpace, 36930 - 65536, 6},
        {11, kSpace, 16416, 11},
        {12, kSpace, 32814 - 65536, 12},
        {13, kSpace, key(KeySlot::kmHelp), 13},
        {5, key(KeySlot::kmBack), key(KeySlot::kmBack), 5},
        {5, 'x', 0, 5},
    };
    for (const Case& c : cases) {
        shell::shellState().applications.bluetoothMenuIndex = static_cast<int16_t>(c.index);
        EXPECT_EQ(shell::bluetoothMenuKey(c.key), c.result) << c.index << " " << c.key;
        EXPECT_EQ(shell::shellState().applications.bluetoothMenuIndex, c.indexAfter);
    }
}

TEST_F(BluetoothMenu, RenamedNamesAreCutTo14AndAbsentNeighboursLeaveTheListGoingOn) {
    const test::FakeCharClasses classes;
    // The name typed is 18 letters long, and the first 14 of them are kept.
    std::vector<int> codes = {key(KeySlot::kmFmReturnCode)};
    for (const char c : std::string("Bardzodlugalaptopa"))
        codes.push_back(c);
    codes.insert(codes.end(), {key(KeySlot::kmConfirm), kSpace, kSpace, 16416 - 65536, 4128,
                               key(KeySlot::kmBack)});
    test::g_app.keys.assign(codes.begin(), codes.end());
    EXPECT_EQ(shell::runBluetoothMenu(), 9);
    EXPECT_EQ(std::u16string(shell::bluetoothState().devices[0].name), u"Bardzodlugalap");
    // One slot takes 64 bytes, so this compares the renamed device alone.
    EXPECT_EQ(stored().substr(0, 64), slotBytes(kLaptop, u"Bardzodlugalap", 0, 0));
    // An early end of the list would leave keys in the script, so an empty one shows that it went
    // on until the back key.
    EXPECT_TRUE(test::g_app.keys.empty()) << "the keys after the absent neighbours were read";
}

}  // namespace
