// A phone-book batch of any bytes, as the import walks it: each line found lies further on than
// the last, starts with the link's prefix and keeps under 100 characters, every contact read from
// a line fits the address book, and the phone's count stays between -1 and the most entries.
// The first byte picks the hands-free link's id.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/connect/phone_book_import.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

void requireContact(const std::optional<shell::Contact>& contact) {
    if (!contact)
        return;
    fuzz::require(shell::isPhoneNumber(contact->number));
    fuzz::require(contact->name.size() <= static_cast<std::size_t>(shell::kContactNameMax));
    fuzz::require(contact->name.find_first_of(u"%\r\n") == std::u16string::npos);
    // What the import writes reads back as the same contact.
    const std::vector<shell::Contact> book =
        shell::parseAddressBook(shell::encodeAddressBook({*contact}));
    fuzz::require(book.size() == 1 && book[0].name == contact->name &&
                  book[0].number == contact->number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char hfpId = static_cast<char>('0' + data[0] % 10);
    const std::string_view batch(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string prefix = std::string("HFP ") + hfpId + " UNKNOWN (0): ";

    std::string line;
    std::size_t from = 0;
    for (std::optional<std::size_t> at = shell::getPhoneBookLine(batch, 0, hfpId, line); at;
         at = shell::getPhoneBookLine(batch, *at, hfpId, line)) {
        fuzz::require(*at < batch.size() && batch[*at] == '\r' && (from == 0 || *at > from));
        from = *at;
        fuzz::require(line.size() < 100 && line.find('\r') == std::string::npos);
        fuzz::require(line.empty() || line.compare(0, prefix.size(), prefix) == 0);
        requireContact(shell::parsePhoneBookLine(line));
    }
    requireContact(shell::parsePhoneBookLine(batch));
    const int count = shell::phoneBookSize(batch);
    fuzz::require(count >= -1 && count <= 5000);
    return 0;
}
