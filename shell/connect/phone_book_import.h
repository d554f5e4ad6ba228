// Copying a paired phone's phone book into the address book over its hands-free link, in
// batches of 50 entries, each batch written to the book as it arrives. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/connect/address_book.h"

namespace shell {

// Asks the user (557) and, on kmYes, imports the phone book of the phone in `slot`, then closes
// the phone's links. Nothing with the accessory value 1.
void importPhoneBook(int slot);
// The import without the question, over the HFP link already up: the contacts added, or -1
// when it failed or the back key ended it.
int importPhoneBookOverLink(int slot);
// The phone told to use UTF-8 names and its own memory: 1 when it accepted both.
int preparePhoneBook();

// The next phone-book line of `text` from `from` ("HFP <id> UNKNOWN (0): \r\n+CPBR:" with the
// phone's CR LF escaped as four characters): the position of the CR that ends it, with the line
// in `line`, which is left empty when it is 100 characters or longer. Nothing when no further
// line starts or the line has no CR.
std::optional<std::size_t> getPhoneBookLine(std::string_view text, std::size_t from, char hfpId,
                                            std::string& line);
// A phone-book line as a contact: the name between its last two double quotes (UTF-8), the
// number type between the two commas before it and the number between the two quotes before
// that. A type-129 number without '+' gets "+48" in front. Nothing for a line that does not
// parse or a number the book cannot hold (40 characters or more, or other than digits and '+').
std::optional<Contact> parsePhoneBookLine(std::string_view line);
// The last index of a "+CPBR: (first-last),numberLength,textLength" answer, or -1.
int phoneBookSize(std::string_view reply);

}  // namespace shell
