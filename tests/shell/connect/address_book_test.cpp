// addres_book.vdl: a damaged book read for its well-formed lines, a UTF-8 book read as UTF-8, new
// entries added at the end of every old byte through the safe save (cut at every byte), a refused
// save, lookups; the phone-book lines as the module prints them, cut, too long or with bad UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/logs/transcript.h"
#include "platform/storage/disk_space.h"
#include "shell/connect/address_book.h"
#include "shell/connect/phone_book_import.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/phone_fakes.h"
#include "tests/support/power_cut_loop.h"

namespace {

// A book with every kind of damage: a byte-order mark, a line without '%', one whose number is
// not a number, a 300-character name, no CR LF at the end and an odd last byte.
std::string damagedBook() {
    // Three of the five lines are well-formed: Jan, the 300 N and Ala. The long name's line ends
    // in LF, CR, LF, so a stray line feed must not spoil its number, and Ala's line has no end at
    // all.
    const std::u16string text = u"\uFEFFJan%+48601234567\r\nbez procentu\r\nZly%12a\r\n" +
                                std::u16string(300, u'N') + u"%+48111\n\r\nAla%+48222";
    // One byte after whole two-byte units makes the length odd, so the last byte is half a
    // character.
    return test::utf16le(text) + std::string(1, 'x');
}

TEST(AddressBook, ADamagedBookGivesItsWellFormedEntriesAndKeepsItsBytes) {
    test::PhoneFixture phone;
    phone.root.writeFile(test::kBookFile, damagedBook());
    std::vector<shell::Contact> contacts;
    ASSERT_TRUE(shell::readAddressBook(contacts));
    // The lines without '%' and with "12a" are skipped without stopping the read, so Ala is third,
    // and the odd byte after her number does not cost her the entry.
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[2].number, "+48222");
    std::u16string name;
    EXPECT_EQ(shell::lookupContactName(name, "+48222"), 1);
    EXPECT_EQ(name, u"Ala");
    EXPECT_EQ(shell::lookupContactName(name, "+4860123"), 0) << "a part of a number is not it";
    EXPECT_EQ(shell::lookupContactName(name, "+48111"), 1);
    // The book holds 300 units, but a looked-up name is cut to 259.
    EXPECT_EQ(name, std::u16string(259, u'N'));
    // A failed lookup also empties the name, so Ala's or the long name from an earlier call cannot
    // be taken for this number's.
    EXPECT_EQ(shell::lookupContactName(name, "12a"), 0);
    EXPECT_EQ(name, u"");
    // An unknown number comes back as its own characters, each followed by a space, the last one
    // too.
    shell::contactNameOrDigits(name, "+4860");
    EXPECT_EQ(name, u"+ 4 8 6 0 ");
    // The next save adds the entry after every old byte; what could not be read is also kept
    // beside the book, and logged.
    shell::AddressBook book;
    ASSERT_TRUE(shell::loadAddressBook(book));
    test::ErrorLogCapture log;
    ASSERT_TRUE(shell::addToAddressBook(book, {{u"Szef", "+48500"}}));
    // The zero byte completes the odd 'x' to one UTF-16 unit; without it every byte of the new
    // entry would be shifted by half a unit. CR LF follows because the old book did not end its
    // last line.
    EXPECT_EQ(phone.book(),
              damagedBook() + std::string(1, '\0') + test::utf16le(u"\r\nSzef%+48500\r\n"));
    // The copy holds the bytes as they were before the save, without the padding zero or the new
    // entry.
    EXPECT_EQ(phone.root.readFile(std::string(test::kBookFile) + ".bad"), damagedBook());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("addres_book.vdl could not be read whole"), std::string::npos);
    ASSERT_TRUE(shell::readAddressBook(contacts));
    // The padded 'x' joins Ala's number as "+48222x", which is no number, so she drops out just as
    // Szef comes in and the count stays at 3.
    ASSERT_EQ(contacts.size(), 3u)
        << "Jan, the long name and Szef: the odd byte now ends Ala's line";
    EXPECT_EQ(contacts[2].name, u"Szef");
}

