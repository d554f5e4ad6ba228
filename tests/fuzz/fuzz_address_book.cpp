// addres_book.vdl of any bytes: every contact read has a number the book can dial and a name
// without '%' or a line end, the book written from them reads back the same, the book read from
// the device is the one parsed from its bytes, and a caller's number finds the name of its first
// contact, as the incoming call says it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/connect/address_book.h"
#include "tests/fuzz/root_file.h"

namespace {

// A name as it is heard: leading U+FEFFs, which a reader that meets one at the start of a file
// or of a line takes for a byte-order mark, say nothing.
std::u16string heard(const std::u16string& name) {
    const std::size_t start = name.find_first_not_of(u'\uFEFF');
    return start == std::u16string::npos ? std::u16string() : name.substr(start);
}

bool sameContacts(const std::vector<shell::Contact>& a, const std::vector<shell::Contact>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (heard(a[i].name) != heard(b[i].name) || a[i].number != b[i].number)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("address-book");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<shell::Contact> contacts = shell::parseAddressBook(bytes);
    for (const shell::Contact& contact : contacts) {
        fuzz::require(shell::isPhoneNumber(contact.number));
        fuzz::require(contact.name.size() <= static_cast<std::size_t>(shell::kContactNameMax));
        fuzz::require(contact.name.find_first_of(u"%\n") == std::u16string::npos);
    }
    fuzz::require(
        sameContacts(shell::parseAddressBook(shell::encodeAddressBook(contacts)), contacts));

    fuzz::putRootFile(root, "Flashdisk/Vondrel_parametry/addres_book.vdl", bytes);
    std::vector<shell::Contact> read;
    fuzz::require(shell::readAddressBook(read) && sameContacts(read, contacts));
    for (std::size_t i = 0; i < contacts.size() && i < 4; ++i) {
        const std::string& number = contacts[i].number;
        std::u16string name;
        fuzz::require(shell::lookupContactName(name, number) == 1);
        const std::u16string& first =
            contacts[static_cast<std::size_t>(shell::findContact(contacts, number))].name;
        fuzz::require(heard(name) == heard(first));
    }
    return 0;
}
