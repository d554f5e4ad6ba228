// Feeds arbitrary bytes to the XHTML and NCC documents: as a file to parse (an NCC or a text
// document), or as NCC cache records after a header that matches the source. What must hold: a
// document that opens reopens from its cache with the same body text, counters and items; the
// item chain walks the same both ways; a cache that does not load leaves an empty document.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UlmetBinding.h"
#include "platform/storage/files.h"
#include "player/documents/cache_file.h"
#include "player/documents/xhtml_document.h"
#include "tests/fuzz/cache_header.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

const char16_t kFolder[] = u"\\b";
const char16_t kNcc[] = u"ncc.html";
const char16_t kNccPath[] = u"\\b\\ncc.html";

using fuzz::require;

// A temporary root, and the common services linked in, bound as the library binds them.
struct FuzzRoot : fuzz::TempRoot {
    FuzzRoot() : TempRoot("xhtml-document") {
        std::filesystem::create_directories(folder() + "/b/VTemp");
#define FUZZ_BIND(name) g_ulmet.name = &::name;
        ULMET_BOUND_EXPORTS(FUZZ_BIND)
#undef FUZZ_BIND
    }
};

// What a reopen must give again.
std::u16string describe(XhtmlDocument* document, bool ncc) {
    std::u16string out;
    if (const char16_t* text = getXhtmlBodyText(document))
        out += text;
    if (!ncc)
        return out;
    auto* nccDocument = static_cast<NccDocument*>(document);
    out += u'|';
    for (int32_t value : {getNccTotalTime(nccDocument), getNccHeadingDepth(nccDocument),
                          getNccHeadingCount(nccDocument), getNccPageCount(nccDocument),
                          nccDocument->smilFilesCount()})
        out += std::u16string(1, static_cast<char16_t>(value & 0xFFFF)) + u',';
    int forward = 0;
    XhtmlTextElement* last = nullptr;
    for (XhtmlTextElement* item = getFirstNccItem(nccDocument); item; item = getNextNccItem(item)) {
        ++forward;
        last = item;
        out += static_cast<char16_t>(item->nccItemKind() * 16 + getNccHeadingLevel(item));
        out += static_cast<char16_t>(getNccItemNumber(item));
        if (const char16_t* fragment = getNccItemFragment(item))
            out += fragment;
        out += u';';
    }
    require(last == getLastNccItem(nccDocument));
    int backward = 0;
    for (XhtmlTextElement* item = last; item; item = getPrevNccItem(item))
        ++backward;
    require(forward == backward);
    require(getNccHeadingCount(nccDocument) + getNccPageCount(nccDocument) == forward);
    return out;
}

XhtmlDocument* open(bool ncc, FileEntries* smilFiles) {
    return ncc ? static_cast<XhtmlDocument*>(openNccDocument(kFolder, kNcc, smilFiles))
               : openXhtmlDocument(kFolder, kNcc);
}

}  // namespace

// First byte: 0 a text document, 1 an NCC, 2 NCC cache records; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static FuzzRoot root;
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string source = root.folder() + "/b/ncc.html";
    const std::string cache = root.folder() + "/b/VTemp/ncc.html";
    std::error_code ignored;
    std::filesystem::remove(cache, ignored);

    if (mode == 2) {
        std::ofstream(source, std::ios::binary | std::ios::trunc) << "<html/>";
        std::ofstream(cache, std::ios::binary | std::ios::trunc)
            << fuzz::cacheHeader(kNccPath, DocumentKind::Ncc) + input;
        NccDocument document(kNcc);
        if (!loadDocumentCache(&document, kNccPath)) {
            require(document.getRoot() == nullptr && !document.isComplete());
            return 0;
        }
        FileEntries smilFiles{};
        document.indexNccItems(&smilFiles);
        (void)describe(&document, true);
        document.discardTree();
        ul_freeFileEntries(&smilFiles);
        return 0;
    }

    std::ofstream(source, std::ios::binary | std::ios::trunc) << input;
    const bool ncc = mode == 1;
    FileEntries smilFiles{};
    XhtmlDocument* parsed = open(ncc, &smilFiles);
    if (!parsed) {
        require(!std::filesystem::exists(cache));
        ul_freeFileEntries(&smilFiles);
        return 0;
    }
    require(!parsed->isFromCache());
    const std::u16string first = describe(parsed, ncc);
    deleteNccDocument(parsed);
    ul_freeFileEntries(&smilFiles);
    ul_resetFileEntries(&smilFiles);

    // A cache too large for a string record is not written; otherwise it must load as parsed.
    XhtmlDocument* reopened = open(ncc, &smilFiles);
    require(reopened != nullptr);
    if (reopened->isFromCache())
        require(describe(reopened, ncc) == first);
    deleteNccDocument(reopened);
    ul_freeFileEntries(&smilFiles);
    return 0;
}