// Each book gets the new entry in its own encoding, after a line end where it lacks its last.
TEST(AddressBook, NewEntriesFollowEveryOldByteInTheBooksEncoding) {
    const std::vector<shell::Contact> szef{{u"Szef \u0141\u00f3d\u017a", "+48500"}};
    // The literal is split after \xB3 because 'd' is a hex digit and would otherwise be read as
    // part of that escape.
    const std::string utf8Szef =
        "Szef \xC5\x81\xC3\xB3"
        "d\xC5\xBA%+48500\r\n";
    // An empty book is started in UTF-16LE, while old bytes without zeros get UTF-8, even the
    // 8-bit ones that are not valid UTF-8. A lone byte-order mark counts as no text, so no CR LF
    // goes before the entry. The third book is not whole because its last line has no '%'.
    const struct {
        const char* what;
        std::string old;
        std::string added;  // after the old bytes
        bool whole;
    } cases[] = {
        {"missing", "", test::utf16le(u"Szef \u0141\u00f3d\u017a%+48500\r\n"), true},
        {"UTF-8", "Jan Kowalski%+48601234567\r\nSzef%+48500600700\r\n", utf8Szef, true},
        {"UTF-8, no last line end", "Jan%+48601\nz\xC5\x82y", "\r\n" + utf8Szef, false},
        {"UTF-8 with its mark only", "\xEF\xBB\xBF", utf8Szef, true},
        {"8-bit, not UTF-8", "Ma\xB3gosia%+48602\r\n", utf8Szef, false},
        {"UTF-16LE with its mark only", "\xFF\xFE",
         test::utf16le(u"Szef \u0141\u00f3d\u017a%+48500\r\n"), true},
        {"UTF-16LE, no last line end", test::utf16le(u"Jan%+48601\r\n\r\nAla%+48602"),
         test::utf16le(u"\r\nSzef \u0141\u00f3d\u017a%+48500\r\n"), true},
    };
    for (const auto& c : cases) {
        // The result is the complete new book, old bytes first, so a changed old byte fails here
        // as well as a wrong addition.
        EXPECT_EQ(shell::appendToAddressBook(c.old, szef), c.old + c.added) << c.what;
        EXPECT_EQ(shell::addressBookReadWhole(c.old), c.whole) << c.what;
        // Parsing the joined bytes checks that the encoding chosen for the addition is the one the
        // reader then finds; if they differed, the last name would come back garbled or missing.
        const std::vector<shell::Contact> read = shell::parseAddressBook(c.old + c.added);
        ASSERT_FALSE(read.empty()) << c.what;
        EXPECT_TRUE(read.back().name == szef[0].name) << c.what;
    }
    // The UTF-8 mark must not become part of the first name, or the lookup would give a name with
    // an invisible first character.
    const std::vector<shell::Contact> read =
        shell::parseAddressBook("\xEF\xBB\xBF\xC5\x81ukasz%+48221\r\nJan%+48601234567\r\n");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].name == u"\u0141ukasz");
    EXPECT_EQ(read[1].number, "+48601234567");
}

TEST(AddressBook, AUtf8BookIsLookedUpAsUtf8) {
    test::PhoneFixture phone;
    // This book has no mark, so its encoding has to be told from the bytes alone.
    phone.root.writeFile(test::kBookFile, "Jan Kowalski%+48601234567\r\n\xC5\x81ukasz%+48221\r\n");
    std::u16string name;
    EXPECT_EQ(shell::lookupContactName(name, "+48221"), 1);
    EXPECT_TRUE(name == u"\u0141ukasz");
    // The whole number has to match: "+4822" is the beginning of Łukasz's "+48221" and still finds
    // nobody.
    EXPECT_EQ(shell::lookupContactName(name, "+4822"), 0);
    shell::contactNameOrDigits(name, "+48601234567");
    EXPECT_TRUE(name == u"Jan Kowalski");
}

// The zero bytes tell the encodings apart, whatever the first bytes are: a UTF-16 book whose
// first name begins with U+BBEF starts with the bytes of the UTF-8 mark.
TEST(AddressBook, TheZeroBytesTellTheBooksEncoding) {
    // In the third book U+BBEF is stored as EF BB and U+00BF as BF 00, so the first three bytes
    // equal the UTF-8 mark and the zero after them decides for UTF-16.
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"Jan%+48601\r\n", true},
        {"\xEF\xBB\xBFJan%+48601\r\n", true},
        {test::utf16le(u"\uBBEF\u00BFJan%+48601\r\n"), false},
        {"\xFF\xFE" + test::utf16le(u"Jan%+48601\r\n"), false},
        {test::utf16le(u"Jan%+48601\r\n"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::isUtf8AddressBook(c.bytes), c.utf8) << c.bytes;
        const std::vector<shell::Contact> read = shell::parseAddressBook(c.bytes);
        // Whichever encoding is found, the same line must give one contact with the same number.
        ASSERT_EQ(read.size(), 1u) << c.bytes;
        EXPECT_EQ(read[0].number, "+48601");
    }
}

