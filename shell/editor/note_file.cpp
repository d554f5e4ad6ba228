// Notes are read whole and decoded as one text, so a multi-byte character is never split between
// blocks, and written whole through replaceFile, so a failure half-way leaves the old note.

#include "shell/editor/note_file.h"

#include <algorithm>

#include "VStrings"
#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/editor_keys.h"

namespace shell {

namespace {

// Turns a note file into the document's line store and back. Loading reads all bytes, picks the
// encoding from the mark or the content, repairs line ends and cuts the text into slots. Saving
// settles the name and the questions first, then encodes the store as UTF-16LE and hands the bytes
// to replaceFile in one piece. The two directions share partlyReadFrom: loading sets it when some
// bytes did not read as text, and saving over that same path then warns before it asks.
constexpr int kMessageCannotOpen = 1;
constexpr int kMessageOverwrite = 2;
constexpr int kMessageWriteFailed = 40;
constexpr int kMessageSaveAsTxt = 657;
// No encoding turns more bytes than this into a note that fits: three bytes give one character.
constexpr uint64_t kMostNoteBytes = 3ull * (kNoteCapacity + 1);

std::string narrow(const std::u16string& text) {
    return utf16ToUtf8(text);
}

std::u16string notePath(const EditorDocument& doc) {
    return doc.folder + doc.fileName;
}

bool endsWithBra(const std::u16string& name) {
    // The size test comes first because the subtraction would wrap round for a name under four
    // characters; folding the case lets .BRA match too.
    return name.size() >= 4 && foldCase(name.substr(name.size() - 4)) == u".bra";
}

// Lone LFs get a CR in front; zero characters become blanks (0 ends texts in the store), so the
// text is no longer whole.
std::u16string normaliseLineEnds(const std::u16string& raw, bool& whole) {
    std::u16string text;
    // The added CRs make the text longer than the raw one, so a little more is reserved: one unit
    // for every 32.
    text.reserve(raw.size() + raw.size() / 32);
    bool zeroLogged = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char16_t c = raw[i];
        if (c == 0) {
            if (!zeroLogged)
                logError(__FILE_NAME__, __LINE__, "note holds a zero character: read as a blank");
            zeroLogged = true;
            whole = false;
            c = u' ';
        }
        // The unit before is looked up in the raw text, so an LF that already has its CR gets no
        // second one: LF CR LF becomes CR LF CR LF.
        if (c == u'\n' && (i == 0 || raw[i - 1] != u'\r'))
            text.push_back(u'\r');
        text.push_back(c);
    }
    return text;
}

void fillDocument(EditorDocument& doc, const std::u16string& text) {
    clearEditorText(doc);
    const int32_t total = static_cast<int32_t>(text.size());
    // The last line is left short of full: with slots of 1000, a text of 2500 gives lines of 1000,
    // 1000 and 500, and one of 2000 gives two full lines and an empty one. The capacity is one
    // less than all slots together, so the count stays within kDocumentLines.
    doc.lineCount = total / kSlotUnits + 1;
    for (int32_t line = 0; line < doc.lineCount; ++line) {
        const int32_t start = line * kSlotUnits;
        const int32_t length = std::min<int32_t>(kSlotUnits, total - start);
        // Nothing is written past the line's length, so the zeros expected there must already
        // stand in the slot when it is filled.
        std::copy_n(text.data() + start, length, slotText(doc, line));
        doc.lineOrder[line] = static_cast<int16_t>(line);
        doc.lineUsed[line] = 1;
        doc.lineLength[line] = static_cast<int16_t>(length);
    }
    doc.cursorLine = 0;
    doc.cursorColumn = 0;
    ++doc.changeCount;
}

void appendUtf16(std::string& bytes, const std::u16string& text) {
    std::size_t at = bytes.size();
    bytes.resize(at + text.size() * 2);
    for (char16_t c : text) {
        // The low byte goes first, as the mark FF FE promises, whatever the byte order of the
        // machine.
        bytes[at++] = static_cast<char>(c & 0xFF);
        bytes[at++] = static_cast<char>(c >> 8);
    }
}

// Two bytes of UTF-16 in the order its mark gave.
std::u16string utf16Units(const unsigned char* b, std::size_t size, bool bigEndian, bool& whole) {
    if (size % 2 != 0) {
        logError(__FILE_NAME__, __LINE__, "UTF-16 note of odd size: last byte dropped");
        whole = false;
    }
    std::u16string raw;
    raw.reserve(size / 2);
    // Starts behind the two mark bytes; the test on i + 1 leaves out an odd last byte. Big-endian
    // 01 05 and little-endian 05 01 both give 0x0105.
    for (std::size_t i = 2; i + 1 < size; i += 2)
        raw.push_back(bigEndian ? static_cast<char16_t>((b[i] << 8) | b[i + 1])
                                : static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
    return raw;
}

int failSave(const std::u16string& path) {
    logError(__FILE_NAME__, __LINE__, "cannot save note %s: error %u", narrow(path).c_str(),
             static_cast<unsigned>(platform::lastError()));
    saySystemMessage(kMessageWriteFailed);
    waitSpeechOrKey();
    return kSaveFailed;
}

}  // namespace

bool decodeNoteBytes(const std::string& bytes, std::u16string& text) {
    bool whole = true;
    return decodeNoteBytes(bytes, text, whole);
}

bool decodeNoteBytes(const std::string& bytes, std::u16string& text, bool& whole) {
    whole = true;
    std::u16string raw;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Marks are tested before content. Behind a UTF-8 mark malformed bytes are still read as UTF-8
    // and reported through whole; without a mark, text that fails the UTF-8 test falls to
    // Windows-1250.
    if (bytes.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        raw = utf16Units(b, bytes.size(), false, whole);
    } else if (bytes.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        raw = utf16Units(b, bytes.size(), true, whole);
    } else if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        const std::string rest = bytes.substr(3);
        if (!isUtf8(rest)) {
            logError(__FILE_NAME__, __LINE__, "UTF-8 note with malformed sequences");
            whole = false;
        }
        raw = utf8ToUtf16(rest);
    } else if (isUtf8TextWithoutBom(bytes)) {
        raw = utf8ToUtf16(bytes);
    } else {
        raw = cp1250ToUtf16(bytes);
    }
    text = normaliseLineEnds(raw, whole);
    // Measured after the line ends are repaired, because each CR put in takes a place in the store
    // as well.
    if (text.size() > static_cast<std::size_t>(kNoteCapacity)) {
        logError(__FILE_NAME__, __LINE__, "note too long: %zu characters", text.size());
        text.clear();
        return false;
    }
    return true;
}

