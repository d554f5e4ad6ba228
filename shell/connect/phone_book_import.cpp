// The phone book read batch by batch over the hands-free link's AT commands.

#include "shell/connect/phone_book_import.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_busy.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/phone_link.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/utf8_char.h"

namespace shell {

namespace {

// Imports a phone's contacts by sending AT commands over the hands-free link and reading the
// module's text replies. The phone is first prepared and asked for the size of its book, then
// entries are requested a range at a time, each reply is cut into lines, the lines are parsed into
// contacts, and the new ones are written before the next range is asked for. Contacts written
// before a failure or a back key therefore stay in the book. The HFP link id in the session must
// be set beforehand, since it both addresses the phone and marks its lines in the replies.
constexpr int kImportQuestionMessage = 557;
constexpr int kStillReadingMessage = 558;
constexpr int kPrepareTries = 6;
constexpr int kBatchEntries = 50;
// Beyond any phone's memory: the count the phone reports is not trusted further.
constexpr int kMostEntries = 5000;
constexpr int kAnswerKeyWaitMs = 500;
constexpr int kBatchKeyWaitMs = 50;
constexpr int kStillReadingAfter = 4;  // extra reads of one batch
constexpr int kMostExtraReads = 20;
// A batch of 50 lines of at most 99 characters and the module's own lines, with room to spare.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kLongestLine = 99;
// The backslashes are doubled to match four printed characters. With a real CR here,
// getPhoneBookLine would find its closing CR inside the prefix and cut the line before its fields.
constexpr char kEscapedLineEnd[] = "\\r\\n+CPBR:";
constexpr char kBatchEnd[] = " OK\r\n";

std::string linePrefix(char hfpId) {
    return std::string("HFP ") + hfpId + " UNKNOWN (0): " + kEscapedLineEnd;
}

// A wait for the back key while the phone answers: true when it came.
bool backKeyDuring(int ms) {
    return isEntryKey(readKeyNow(ms), KeySlot::kmBack);
}

bool holdsPhoneBookLine(const std::string& text, char hfpId) {
    std::string line;
    return getPhoneBookLine(text, 0, hfpId, line).has_value();
}

// The name's UTF-8 bytes to UTF-16, a sequence at a time; a bad one gives U+FFFD.
std::u16string decodeName(std::string_view bytes) {
    std::u16string name;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length: C5 82 is taken as two bytes and packed into 0xC582. Any
        // other lead, including that of a four-byte sequence, is taken alone, so the loop advances
        // by at least one byte each time.
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                                                     : 1;
        // A sequence cut off by the end of the name is shortened to the bytes that are there.
        length = std::min(length, bytes.size() - i);
        uint32_t packed = 0;
        for (std::size_t k = 0; k < length; ++k)
            packed = (packed << 8) | static_cast<unsigned char>(bytes[i + k]);
        name += decodeUtf8Char(packed);
        i += length;
    }
    return name;
}

// The batch's contacts that the book lacks, added and written: the count added, or -1 when the
// book could not be read or written.
int addToBook(const std::string& batch, char hfpId) {
    AddressBook book;
    if (!loadAddressBook(book)) {
        playWarningSound();
        return -1;
    }
    std::vector<Contact> added;
    std::string line;
    // Each search resumes at the CR that ended the previous line. An overlong line comes back
    // empty but with its position, so it fails to parse and the lines after it are still read.
    for (std::optional<std::size_t> at = getPhoneBookLine(batch, 0, hfpId, line); at;
         at = getPhoneBookLine(batch, *at, hfpId, line)) {
        const std::optional<Contact> contact = parsePhoneBookLine(line);
        // Duplicates are judged by number alone, against the book and against this batch. A known
        // number under a different name is skipped, and the book keeps its own name.
        if (!contact || findContact(book.contacts, contact->number) >= 0 ||
            findContact(added, contact->number) >= 0)
            continue;
        added.push_back(*contact);
    }
    if (!added.empty() && !addToAddressBook(book, added))
        return -1;
    return static_cast<int>(added.size());
}

// Reads one batch's answer until the phone's closing OK: false when the back key ended it.
bool readBatch(std::string& batch, char hfpId) {
    batch = readModuleOnce();
    bool told = false;
    // The reply may arrive in pieces, so reads are appended until the closing OK shows up. After
    // 20 extra reads the loop gives up and still returns true, leaving the caller to use whatever
    // arrived.
    for (int extra = 0; batch.find(kBatchEnd) == std::string::npos && extra < kMostExtraReads;
         ++extra) {
        tickReply();
        if (backKeyDuring(kBatchKeyWaitMs))
            return false;
        const std::string more = readModuleOnce();
        // Takes only as much as still fits: once the batch holds kBatchBytes the count is 0 and
        // further text is dropped.
        batch.append(more, 0, kBatchBytes - std::min(batch.size(), kBatchBytes));
        // Said after the fourth extra read, and only if no complete phone-book line has arrived by
        // then.
        if (extra + 1 == kStillReadingAfter && !told && !holdsPhoneBookLine(batch, hfpId)) {
            saySystemMessage(kStillReadingMessage);
            told = true;
        }
    }
    return true;
}

// The phone-book size from "at+cpbr=?", with the phone prepared first: up to six tries. -2 for
// the back key, -1 for no answer.
int askPhoneBookSize() {
    for (int attempt = 0; attempt < kPrepareTries; ++attempt) {
        const char hfpId = static_cast<char>(shellState().globalKeys.bluetooth.hfpLink);
        // The link id is read afresh for each try. A try without a link or with an unprepared
        // phone is used up without sending the size query.
        if (hfpId == 0 || !preparePhoneBook())
            continue;
        sendModuleCommand("at+cpbr=?\n");
        tickReply();
        if (backKeyDuring(kAnswerKeyWaitMs))
            return -2;
        const std::string reply = readModuleOnce();
        std::string line;
        if (getPhoneBookLine(reply, 0, hfpId, line) && !line.empty())
            return phoneBookSize(line);
    }
    return -1;
}

}  // namespace

