// The address book file, its lookups and the contact dialogues.

#include "shell/connect/address_book.h"

#include <algorithm>

#include "VStrings"
#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/parameter_files.h"
#include "shell/core/polish_letters.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kAlreadyInBookMessage = 551;
constexpr int kNameMessage = 28;
constexpr int kNameMask = kAcceptDigits | kAcceptLetters | kAcceptAllPunctuation;  // 131
constexpr int kSpokenNameMax = 260;
constexpr int kSpacedDigitsMax = 258;
// Far above any phone's book (a 1,000-entry book is some 60 KiB); a larger file is not read, and
// therefore never written over.
constexpr uint32_t kLargestBook = 8u << 20;

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool isNumberChar(char16_t c) {
    return c == u'+' || (c >= u'0' && c <= u'9');
}

bool startsWithUtf16Mark(const std::string& bytes) {
    return bytes.compare(0, 2, "\xFF\xFE") == 0;
}

std::u16string decodeUtf16Le(const std::string& bytes) {
    const std::size_t from = startsWithUtf16Mark(bytes) ? 2 : 0;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

bool startsWithUtf8Mark(const std::string& bytes) {
    return bytes.compare(0, 3, kUtf8Mark) == 0;
}

std::u16string decodeBook(const std::string& bytes) {
    if (!isUtf8AddressBook(bytes))
        return decodeUtf16Le(bytes);
    return utf8ToUtf16(startsWithUtf8Mark(bytes) ? bytes.substr(3) : bytes);
}

// The name and number of one line of the book, or false when it is not an entry.
bool splitEntry(std::u16string_view line, std::u16string_view& name, std::u16string_view& number) {
    const std::size_t percent = line.find(u'%');
    if (percent == std::u16string_view::npos)
        return false;
    number = line.substr(percent + 1);
    name = line.substr(0, std::min<std::size_t>(percent, kContactNameMax));
    return !number.empty() && number.size() <= static_cast<std::size_t>(kPhoneNumberMax) &&
           std::all_of(number.begin(), number.end(), isNumberChar);
}

// Calls `visit` with each line without its line end, in order, until it returns true; true when
// it did.
template <typename Visit>
bool forEachLine(std::u16string_view all, Visit visit) {
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find(u'\n', at);
        if (end == std::u16string_view::npos)
            end = all.size();
        std::u16string_view line = all.substr(at, end - at);
        while (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (visit(line))
            return true;
        at = end + 1;
    }
    return false;
}

// Calls `take` with the name and number of each well-formed line, in order, until it returns
// true; true when it did.
template <typename Take>
bool forEachEntry(std::u16string_view all, Take take) {
    return forEachLine(all, [&take](std::u16string_view line) {
        std::u16string_view name, number;
        return splitEntry(line, name, number) && take(name, number);
    });
}

// The book's bytes as read, or false when it exists but cannot be read whole.
bool readBookBytes(std::string& bytes) {
    bytes.clear();
    platform::File file = platform::File::open(kAddressBookFile, platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen()) {
        const uint32_t error = platform::lastError();
        if (error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound)
            return true;
        logError(__FILE_NAME__, __LINE__, "addres_book.vdl cannot be read (error %u)",
                 static_cast<unsigned>(error));
        return false;
    }
    uint64_t size = 0;
    if (!file.size(size))
        size = 0;
    // Read at once when the size is known; a file that grows meanwhile is read on in chunks.
    bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(size, kLargestBook)) + 1);
    std::size_t held = 0;
    uint32_t done = 0;
    while (file.read(&bytes[held], static_cast<uint32_t>(bytes.size() - held), &done) && done > 0) {
        held += done;
        if (held > kLargestBook) {
            logError(__FILE_NAME__, __LINE__, "addres_book.vdl is larger than %u bytes",
                     static_cast<unsigned>(kLargestBook));
            return false;
        }
        if (held == bytes.size())
            bytes.resize(bytes.size() + 65536);
    }
    bytes.resize(held);
    return true;
}

char16_t lowerLetter(int key) {
    return toLowerPolish(static_cast<char16_t>(key));
}

char16_t firstLetter(const Contact& contact) {
    return contact.name.empty() ? 0 : toLowerPolish(contact.name[0]);
}

// The next (step 1) or previous (-1) contact from `at` starting with the letter; `at` when none.
int stepToMatch(const std::vector<Contact>& contacts, int at, int step, char16_t letter) {
    for (int i = at + step; i >= 0 && i < static_cast<int>(contacts.size()); i += step) {
        if (firstLetter(contacts[static_cast<std::size_t>(i)]) == letter)
            return i;
    }
    return at;
}

}  // namespace