TEST(AddressBook, AMissingBookIsEmptyAndMadeAtTheFirstSave) {
    test::PhoneFixture phone;
    // The book starts with a stale byte and contact, so the load has to empty both when there is
    // no file and still report success.
    shell::AddressBook book{"x", {{u"x", "1"}}};
    ASSERT_TRUE(shell::loadAddressBook(book));
    EXPECT_TRUE(book.contacts.empty());
    EXPECT_TRUE(book.bytes.empty());
    ASSERT_TRUE(shell::addToAddressBook(book, {{u"Mama", "+48600"}}));
    // With no old bytes there is no line to end, so the file starts with the name itself, without
    // CR LF or a byte-order mark.
    EXPECT_EQ(phone.book(), test::utf16le(u"Mama%+48600\r\n"));
    // The save also adds the entry to the book in memory, so no reload is needed to see it.
    EXPECT_EQ(book.contacts.size(), 1u);
}

TEST(AddressBook, PowerCutAtAnyByteOfTheSaveLeavesTheOldOrTheNewBook) {
    test::PhoneFixture phone;
    // Small, as the loop cuts the save at every byte: damaged, but without the long name.
    const std::string old =
        test::utf16le(u"\uFEFFJan%+48601234567\r\nbez procentu\r\nAla%+48222") + "x";
    phone.root.writeFile(test::kBookFile, old);
    phone.root.writeFile(std::string(test::kBookFile) + ".bad", old);  // as the first save left it
    shell::AddressBook book;
    // The expected new version holds one Szef, so each run of the loop has to start from the book
    // as it is loaded here.
    ASSERT_TRUE(shell::loadAddressBook(book));
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([&book] {
        return shell::addToAddressBook(book, {{u"Szef", "+48500600700"}});
    });
    // A run that got through leaves the new book behind, so the old one is put back for the next
    // cut.
    loop.restoreOld = [&] { phone.root.writeFile(test::kBookFile, old); };
    loop.readBack = [] { return test::readDeviceFile(shell::kAddressBookFile); };
    loop.oldVersion = old;
    // The old book again has an odd length and an unfinished last line, hence the zero byte and
    // the CR LF before the entry.
    loop.newVersion = old + std::string(1, '\0') + test::utf16le(u"\r\nSzef%+48500600700\r\n");
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // A loop that made no cut would report no faults either; these two checks keep the test from
    // passing that way.
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_GT(outcome.cuts, 0u);
}

TEST(AddressBook, ARefusedSaveKeepsTheOldBookLogsAndWarnsOnce) {
    test::PhoneFixture phone;
    // At 22,050 samples of two bytes a second, 2,205 bytes last 50 ms.
    const std::string samples(2205, '\x10');
    phone.root.writeFile("FlashDisk/Vondrel/Sounds/exclam.wav",
                         platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                                             static_cast<uint32_t>(samples.size())) +
                             samples);
    ASSERT_TRUE(platform::sim::setAudioSink("null"));
    platform::sim::clearTranscript();
    phone.writeBook(u"Jan%+48601234567\r\n");
    const std::string old = phone.book();
    // The name is typed key by key and ended with the confirm key, whose code is looked up in the
    // key map instead of being fixed here.
    test::g_app.keys = {
        'S', 'z', 'e', 'f',
        static_cast<int16_t>(shell::shellState().keyMap.slot(shell::KeySlot::kmConfirm))};
    // The new line alone takes 38 bytes: 19 characters with its CR LF, two bytes each.
    platform::sim::setFreeSpace(u"FlashDisk", 10);  // a full drive
    test::ErrorLogCapture log;
    EXPECT_EQ(shell::saveAddressBook("+48500600700"), 0);
    // Lifted before the first ASSERT below, which could leave the test early and pass the full
    // drive on to later tests.
    platform::sim::clearFreeSpace();
    EXPECT_EQ(phone.book(), old);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("addres_book.vdl not saved"), std::string::npos);
    int warnings = 0;
    for (const std::string& line : platform::sim::transcriptLines())
        warnings += line.find("exclam.wav") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    // The whole list is compared, so one more spoken message after the refusal would fail the
    // test.
    EXPECT_EQ(test::g_app.spoken, std::vector<std::string>{"message 28"}) << "no success said";
}