std::string encodeNoteBytes(const EditorDocument& doc, int expandGrade) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + static_cast<std::size_t>(documentLength(doc)) * 2 + 64);
    const bool expand = expandGrade >= 0 && expandGrade < kBrailleGrades;
    // Expanded text goes a text line at a time: the store's lines are cut every 1000 characters
    // wherever that falls, and a word or a sign cut there would be expanded wrongly.
    std::u16string out;
    auto flush = [&] {
        if (expand)
            translateBrailleLine(out, expandGrade, 0);
        appendUtf16(bytes, out);
        out.clear();
    };
    // Kept across store lines, so a CR that ends one slot and an LF that begins the next are still
    // seen as a pair.
    char16_t previous = 0;
    for (int32_t line = 0; line < doc.lineCount; ++line) {
        const char16_t* at = slotText(doc, slotOf(doc, line));
        const int32_t length = lengthOfLine(doc, line);
        for (int32_t i = 0; i < length; ++i) {
            const char16_t c = at[i];
            if (c == u'\r' && previous == u'\r')
                continue;  // CR CR is written as one CR
            if (c == u'\n' && previous != u'\r')
                out.push_back(u'\r');
            out.push_back(c);
            previous = c;
            if (c == u'\n' && expand)
                flush();
        }
        if (!expand)
            flush();
    }
    // Takes the last text line when no LF ends it; without expansion there is nothing left by now.
    flush();
    return bytes;
}

