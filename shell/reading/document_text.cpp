// Opening a document, deciding its encoding and the two-block cache of the 8-bit and UTF-16
// texts. Which characters are read aloud is the portion reader's.

#include "shell/reading/document_text.h"

#include <VStrings>

#include <algorithm>

#include "platform/storage/attributes.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/document_bytes.h"

namespace shell {

namespace {

// Opens a plain-text document, settles how its bytes become characters, and serves them by index.
// open() begins by resetting the object, then takes one of two routes. UTF-8 is decoded whole into
// m_decoded and the file closed, while UTF-16 and 8-bit documents keep m_file open for charAt() to
// load blocks through loadBlock(). An m_size of zero means nothing is open, so whatever ends
// without readable characters goes through close() before the result is returned.
bool isLeadOrContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0x80) != 0;
}

}  // namespace

DocumentEncoding detectDocumentEncoding(const std::string& head, bool cut) {
    if (head.size() >= 2 && head[0] == '\xFF' && head[1] == '\xFE')
        return DocumentEncoding::Utf16;
    if (head.size() >= 2 && head[0] == '\xEF' && head[1] == '\xBB')
        return DocumentEncoding::Utf8;
    std::size_t end = head.size();
    // A cut head may end inside a sequence; the bytes before it decide.
    for (int back = 0; cut && back < 3 && end > 0 && isLeadOrContinuation(head[end - 1]); ++back)
        --end;
    return isUtf8TextWithoutBom(head.substr(0, end)) ? DocumentEncoding::Utf8
                                                     : DocumentEncoding::EightBit;
}

DocumentOpening DocumentText::open(const char16_t* path) {
    close();
    const uint32_t attributes = platform::fileAttributes(path);
    if (attributes == platform::kInvalidAttributes ||
        (attributes & platform::kAttributeFolder) != 0)
        return DocumentOpening::Unreadable;
    m_file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    uint64_t bytes = 0;
    if (!m_file.isOpen() || !m_file.size(bytes)) {
        close();
        return DocumentOpening::Unreadable;
    }
    if (bytes > kMaxFileBytes) {
        close();
        return DocumentOpening::TooLarge;
    }
    char mark[2] = {};
    uint32_t done = 0;
    if (!m_file.read(mark, sizeof mark, &done)) {
        close();
        return DocumentOpening::Unreadable;
    }
    DocumentOpening result = DocumentOpening::Opened;
    // Two bytes are enough to recognise UTF-16 only; any other answer here is provisional, and the
    // larger head read below decides between UTF-8 and 8-bit.
    if (detectDocumentEncoding(std::string(mark, done), bytes > done) == DocumentEncoding::Utf16) {
        m_encoding = DocumentEncoding::Utf16;
        // The subtraction cannot wrap, because UTF-16 is reported only when both mark bytes were
        // read. A 7-byte file gives (7 - 2) / 2 = 2 characters.
        m_size = static_cast<int64_t>((bytes - 2) / 2);  // an odd last byte is no character
    } else {
        std::string head;
        bool cut = false;
        if (!readDocumentFile(path, kUtf8SniffBytes, head, cut)) {
            close();
            return DocumentOpening::Unreadable;
        }
        if (detectDocumentEncoding(head, cut) == DocumentEncoding::Utf8) {
            std::size_t skip = 0;  // the byte-order mark, whole or its first two bytes
            // The whole mark has to be tested first, since it also begins with the two bytes of
            // the shorter test.
            if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
                skip = 3;
            else if (head.compare(0, 2, "\xEF\xBB") == 0)
                skip = 2;
            result = openUtf8(head, skip, cut);
            if (result == DocumentOpening::Opened)
                reportCut(path);
        } else {
            m_encoding = DocumentEncoding::EightBit;
            // One byte is one character here and no mark is skipped, so an index is also the file
            // offset.
            m_size = static_cast<int64_t>(bytes);
        }
    }
    // Catches a file of no bytes as well as one holding only a byte-order mark, where the size
    // comes out as 0 after decoding or subtraction.
    if (result == DocumentOpening::Opened && m_size == 0)
        result = DocumentOpening::Empty;
    if (result != DocumentOpening::Opened)
        close();
    return result;
}

