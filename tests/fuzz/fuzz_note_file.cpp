// Any bytes as a note in the notes folder: it loads (or is refused as too long) into the editor's
// document, the document holds exactly the decoded text, and writing it out and reading that
// back gives the same text with only a CR after a CR dropped.

#include <cstdint>
#include <string>

#include "shell/editor/editor_document.h"
#include "shell/editor/note_file.h"
#include "shell/editor/text_runs.h"
#include "tests/fuzz/language_fuzz_root.h"

namespace {

std::u16string withoutDoubledCr(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text)
        if (!(c == u'\r' && !out.empty() && out.back() == u'\r'))
            out.push_back(c);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static shell::EditorDocument doc;
    static const bool made = shell::initEditorDocument(doc, u"input.txt", u"\\FlashDisk\\") == 1;
    fuzz::require(made);
    fuzz::writeInputFile(data, size);

    std::u16string decoded;
    const bool fits =
        shell::decodeNoteBytes(std::string(reinterpret_cast<const char*>(data), size), decoded);
    const int loaded = shell::loadEditorDocument(doc);
    fuzz::require(loaded == (fits ? 1 : 0));
    const int32_t length = shell::documentLength(doc);
    fuzz::require(length == static_cast<int32_t>(decoded.size()));
    fuzz::require(length <= shell::kNoteCapacity);
    fuzz::require(doc.cursorLine == 0 && doc.cursorColumn == 0);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    fuzz::require(shell::copyRun(doc, 0, length, text.data()));
    fuzz::require(text == decoded);
    for (std::size_t i = 0; i < text.size(); ++i)
        fuzz::require(text[i] != 0 && (text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r')));

    std::u16string again;
    fuzz::require(shell::decodeNoteBytes(shell::encodeNoteBytes(doc, -1), again));
    fuzz::require(again == withoutDoubledCr(text));
    return 0;
}
