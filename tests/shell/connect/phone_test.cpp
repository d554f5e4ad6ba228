// The hands-free phone over the simulated module: a ringing call answered, rejected or kept as a
// contact, numbers and contacts dialled, the phone book imported in batches, and the model
// without a phone; keys from a script, speech and commands recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/connect/address_book.h"
#include "shell/connect/hands_free.h"
#include "shell/connect/phone_book_import.h"
#include "shell/core/key_names.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/phone_fakes.h"

namespace {

using Texts = std::vector<std::string>;
using test::g_app;

// Narrowed to 16 bits with a sign, so a slot value above 0x7FFF becomes negative. The scripted
// keys and kPhoneKey below go through the same cast and stay comparable.
int slotKey(shell::KeySlot slot) {
    return static_cast<int16_t>(shell::shellState().keyMap.slot(slot));
}
const int kPhoneKey = static_cast<int16_t>(shell::kPhoneSlot);

bool has(const Texts& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Keeps the commands addressed to a link, such as "@0 ATA\n", and drops the rest, so a test can
// compare the exact call sequence without the module's other traffic.
Texts handsFree(const Texts& commands) {
    Texts out;
    for (const std::string& c : commands)
        if (c[0] == '@')
            out.push_back(c);
    return out;
}

class PhoneTest : public ::testing::Test {
protected:
    PhoneTest() {
        // The real functions are put in the table through which other shell code reaches the
        // phone, so calls made that way run the code under test.
        shell::shellState().neighbours.connect.runPhone = shell::runPhone;
        shell::shellState().neighbours.connect.hangUpCall = shell::hangUpCall;
        // Two contacts in the book's form, name%number and CR LF. The second number is
        // deliberately long, 25 digits, to show that dialling does not shorten it.
        phone.writeBook(u"Jan Kowalski%+48601234567\r\nDuzy%+4812345678901234567890123\r\n");
    }
    // The module only returns the text of its event; arrive() queues it, so the ring is waiting
    // when runPhone starts reading.
    void ring(const std::string& number) {
        phone.arrive(phone.module.incomingCall(test::kPhoneAddress, number, 145));
    }
    test::PhoneFixture phone;
};

TEST_F(PhoneTest, AKnownCallerIsNamedAnsweredAndHungUpWithThePhoneKey) {
    ring("+48601234567");
    // Yes answers the call and the phone key ends it. The exact command list below also fixes the
    // order: answer, the two volume settings, hang up.
    g_app.keys = {slotKey(shell::KeySlot::kmYes), kPhoneKey};
    shell::runPhone();
    EXPECT_TRUE(has(g_app.spoken, "text m541. Jan Kowalski")) << g_app.spoken.size();
    EXPECT_EQ(handsFree(phone.commands()),
              (Texts{"@0 ATA\n", "@0 AT+VGS=15\n", "@0 AT+VGM=15\n", "@0 AT+CHUP\n"}));
    EXPECT_EQ(g_app.spoken.back(), "message 542");
    EXPECT_EQ(shell::shellState().globalKeys.bluetooth.callActive, 0);
}

TEST_F(PhoneTest, AnUnknownCallerIsSpeltAndKeptAsAContact) {
    ring("+48500600700");
    // The first Yes answers and the phone key leads to the offer to keep the number. The second
    // Yes accepts it, then the name is typed and confirmed.
    g_app.keys = {slotKey(shell::KeySlot::kmYes),
                  kPhoneKey,
                  slotKey(shell::KeySlot::kmYes),
                  'S',
                  'z',
                  'e',
                  'f',
                  slotKey(shell::KeySlot::kmConfirm)};
    shell::runPhone();
    // An unknown number is spoken character by character, with a space after each one, the last
    // included.
    EXPECT_TRUE(has(g_app.spoken, "text m541. + 4 8 5 0 0 6 0 0 7 0 0 ")) << g_app.spoken[0];
    EXPECT_TRUE(has(g_app.spoken, "message 550"));
    EXPECT_TRUE(has(g_app.spoken, "message 28"));
    EXPECT_EQ(shell::shellState().globalKeys.bluetooth.callActive, 1) << "the call stays up";
    // The new contact goes on the end and the two existing lines stay byte for byte as they were.
    EXPECT_EQ(phone.book(), test::utf16le(u"Jan Kowalski%+48601234567\r\n"
                                          u"Duzy%+4812345678901234567890123\r\n"
                                          u"Szef%+48500600700\r\n"));
}

TEST_F(PhoneTest, AnyOtherKeyRejectsTheCall) {
    ring("+48601234567");
    g_app.keys = {slotKey(shell::KeySlot::kmNext)};
    shell::runPhone();
    // The hang-up is the sole call command: no ATA went out before it, so the call was never
    // answered.
    EXPECT_EQ(handsFree(phone.commands()), Texts{"@0 AT+CHUP\n"});
    EXPECT_EQ(shell::shellState().globalKeys.bluetooth.callActive, 0);
}

// What the module says is not trusted: no caller id, or one without its closing quote, is an
// unknown caller (540).
TEST_F(PhoneTest, ARingWithoutAWholeCallerIdSpeaks540) {
    for (const char* text : {"HFP 0 RING\r\n", "HFP 0 RING\r\nHFP 0 CALLERID \"+4860123"}) {
        // Both rounds use one fixture, so the list is emptied to make the first entry below belong
        // to this round.
        g_app.spoken.clear();
        phone.arrive(text);
        g_app.keys = {slotKey(shell::KeySlot::kmBack)};
        shell::runPhone();
        ASSERT_FALSE(g_app.spoken.empty()) << text;
        EXPECT_EQ(g_app.spoken.front(), "message 540") << text;
    }
}

TEST_F(PhoneTest, DiallingATypedNumberAContactOrNothing) {
    // The digits are confirmed and dialled; 'x' then ends the running call, as the hang-up and
    // message 542 show.
    g_app.keys = {'6', '0', '1', '2', '3', slotKey(shell::KeySlot::kmConfirm), 'x'};
    shell::runPhone();
    EXPECT_EQ(g_app.spoken.front(), "message 547");
    EXPECT_TRUE(has(phone.commands(), "@0 ATD60123;\n"));
    EXPECT_EQ(handsFree(phone.commands()).back(), "@0 AT+CHUP\n");
    EXPECT_EQ(g_app.spoken.back(), "message 542");

    const struct {
        int letter;
        const char* dialled;
    } contacts[] = {{'j', "@0 ATD+48601234567;\n"},
                    {'d', "@0 ATD+4812345678901234567890123;\n"},  // 25 digits, all of them
                    {'q', "@0 ATD+48601234567;\n"}};               // no match: the first
    for (const auto& contact : contacts) {
        // The letter opens the contacts at the first name beginning with it, Confirm dials that
        // one and 'x' hangs up.
        g_app.keys = {contact.letter, slotKey(shell::KeySlot::kmConfirm), 'x'};
        shell::runPhone();
        // The commands of earlier calls are still in the list, so it is read from the end: the
        // last is the hang-up and the one before it the dialling.
        EXPECT_EQ(handsFree(phone.commands()).end()[-2], contact.dialled);
    }
    EXPECT_TRUE(has(g_app.spoken, "text Jan Kowalski"));

    g_app.spoken.clear();
    // Counted beforehand because the list is never emptied during a test; an unchanged size proves
    // that nothing was sent.
    const std::size_t sent = phone.commands().size();
    g_app.keys = {slotKey(shell::KeySlot::kmConfirm)};
    shell::runPhone();
    EXPECT_EQ(g_app.spoken, (Texts{"message 547", "message 548"}));
    EXPECT_EQ(phone.commands().size(), sent) << "nothing dialled";
    // Forty digits are more than a number holds.
    g_app.spoken.clear();
    // Forty fives and Confirm must end in message 548, the same as confirming with no digits at
    // all.
    g_app.keys.assign(40, '5');
    g_app.keys.push_back(slotKey(shell::KeySlot::kmConfirm));
    shell::runPhone();
    EXPECT_EQ(g_app.spoken.back(), "message 548");
}

TEST_F(PhoneTest, ContactsStepByTheirFirstLetter) {
    phone.writeBook(u"Adam%1\r\nJan%2\r\nJola/praca%3\r\nJurek%4\r\n");
    // Starting at Jan, Next gives Jola, then Jurek; the third Next finds no further J and speaks
    // Jurek again. Previous returns to Jola, whose number 3 is chosen. Adam is never offered, and
    // the part of a name after the slash is not spoken.
    g_app.keys = {slotKey(shell::KeySlot::kmNext), slotKey(shell::KeySlot::kmNext),
                  slotKey(shell::KeySlot::kmNext), slotKey(shell::KeySlot::kmPrevious),
                  slotKey(shell::KeySlot::kmConfirm)};
    std::string number;
    EXPECT_EQ(shell::chooseContact(number, 'j'), 1);
    EXPECT_EQ(number, "3");
    EXPECT_EQ(g_app.spoken,
              (Texts{"text Jan", "text Jola", "text Jurek", "text Jurek", "text Jola"}));
}

TEST_F(PhoneTest, SavingANumberAlreadyThereWritesNothing) {
    const std::string before = phone.book();
    // The number alone decides: it is already Jan Kowalski's, so 0 comes back, message 551 is
    // spoken and the file keeps its bytes.
    EXPECT_EQ(shell::saveAddressBook("+48601234567"), 0);
    EXPECT_EQ(g_app.spoken, Texts{"message 551"});
    EXPECT_EQ(phone.book(), before);
}

TEST_F(PhoneTest, NothingRunsOnTheModelWithoutAPhoneOrWithoutAnHfpLink) {
    shell::shellState().speech.accessoryDetected = 1;
    // Keys that would dial on a model with a phone, so the empty command list shows that the model
    // check stopped them.
    g_app.keys = {'6', slotKey(shell::KeySlot::kmConfirm)};
    shell::runPhone();
    shell::hangUpCall();
    shell::importPhoneBook(0);
    EXPECT_TRUE(phone.commands().empty());
    EXPECT_TRUE(g_app.spoken.empty());

    shell::shellState().speech.accessoryDetected = 0;
    // Here the model has a phone but the link id is 0, not the character '0'. Even a ring already
    // queued must draw no command.
    shell::shellState().globalKeys.bluetooth.hfpLink = 0;
    ring("+48601234567");
    shell::runPhone();
    shell::hangUpCall();
    EXPECT_TRUE(phone.commands().empty());
}

class PhoneBookImport : public PhoneTest {
protected:
    void entry(int index, const std::string& number, int type, const std::string& name) {
        phone.module.setPhoneBookEntry(test::kPhoneAddress, index, number, type, name);
    }
    // Picks out the phone book queries by their prefix, so tests can check how the import splits
    // its reading.
    Texts readCommands() const {
        Texts out;
        for (const std::string& c : phone.commands())
            if (c.rfind("at+cpbr=", 0) == 0)
                out.push_back(c);
        return out;
    }
};

TEST_F(PhoneBookImport, SixtyEntriesComeInTwoBatchesEachNumberOnce) {
    // Empties the fixture's two contacts, so the file can be compared with the imported entries
    // alone.
    phone.writeBook(u"");
    std::u16string expected;
    for (int i = 1; i <= 60; ++i) {
        const std::string number = std::to_string(500000000 + i);
        entry(i, number, 129, "Osoba " + std::to_string(i));
        // Numbers stored with type 129 are expected to gain the prefix +48: 500000001 is written
        // as +48500000001. The text is plain ASCII, so each char widens directly to UTF-16.
        for (const char c : "Osoba " + std::to_string(i) + "%+48" + number + "\r\n")
            expected += static_cast<char16_t>(c);
    }
    EXPECT_EQ(shell::importPhoneBookOverLink(0), 60);
    // The first query asks for the range, the others read it. The batches overlap at 51, so that
    // entry is read twice, and the book must still hold it once.
    EXPECT_EQ(readCommands(), (Texts{"at+cpbr=?\n", "at+cpbr=1,51\n", "at+cpbr=51,60\n"}));
    EXPECT_EQ(phone.book(), test::utf16le(expected));
    // Again inside a pairing, whose own hold on the idle sleep outlasts the import.
    shell::shellState().neighbours.flags.autoSleepInhibit = 1;
    // All sixty numbers are in the book by now, so none counts as new. The sleep counter must come
    // back to 1, not 0: the import gives up its own hold and leaves the one set here.
    EXPECT_EQ(shell::importPhoneBookOverLink(0), 0) << "importing again changes nothing";
    EXPECT_EQ(phone.book(), test::utf16le(expected));
    EXPECT_EQ(shell::shellState().neighbours.flags.autoSleepInhibit.load(), 1);
    shell::shellState().neighbours.flags.autoSleepInhibit = 0;
}

// Ten batches well within a minute of device time (the module's own answers take none here).
TEST_F(PhoneBookImport, FiveHundredEntriesTakeTenBatches) {
    phone.writeBook(u"");
    for (int i = 1; i <= 500; ++i)
        entry(i, std::to_string(600000000 + i), 129, "Kontakt numer " + std::to_string(i));
    // The difference is unsigned, so it stays right even if the tick count wraps during the
    // import.
    const uint32_t start = platform::tickCount();
    EXPECT_EQ(shell::importPhoneBookOverLink(0), 500);
    EXPECT_LE(platform::tickCount() - start, 60000u);
    // One range query and ten reads: 500 entries at 50 new ones a batch.
    EXPECT_EQ(readCommands().size(), 11u);
    std::vector<shell::Contact> contacts;
    // Read back through the book's own reader, which shows that it accepts a file of this size as
    // well as that it was written.
    ASSERT_TRUE(shell::readAddressBook(contacts));
    EXPECT_EQ(contacts.size(), 500u);
}

// A number too long for the book, or a line too long for the reader, loses that entry only.
TEST_F(PhoneBookImport, ABadEntryIsSkippedAndTheRestOfItsBatchKept) {
    phone.writeBook(u"");
    entry(1, "601234567", 129, "Jan Kowalski");
    entry(2, std::string(45, '7'), 129, "Za dlugi");
    // The name is UTF-8 and must reach the book as UTF-16. The literal is split after \x99 because
    // the letters b and a are hex digits and would otherwise be taken into the escape.
    entry(3, "+48221234567", 145,
          "\xC5\x81ukasz Zi\xC4\x99"
          "ba");
    // Here the number is short and the name of sixty letters makes the line too long, the other
    // way for an entry to be lost.
    entry(4, "604", 129, std::string(60, 'x'));
    entry(5, "112", 129, "Alarmowy");
    // Entries 2 and 4 drop out and 5 still follows, so a bad entry does not end the batch. Type
    // 145 keeps its number as given, while 112 with type 129 becomes +48112.
    EXPECT_EQ(shell::importPhoneBookOverLink(0), 3);
    EXPECT_EQ(phone.book(), test::utf16le(u"Jan Kowalski%+48601234567\r\n"
                                          u"\u0141ukasz Zi\u0119ba%+48221234567\r\n"
                                          u"Alarmowy%+48112\r\n"));
}

}  // namespace