int loadEditorDocument(EditorDocument& doc) {
    const std::u16string path = notePath(doc);
    // The text is cleared before the file is touched, so each failure below returns with an empty
    // document.
    clearEditorText(doc);
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    uint64_t size = 0;
    if (!file.isOpen() || !file.size(size)) {
        logError(__FILE_NAME__, __LINE__, "cannot open note %s: error %u", narrow(path).c_str(),
                 static_cast<unsigned>(platform::lastError()));
        return 0;
    }
    if (size > kMostNoteBytes) {
        logError(__FILE_NAME__, __LINE__, "note too long: %llu bytes",
                 static_cast<unsigned long long>(size));
        return 0;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        uint32_t done = 0;
        if (!file.read(bytes.data() + have, static_cast<uint32_t>(bytes.size() - have), &done)) {
            logError(__FILE_NAME__, __LINE__, "cannot read note %s: error %u", narrow(path).c_str(),
                     static_cast<unsigned>(platform::lastError()));
            return 0;
        }
        // The file ended before the size it reported; what was read so far is decoded.
        if (done == 0)
            break;
        have += done;
    }
    bytes.resize(have);
    std::u16string text;
    bool whole = true;
    if (!decodeNoteBytes(bytes, text, whole))
        return 0;
    fillDocument(doc, text);
    if (!whole)
        doc.partlyReadFrom = path;
    return 1;
}

int saveEditorDocument(EditorDocument& doc, int askForTxt) {
    int expandGrade = -1;  // a .txt is written as it stands: its signs were used while typing
    if (endsWithBra(doc.fileName) && askForTxt != 0) {
        saySystemMessage(kMessageSaveAsTxt);
        // Any key but yes keeps the .bra name and leaves the text unexpanded.
        if (isEntryKey(readAnswerKey(), KeySlot::kmYes)) {
            expandGrade = shellState().globalKeys.brailleGrade;
            doc.fileName.replace(doc.fileName.size() - 3, 3, u"txt");
        }
    }
    // Built after the name may have changed, so the checks below look at the .txt that would be
    // written, not at the .bra.
    const std::u16string path = notePath(doc);
    const bool exists = platform::File::open(path.c_str(), platform::Access::Read,
                                             platform::Disposition::OpenExisting)
                            .isOpen();
    // Bytes the reading could not take as text would be lost: that is said first, and the file
    // is replaced only on a yes, which a pending power-off never gives.
    const bool partlyRead = exists && compareNoCase(path.c_str(), doc.partlyReadFrom.c_str()) == 0;
    if (partlyRead && shellState().keys.sleepRequested != 0) {
        logError(__FILE_NAME__, __LINE__, "note %s read in part: not saved over without a yes",
                 narrow(path).c_str());
        return kNotConfirmed;
    }
    // A new file is written without a question, and so is an existing one when a power-off is
    // pending, as nobody may be there to answer. A partly read file reaches this point only with
    // no power-off pending.
    if (partlyRead || (exists && shellState().keys.sleepRequested == 0)) {
        if (partlyRead) {
            saySystemMessage(kMessageCannotOpen);
            waitSpeechOrKey();
        }
        speakTextWithCharNames(doc.fileName.c_str());
        platform::sleep(100);
        waitSpeechOrKey();
        saySystemMessage(kMessageOverwrite);
        const int key = readAnswerKey();
        if (isEntryKey(key, KeySlot::kmBack))
            return kSaveCancelled;
        if (!isEntryKey(key, KeySlot::kmYes))
            return kNotConfirmed;
    }
    if (!platform::replaceFile(path.c_str(), encodeNoteBytes(doc, expandGrade)))
        return failSave(path);
    if (partlyRead)
        doc.partlyReadFrom.clear();  // the file now holds the text as it stands
    return kSaved;
}

}  // namespace shell
