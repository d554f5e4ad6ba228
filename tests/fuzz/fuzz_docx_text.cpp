// Feeds arbitrary bytes to the DOCX converter: as the body part's XML, or as a body part in an
// archive, or as the archive itself. What must hold: the text stops near its bound, and a
// conversion writes its converted text or nothing, never anything else.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/reading/docx_text.h"
#include "tests/fuzz/converter_fuzz_root.h"
#include "tests/shell/reading/zip_writer.h"

namespace {

using fuzz::require;

constexpr std::size_t kLimit = 2000;

}  // namespace

// First byte: 0 the body's XML, 1 a body in an archive, 2 the archive itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::ConverterRoot root("docx-text");
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode == 0) {
        std::u16string text;
        (void)shell::extractDocxText(bytes, text, kLimit);
        // A single call hands on at most the characters of its bytes.
        require(text.size() <= kLimit + bytes.size());
        return 0;
    }
    if (mode == 1) {
        root.writeDocument("a.docx", "");
        require(test::writeZip(root.host("a.docx"), {{"word/document.xml", bytes}}));
    } else {
        root.writeDocument("a.docx", bytes);
    }
    const int result = shell::convertDocxToText(fuzz::ConverterRoot::device("a.docx").c_str());
    require(mode != 1 || result == 1);
    root.requireOnlyConvertedText("a.docx", "%.txt", result);
    return 0;
}
