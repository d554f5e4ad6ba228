// The user's address book, addres_book.vdl in the parameter folder: one "name%number" entry a
// line, each ending CR LF, in UTF-16LE without a byte-order mark as the device writes it, or in
// UTF-8 as a phone exports it (a book without a zero byte cannot hold a UTF-16LE entry, whose '%'
// is 25 00). It is read whole; a new entry is added at its end in the book's own encoding, every
// byte of the old book kept, and written through the safe save. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace shell {

constexpr char16_t kAddressBookFile[] = u"\\Flashdisk\\Vondrel_parametry\\addres_book.vdl";
constexpr int kContactNameMax = 259;
constexpr int kPhoneNumberMax = 39;

struct Contact {
    std::u16string name;  // at most 259 characters, without '%', CR or LF
    std::string number;   // 1 to 39 digits and '+'
};

// A key for the phone's dialogues: the hot keys are the shell's, except the phone key itself (it
// would start the phone again inside the phone); 0 when the shell took the key.
int readPhoneDialogKey();

// A key that types a letter: it starts the choice of a contact.
bool isLetterKey(int key);

// 1 to 39 characters, each a digit or '+'.
bool isPhoneNumber(const std::string& number);
// The name as an entry can hold it: cut to 259 characters, '%', CR and LF made blanks.
std::u16string contactNameFrom(std::u16string name);

// The book's bytes are UTF-8: bytes without a zero byte (a UTF-8 byte-order mark or none).
bool isUtf8AddressBook(const std::string& bytes);
// The well-formed entries of a book's bytes: a byte-order mark, an odd last byte, lines without
// '%' or without a number after it, and a missing last CR LF are passed over; a longer name is
// cut to 259 characters.
std::vector<Contact> parseAddressBook(const std::string& bytes);
// True when every line of the bytes is an entry or empty, and nothing was cut or replaced.
bool addressBookReadWhole(const std::string& bytes);
// The entries in the device's own encoding, UTF-16LE.
std::string encodeAddressBook(const std::vector<Contact>& contacts);
// The old book's bytes, all of them, with the entries added at the end in the book's encoding
// (after a line end when the book lacks its last one).
std::string appendToAddressBook(const std::string& bytes, const std::vector<Contact>& added);

// The book as read: its bytes as the file holds them and the entries read from them.
struct AddressBook {
    std::string bytes;
    std::vector<Contact> contacts;
};
// The book on the device: false when it exists but cannot be read whole (too large to hold),
// so that nothing is written over it. A missing book reads as empty.
bool loadAddressBook(AddressBook& book);
bool readAddressBook(std::vector<Contact>& contacts);
// Writes these bytes as the book through the safe save; a failure keeps the old book, logs an
// error entry and plays the warning.
bool writeAddressBook(const std::string& bytes);
// Adds the entries at the end of the book as read (every old byte kept) and writes it; a book
// with lines the device could not read is first kept beside it as addres_book.vdl.bad.
bool addToAddressBook(AddressBook& book, const std::vector<Contact>& added);

// The index of the entry holding exactly this number, or -1.
int findContact(const std::vector<Contact>& contacts, const std::string& number);
// 1 when the number is in the book, with the text before its entry's '%' in name; else 0 and
// an empty name.
int lookupContactName(std::u16string& name, const std::string& number);
// The contact's name when the book has the number; else the number's characters each followed
// by a blank (at most 258 characters).
void contactNameOrDigits(std::u16string& text, const std::string& number);

// A caller's number kept by hand: 551 when it is already there; otherwise 28 asks the name and
// the entry is added. 1 when a new contact was written.
int saveAddressBook(const std::string& number);
// Says the entry's name, cut at its first '/'.
void speakContact(const Contact& entry);
// Steps through the contacts starting with the typed letter (kmNext, kmPrevious; another letter
// searches again); kmConfirm copies the contact's number into `number` and gives 1, any other
// key gives 0. An empty book gives 0 at once.
int chooseContact(std::string& number, int key);

}  // namespace shell
