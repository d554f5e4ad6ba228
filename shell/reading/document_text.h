// The characters of a plain-text document by index for the document reader: UTF-16LE and 8-bit
// (Windows-1250) files read in blocks of 512 characters on demand, UTF-8 files decoded whole at
// opening. The same encoding rule as the text-book player; positions and moves are the reader's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/storage/files.h"

namespace shell {

enum class DocumentEncoding : int32_t { EightBit = 0, Utf16 = 1, Utf8 = 2 };

enum class DocumentOpening {
    Opened,
    Unreadable,  // missing, a folder, or a read failed
    Empty,       // no character
    TooLarge,    // 4 GB or more
};

// FF FE: UTF-16; EF BB: UTF-8; else UTF-8 when the bytes are well-formed UTF-8 holding a
// multi-byte sequence (VStrings' isUtf8TextWithoutBom); else 8-bit. `head` is the file's first
// bytes; `cut` says more followed, so a sequence the head ends inside does not count against it.
DocumentEncoding detectDocumentEncoding(const std::string& head, bool cut);

class DocumentText {
public:
    static constexpr uint32_t kBlockChars = 512;
    static constexpr std::size_t kMaxUtf8Chars = 4000000;           // a UTF-8 text is cut here
    static constexpr uint64_t kUtf8SniffBytes = 4 * kMaxUtf8Chars;  // enough for the whole cut
    static constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFull;

    DocumentText() = default;
    DocumentText(const DocumentText&) = delete;
    DocumentText& operator=(const DocumentText&) = delete;

    DocumentOpening open(const char16_t* path);
    void close();

    bool isOpen() const { return m_size > 0; }
    DocumentEncoding encoding() const { return m_encoding; }
    int64_t size() const { return m_size; }  // characters
    // The character at index 0..size - 1 (a zero character as a blank); false past the text or
    // when its block cannot be read.
    bool charAt(int64_t index, char16_t& out);

private:
    struct Block {
        int64_t number = -1;
        uint32_t length = 0;
        std::array<char16_t, kBlockChars> chars{};
    };
    DocumentOpening openUtf8(const std::string& bytes, std::size_t skip, bool cut);
    bool loadBlock(Block& block, int64_t number);
    void reportCut(const char16_t* path);

    platform::File m_file;  // open for UTF-16 and 8-bit documents
    DocumentEncoding m_encoding = DocumentEncoding::EightBit;
    int64_t m_size = 0;
    std::array<Block, 2> m_blocks;  // the block in use and the one before it
    std::size_t m_lastUsed = 0;
    std::u16string m_decoded;  // the whole text of a UTF-8 document
    bool m_cut = false;        // ... when it was cut to kMaxUtf8Chars
};

}  // namespace shell
