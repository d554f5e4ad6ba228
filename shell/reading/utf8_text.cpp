// The whole file is decoded at once by VStrings; the block decoder hands VStrings whole
// sequences only, so a split never changes a character.

#include "shell/reading/utf8_text.h"

#include <VStrings>
#include <string>

#include "shell/reading/busy_tick.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/document_bytes.h"

namespace shell {

namespace {

// The bytes of the sequence a lead byte starts; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
}

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// Where an unfinished sequence at the end of the bytes starts; their size when none does.
std::size_t unfinishedTail(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (isContinuation(byte))
            continue;
        return sequenceLength(byte) > back ? size - back : size;
    }
    return size;
}

}  // namespace

std::size_t decodeUtf8Block(Utf8BlockState& state, const char* bytes, std::size_t count,
                            char16_t* out) {
    std::string input(state.pending, state.count);
    if (bytes != nullptr)
        input.append(bytes, count);
    const std::size_t complete = count == 0 ? input.size() : unfinishedTail(input);
    state.count = input.size() - complete;
    input.copy(state.pending, state.count, complete);
    input.resize(complete);
    const std::u16string decoded = utf8ToUtf16(input);
    decoded.copy(out, decoded.size());
    return decoded.size();
}

int convertUtf8Text(const char16_t* path) {
    char16_t name[kMaxDevicePath];
    if (documentKindOf(path) != DocumentKind::Text || !convertedTextName(path, name))
        return 0;
    const BusyTick tick;
    std::string bytes;
    bool cut = false;
    if (!readDocumentFile(path, kDocumentFileLimit, bytes, cut)) {
        reportConversion("text not readable", path);
        return 0;
    }
    if (cut)
        bytes.resize(unfinishedTail(bytes));  // the bound never splits a character
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!marked && !isUtf8TextWithoutBom(bytes))
        return 0;  // UTF-16 or 8-bit text: its reader takes it as it is
    if (cut)
        reportConversion("text read to its first 8 MB", path);
    std::u16string text = utf8ToUtf16(marked ? bytes.substr(3) : bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    return writeConvertedText(name, text) ? 1 : 0;
}

}  // namespace shell