int readPhoneDialogKey() {
    const int key = getKey(kKeyWaitMs);
    return static_cast<uint16_t>(key) == kPhoneSlot ? key : offerGlobalKey(key);
}

bool isLetterKey(int key) {
    return key > 0 && key < 0x1000 && isAcceptedChar(kAcceptLetters, static_cast<char16_t>(key));
}

bool isPhoneNumber(const std::string& number) {
    return !number.empty() && number.size() <= static_cast<std::size_t>(kPhoneNumberMax) &&
           std::all_of(number.begin(), number.end(),
                       [](char c) { return isNumberChar(static_cast<char16_t>(c)); });
}

std::u16string contactNameFrom(std::u16string name) {
    if (name.size() > static_cast<std::size_t>(kContactNameMax))
        name.resize(kContactNameMax);
    std::replace_if(
        name.begin(), name.end(), [](char16_t c) { return c == u'%' || c == u'\r' || c == u'\n'; },
        u' ');
    return name;
}

bool isUtf8AddressBook(const std::string& bytes) {
    // The zero bytes decide, the UTF-8 mark does not: every entry the device writes holds one
    // (its '%' is 25 00), UTF-8 text never does, and a UTF-16 book whose first name begins with
    // U+BBEF starts with the very bytes of the UTF-8 mark.
    return !bytes.empty() && !startsWithUtf16Mark(bytes) && bytes.find('\0') == std::string::npos;
}

std::vector<Contact> parseAddressBook(const std::string& bytes) {
    std::vector<Contact> contacts;
    forEachEntry(
        decodeBook(bytes), [&contacts](std::u16string_view name, std::u16string_view number) {
            contacts.push_back({std::u16string(name), std::string(number.begin(), number.end())});
            return false;
        });
    return contacts;
}

std::string encodeAddressBook(const std::vector<Contact>& contacts) {
    std::string bytes;
    const auto put = [&bytes](char16_t c) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    };
    for (const Contact& contact : contacts) {
        for (char16_t c : contact.name)
            put(c);
        put(u'%');
        for (char c : contact.number)
            put(static_cast<char16_t>(c));
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

bool addressBookReadWhole(const std::string& bytes) {
    if (isUtf8AddressBook(bytes) ? !isUtf8(bytes) : bytes.size() % 2 != 0)
        return false;
    const bool unread = forEachLine(decodeBook(bytes), [](std::u16string_view line) {
        std::u16string_view name, number;
        return !line.empty() && (!splitEntry(line, name, number) ||
                                 line.find(u'%') > static_cast<std::size_t>(kContactNameMax));
    });
    return !unread;
}

std::string appendToAddressBook(const std::string& bytes, const std::vector<Contact>& added) {
    std::string book = bytes;
    if (isUtf8AddressBook(book)) {
        if (book.back() != '\n' && book != kUtf8Mark)
            book += "\r\n";
        for (const Contact& contact : added) {
            appendUtf16AsUtf8(book, contact.name);
            book += '%' + contact.number + "\r\n";
        }
        return book;
    }
    // An odd last byte is made a whole character, so that the entries after it are read aright.
    if (book.size() % 2 != 0)
        book += '\0';
    const std::size_t size = book.size();
    const bool markOnly = size == 2 && startsWithUtf16Mark(book);
    if (size >= 2 && !markOnly && !(book[size - 2] == '\n' && book[size - 1] == '\0'))
        book += std::string("\r\0\n\0", 4);
    return book + encodeAddressBook(added);
}

bool loadAddressBook(AddressBook& book) {
    book.contacts.clear();
    if (!readBookBytes(book.bytes))
        return false;
    book.contacts = parseAddressBook(book.bytes);
    return true;
}

bool readAddressBook(std::vector<Contact>& contacts) {
    AddressBook book;
    const bool read = loadAddressBook(book);
    contacts = std::move(book.contacts);
    return read;
}

bool addToAddressBook(AddressBook& book, const std::vector<Contact>& added) {
    if (!book.bytes.empty() && !addressBookReadWhole(book.bytes))
        keepUnreadableFile(kAddressBookFile);
    const std::string bytes = appendToAddressBook(book.bytes, added);
    if (!writeAddressBook(bytes))
        return false;
    book.bytes = bytes;
    book.contacts.insert(book.contacts.end(), added.begin(), added.end());
    return true;
}

bool writeAddressBook(const std::string& bytes) {
    if (!platform::createDirectory(kParameterFolder) &&
        platform::lastError() != platform::kErrorAlreadyExists) {
        logError(__FILE_NAME__, __LINE__, "addres_book.vdl: folder cannot be made (error %u)",
                 static_cast<unsigned>(platform::lastError()));
        playWarningSound();
        return false;
    }
    if (platform::replaceFile(kAddressBookFile, bytes))
        return true;
    logError(__FILE_NAME__, __LINE__, "addres_book.vdl not saved, the old book kept (error %u)",
             static_cast<unsigned>(platform::lastError()));
    playWarningSound();
    return false;
}

int findContact(const std::vector<Contact>& contacts, const std::string& number) {
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (contacts[i].number == number)
            return static_cast<int>(i);
    }
    return -1;
}