DocumentOpening DocumentText::openUtf8(const std::string& bytes, std::size_t skip, bool cut) {
    m_file.close();
    m_encoding = DocumentEncoding::Utf8;
    std::size_t end = bytes.size();
    for (int back = 0; cut && back < 3 && end > skip && isLeadOrContinuation(bytes[end - 1]);
         ++back)
        --end;  // the cut never makes half a character
    m_decoded = utf8ToUtf16(bytes.substr(skip, end - skip));
    // Taken before the resize below, after which the length no longer shows that anything was
    // dropped.
    m_cut = cut || m_decoded.size() > kMaxUtf8Chars;
    if (m_decoded.size() > kMaxUtf8Chars) {
        std::size_t keep = kMaxUtf8Chars;
        if (m_decoded[keep - 1] >= 0xD800 && m_decoded[keep - 1] <= 0xDBFF)
            --keep;  // never half a surrogate pair
        m_decoded.resize(keep);
    }
    // charAt() returns decoded characters as they are, so zeros become blanks here; the block
    // route does the same on each lookup.
    std::replace(m_decoded.begin(), m_decoded.end(), u'\0', u' ');
    m_decoded.shrink_to_fit();
    m_size = static_cast<int64_t>(m_decoded.size());
    return DocumentOpening::Opened;
}

void DocumentText::reportCut(const char16_t* path) {
    if (m_cut)
        reportReading("Document reader",
                      "UTF-8 text cut to its first " + std::to_string(m_size) + " characters",
                      path);
}

void DocumentText::close() {
    m_file.close();
    m_decoded = std::u16string();
    // Block numbers start at 0, so -1 matches no request. Without this, block 0 of the previous
    // document could answer for the next one.
    for (Block& block : m_blocks)
        block.number = -1;
    m_size = 0;
    m_cut = false;
    m_encoding = DocumentEncoding::EightBit;
}

bool DocumentText::charAt(int64_t index, char16_t& out) {
    if (index < 0 || index >= m_size)
        return false;
    if (m_encoding == DocumentEncoding::Utf8) {
        out = m_decoded[static_cast<std::size_t>(index)];
        return true;
    }
    // Index 1300 lies in block 1300 / 512 = 2, at position 1300 % 512 = 276.
    const int64_t number = index / kBlockChars;
    std::size_t slot = m_lastUsed;
    if (m_blocks[slot].number != number) {
        slot = 1 - m_lastUsed;  // the other block: it holds this one, or it is older
        // A load replaces the block that was not used last, so steps back and forth over a border,
        // such as 511 and 512, need no new reads. If it fails, m_lastUsed still names the intact
        // block.
        if (m_blocks[slot].number != number && !loadBlock(m_blocks[slot], number))
            return false;
        m_lastUsed = slot;
    }
    const Block& block = m_blocks[slot];
    const auto at = static_cast<uint32_t>(index % kBlockChars);
    // A read may bring fewer characters than m_size promised, and the rest of the array would then
    // hold leftovers of an earlier block.
    if (at >= block.length)
        return false;
    out = block.chars[at] == 0 ? u' ' : block.chars[at];
    return true;
}

bool DocumentText::loadBlock(Block& block, int64_t number) {
    // The block counts as empty until the read has succeeded; its number is set last, so a failed
    // load is tried again at the next request.
    block.number = -1;
    uint32_t done = 0;
    if (m_encoding == DocumentEncoding::Utf16) {
        unsigned char bytes[kBlockChars * 2];
        // The 2 steps over the byte-order mark: block 3 starts at byte 2 + 3 * 512 * 2 = 3074.
        if (!m_file.seek(2 + number * kBlockChars * 2, platform::SeekFrom::Begin) ||
            !m_file.read(bytes, sizeof bytes, &done))
            return false;
        block.length = done / 2;
        // The low byte comes first: 41 01 becomes 0x0141.
        for (uint32_t i = 0; i < block.length; ++i)
            block.chars[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    } else {
        unsigned char bytes[kBlockChars];
        if (!m_file.seek(number * kBlockChars, platform::SeekFrom::Begin) ||
            !m_file.read(bytes, sizeof bytes, &done))
            return false;
        block.length = done;
        for (uint32_t i = 0; i < done; ++i)
            block.chars[i] = cp1250ByteToUtf16(bytes[i]);
    }
    block.number = number;
    return true;
}

}  // namespace shell