TEST(PhoneBookLines, EachLineParsesFromItsEnd) {
    // The doubled backslashes make a printed \r\n, four visible characters, not a real line end.
    const std::string head = "HFP 0 UNKNOWN (0): \\r\\n+CPBR: ";
    // Type 129 gets "+48" put before the number, 145 and 161 leave it as it is. A '%' separates
    // name and number in the book, so in a number it refuses the line and in a name it becomes a
    // space. The length limit counts the added prefix: 37 digits and "+48" make 40 characters,
    // refused like 40 digits.
    const struct {
        std::string line;
        const char* number;  // nullptr: no contact
        std::u16string name;
    } cases[] = {
        {head + "1,\"601234567\",129,\"Jan Kowalski\"", "+48601234567", u"Jan Kowalski"},
        {head + "2,\"+48221234567\",145,\"\xC5\x81ukasz\"", "+48221234567", u"\u0141ukasz"},
        {head + "3,\"601\",161,\"Inny typ\"", "601", u"Inny typ"},
        {head + "4,\"112\",129,\"Z\xC4\"", "+48112", u"Z\uFFFD"},  // a cut sequence
        {head + "5,\"1%2\",129,\"A\"", nullptr, u""},
        {head + "6,\"" + std::string(40, '1') + "\",145,\"A\"", nullptr, u""},
        {head + "7,\"" + std::string(37, '1') + "\",129,\"A\"", nullptr, u""},  // 40 with +48
        {head + "8,\"601\",129,\"A%b\"", "+48601", u"A b"},
        {head + "9,\"601\",129", nullptr, u""},
        {head, nullptr, u""},
    };
    for (const auto& c : cases) {
        const std::optional<shell::Contact> contact = shell::parsePhoneBookLine(c.line);
        // An ASSERT, as the values below can be compared just where a contact was parsed.
        ASSERT_EQ(contact.has_value(), c.number != nullptr) << c.line;
        if (contact) {
            EXPECT_EQ(contact->number, c.number) << c.line;
            EXPECT_TRUE(contact->name == c.name) << c.line;
        }
    }
}

TEST(PhoneBookLines, LinesAreFoundUpToTheirCrAndTooLongOnesLeftEmpty) {
    const std::string head = "HFP 3 UNKNOWN (0): \\r\\n+CPBR: ";
    const std::string first = head + "1,\"1\",129,\"A\"";
    // The head has 30 characters, the fields before the name 11, then come 70 letters and a quote:
    // 112 in all, over the limit of 100.
    const std::string tooLong = head + "2,\"2\",129,\"" + std::string(70, 'B') + "\"";
    const std::string text = "junk\r\n" + first + "\r\n" + tooLong + "\r\n" + head + "3,\"3\"";
    std::string line;
    // The returned position is where the next search starts, so a caller walks the text by passing
    // it back in.
    std::optional<std::size_t> at = shell::getPhoneBookLine(text, 0, '3', line);
    ASSERT_TRUE(at);
    EXPECT_EQ(line, first);
    at = shell::getPhoneBookLine(text, *at, '3', line);
    // A line that is too long is still found and passed over; only its text is left empty, so the
    // lines after it are not lost.
    ASSERT_TRUE(at);
    EXPECT_EQ(line, "") << "100 characters or more";
    EXPECT_FALSE(shell::getPhoneBookLine(text, *at, '3', line)) << "no CR: not read past";
    EXPECT_FALSE(shell::getPhoneBookLine(text, 0, '0', line)) << "another link's id";

    // The size is the number after the dash: 0 is a valid empty book, and 100,000 is held down to
    // 5,000. No digits, a letter among them, a number too big for an int or a missing bracket give
    // -1, which keeps a broken reply apart from an empty book.
    for (const auto& [reply, size] :
         std::vector<std::pair<std::string, int>>{{"+CPBR: (1-60),40,60", 60},
                                                  {"+CPBR: (1-0),40,60", 0},
                                                  {"+CPBR: (1-100000),40,60", 5000},
                                                  {"+CPBR: (1-),40,60", -1},
                                                  {"+CPBR: (1-6x),40,60", -1},
                                                  {"+CPBR: (1-99999999999999),40,60", -1},
                                                  {"+CPBR: (1-60", -1}})
        EXPECT_EQ(shell::phoneBookSize(reply), size) << reply;
}

}  // namespace