std::optional<std::size_t> getPhoneBookLine(std::string_view text, std::size_t from, char hfpId,
                                            std::string& line) {
    line.clear();
    const std::string prefix = linePrefix(hfpId);
    const std::size_t start = text.find(prefix, std::min(from, text.size()));
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    // The position is returned even when the line is too long to keep, so a caller can tell an
    // overlong line from the end of the text.
    if (end - start <= kLongestLine)
        line = std::string(text.substr(start, end - start));
    return end;
}

std::optional<Contact> parsePhoneBookLine(std::string_view line) {
    const std::size_t fieldsAt = line.find("+CPBR:");
    if (fieldsAt == std::string_view::npos)
        return std::nullopt;
    const std::string_view fields = line.substr(fieldsAt);
    // Passes a failed search on: once one position is missing, those derived from it are missing
    // too, so the single check of numberStart covers all six. The test for 0 keeps at - 1 from
    // wrapping round and searching the whole text again.
    const auto before = [&fields](char c, std::size_t at) {
        return at == 0 || at == std::string_view::npos ? std::string_view::npos
                                                       : fields.rfind(c, at - 1);
    };
    // Fields are located from the right, so commas inside the name do no harm. In +CPBR:
    // 7,"600100200",129,"Home, new" the last two quotes enclose the name, the two commas before
    // them enclose 129, and the two quotes before that enclose the number, which becomes
    // +48600100200.
    const std::size_t nameEnd = fields.rfind('"');
    const std::size_t nameStart = before('"', nameEnd);
    const std::size_t typeEnd = before(',', nameStart);
    const std::size_t typeStart = before(',', typeEnd);
    const std::size_t numberEnd = before('"', typeStart);
    const std::size_t numberStart = before('"', numberEnd);
    if (numberStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view type = fields.substr(typeStart + 1, typeEnd - typeStart - 1);
    std::string number(fields.substr(numberStart + 1, numberEnd - numberStart - 1));
    if (type == "129" && !number.empty() && number[0] != '+')
        number = "+48" + number;
    if (!isPhoneNumber(number))
        return std::nullopt;
    return Contact{
        contactNameFrom(decodeName(fields.substr(nameStart + 1, nameEnd - nameStart - 1))), number};
}

int phoneBookSize(std::string_view reply) {
    const std::size_t open = reply.find("+CPBR: (");
    if (open == std::string_view::npos)
        return -1;
    const std::size_t dash = reply.find('-', open);
    const std::size_t close = reply.find(')', open);
    // Admits one to nine digits between dash and bracket, so the sum below cannot overflow. For
    // "+CPBR: (1-250),40,20" the digits are 250; a reported 20000 is cut to 5000.
    if (dash == std::string_view::npos || close == std::string_view::npos || dash > close ||
        close - dash < 2 || close - dash > 10)
        return -1;
    long long last = 0;
    for (char c : reply.substr(dash + 1, close - dash - 1)) {
        if (c < '0' || c > '9')
            return -1;
        last = last * 10 + (c - '0');
    }
    return static_cast<int>(std::min<long long>(last, kMostEntries));
}

int preparePhoneBook() {
    const char hfpId = static_cast<char>(shellState().globalKeys.bluetooth.hfpLink);
    if (hfpId == 0 || !enterCommandMode())
        return 0;
    sendLinkCommand(kSelectCommand, kSelectIdAt, hfpId);
    playBookmarkSound();
    if (backKeyDuring(kAnswerKeyWaitMs))
        return 0;
    // Empties out what the selection produced, so that an OK in it is not taken for the answer to
    // the first command below.
    static_cast<void>(readModuleOnce());
    if (!enterCommandMode())
        return 0;
    // The character set matters to the import because decodeName reads names as UTF-8. Each
    // command must be answered with OK in a single read before the next is sent.
    for (const char* command : {"at+cscs=\"UTF-8\"\n", "at+cpbs=\"ME\"\n"}) {
        sendModuleCommand(command);
        tickReply();
        if (backKeyDuring(kAnswerKeyWaitMs))
            return 0;
        if (readModuleOnce().find("OK") == std::string::npos)
            return 0;
    }
    return 1;
}

int importPhoneBookOverLink(int slot) {
    const BluetoothBusy busy;  // an import inside a pairing leaves the pairing's flag up
    const int count = askPhoneBookSize();
    if (count < 0) {
        // The back key (-2) ends the import quietly; only a missing or unreadable size is logged
        // and sounded.
        if (count == -1) {
            logError(__FILE_NAME__, __LINE__, "phone book: the phone gave no size");
            playWarningSound();
        }
        return -1;
    }
    int added = 0;
    // A count of 120 gives the requests 1,51 then 51,101 then 101,120. An entry that comes twice
    // is skipped by addToBook once its number is in the book. A count of 0 sends nothing and
    // returns 0.
    for (int first = 1; first <= count; first += kBatchEntries) {
        const char hfpId = static_cast<char>(shellState().globalKeys.bluetooth.hfpLink);
        const int last = first + kBatchEntries >= count ? count : first + kBatchEntries;
        sendModuleCommand("at+cpbr=" + std::to_string(first) + "," + std::to_string(last) + "\n");
        tickReply();
        std::string batch;
        if (backKeyDuring(kBatchKeyWaitMs) || !readBatch(batch, hfpId))
            return -1;
        // Ends the loop without an error: the contacts added so far are returned as a normal
        // result.
        if (batch.find("HFP") == std::string::npos)
            break;  // the phone stopped answering
        const int batchAdded = addToBook(batch, hfpId);
        if (batchAdded < 0)
            return -1;
        added += batchAdded;
    }
    static_cast<void>(slot);
    return added;
}

void importPhoneBook(int slot) {
    ShellState& state = shellState();
    if (state.speech.accessoryDetected == 1 || !slotInUse(slot))
        return;
    saySystemMessage(kImportQuestionMessage);
    if (!isEntryKey(getKey(kKeyWaitMs), KeySlot::kmYes))
        return;
    playBookmarkSound();
    // The link must be up first, as the import takes its id from the session that this call fills
    // in.
    if (!bringUpPhoneLink(slot))
        return;
    if (importPhoneBookOverLink(slot) >= 0)
        closePhoneLinks(slot);
}

}  // namespace shell
