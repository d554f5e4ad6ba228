// Any bytes as a document of the reader and as its marks file: the document opens or says why,
// every character reads, portions cover it without stalling; the marks start at 1, ascend, stay
// inside the document and read back the same from the text they save.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/reading/document_marks.h"
#include "shell/reading/document_portion.h"
#include "shell/reading/document_text.h"
#include "tests/fuzz/converter_fuzz_root.h"

namespace {

const shell::PortionRules kRules{[](char16_t c) { return c > u' ' && c != u'.'; },
                                 [](char16_t c) { return c == u'.'; }};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ConverterRoot root("document_reader");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    root.writeDocument("d.txt", bytes);
    shell::DocumentText document;
    const shell::DocumentOpening opening =
        document.open(fuzz::ConverterRoot::device("d.txt").c_str());
    fuzz::require(document.isOpen() == (opening == shell::DocumentOpening::Opened));
    const int64_t length = document.size();
    if (document.encoding() == shell::DocumentEncoding::Utf16)
        fuzz::require(length == static_cast<int64_t>((size - 2) / 2));
    if (document.encoding() == shell::DocumentEncoding::EightBit && document.isOpen())
        fuzz::require(length == static_cast<int64_t>(size));
    for (int64_t i = 0; i < length; ++i) {
        char16_t c = 0;
        fuzz::require(document.charAt(i, c) && c != 0);
    }
    for (int64_t at = 0; at < length;) {
        const shell::Portion portion = shell::collectPortion(document, at, length, kRules);
        fuzz::require(!portion.readFailed && portion.next > at && portion.next <= length);
        fuzz::require(portion.text.size() <= static_cast<std::size_t>(shell::kPortionChars));
        at = portion.next;
    }

    const int64_t documentSize = size > 0 ? data[0] * 97 : 0;
    const shell::DocumentMarks marks(bytes, documentSize);
    const auto& positions = marks.positions();
    fuzz::require(!positions.empty() && positions.front() == 1);
    fuzz::require(positions.size() <= shell::DocumentMarks::kMostMarks);
    for (std::size_t i = 1; i < positions.size(); ++i)
        fuzz::require(positions[i] > positions[i - 1] && positions[i] <= documentSize);
    fuzz::require(shell::DocumentMarks(marks.text(), documentSize).positions() == positions);
    return 0;
}