int lookupContactName(std::u16string& name, const std::string& number) {
    name.clear();
    std::string bytes;
    if (number.empty() || !readBookBytes(bytes))
        return 0;
    if (isUtf8AddressBook(bytes)) {
        const std::vector<Contact> contacts = parseAddressBook(bytes);
        const int found = findContact(contacts, number);
        if (found < 0)
            return 0;
        name = contacts[static_cast<std::size_t>(found)].name;
        return 1;
    }
    // The number is looked for as the book stores it, "%number" in UTF-16LE, and only its own
    // line is decoded and checked: a book of a thousand contacts is not taken apart for one.
    const std::size_t from = startsWithUtf16Mark(bytes) ? 2 : 0;
    std::string key("%", 2);
    for (char c : number) {
        key += c;
        key += '\0';
    }
    for (std::size_t at = bytes.find(key, from); at != std::string::npos;
         at = bytes.find(key, at + 1)) {
        if ((at - from) % 2 != 0)
            continue;
        std::size_t start = at;
        while (start >= from + 2 && !(bytes[start - 2] == '\n' && bytes[start - 1] == 0))
            start -= 2;
        std::size_t end = at + key.size();
        while (end + 1 < bytes.size() && !(bytes[end] == '\n' && bytes[end + 1] == 0))
            end += 2;
        const std::vector<Contact> line = parseAddressBook(bytes.substr(start, end - start));
        if (line.size() == 1 && line[0].number == number) {
            name = line[0].name;
            return 1;
        }
    }
    return 0;
}

void contactNameOrDigits(std::u16string& text, const std::string& number) {
    if (lookupContactName(text, number) && !text.empty())
        return;
    text.clear();
    for (char c : number) {
        if (text.size() + 2 > static_cast<std::size_t>(kSpacedDigitsMax))
            break;
        text += static_cast<char16_t>(static_cast<unsigned char>(c));
        text += u' ';
    }
}

int saveAddressBook(const std::string& number) {
    if (!isPhoneNumber(number))
        return 0;
    AddressBook book;
    if (!loadAddressBook(book)) {
        playWarningSound();
        return 0;
    }
    if (findContact(book.contacts, number) >= 0) {
        speakMessageAndWait(shellState().speech.systemStream,
                            shellState().menuTexts.systemComments.get(), kAlreadyInBookMessage);
        return 0;
    }
    saySystemMessage(kNameMessage);
    char16_t name[kEntryUnits] = {};
    const int length = editTextLine(name, kNameMask, 0);
    if (length <= 0 || shellState().keys.sleepRequested)
        return 0;
    return addToAddressBook(
               book,
               {{contactNameFrom(std::u16string(name, static_cast<std::size_t>(length))), number}})
               ? 1
               : 0;
}

void speakContact(const Contact& entry) {
    std::u16string name = entry.name.substr(0, kSpokenNameMax);
    const std::size_t slash = name.find(u'/');
    if (slash != std::u16string::npos)
        name.resize(slash);
    speakText(shellState().speech.systemStream, name.c_str());
}

int chooseContact(std::string& number, int key) {
    std::vector<Contact> contacts;
    if (!readAddressBook(contacts) || contacts.empty())
        return 0;
    char16_t letter = lowerLetter(key);
    const auto search = [&contacts, &letter]() {
        if (firstLetter(contacts[0]) == letter)
            return 0;
        const int found = stepToMatch(contacts, 0, 1, letter);
        if (found == 0)
            letter = firstLetter(contacts[0]);  // no match: the first contact, and its letter
        return found;
    };
    int at = search();
    while (shellState().keys.sleepRequested == 0) {
        speakContact(contacts[static_cast<std::size_t>(at)]);
        const int next = readPhoneDialogKey();
        if (next == 0)
            continue;
        if (isEntryKey(next, KeySlot::kmNext)) {
            at = stepToMatch(contacts, at, 1, letter);
        } else if (isEntryKey(next, KeySlot::kmPrevious)) {
            at = stepToMatch(contacts, at, -1, letter);
        } else if (isLetterKey(next)) {
            letter = lowerLetter(next);
            at = search();
        } else if (isEntryKey(next, KeySlot::kmConfirm)) {
            number = contacts[static_cast<std::size_t>(at)].number;
            return 1;
        } else {
            return 0;
        }
    }
    return 0;
}

}  // namespace shell
