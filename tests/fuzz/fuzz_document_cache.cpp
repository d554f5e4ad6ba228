// Feeds arbitrary bytes to the document cache loader as the records after a header that matches
// its source (a first byte of 0xFF hands the header over too), and checks what must hold for
// any file: a failed load leaves an empty document; a loaded tree saves back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "player/documents/cache_file.h"
#include "player/documents/generic_document.h"
#include "tests/fuzz/cache_header.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

const char16_t kSource[] = u"\\b\\a.xml";

using fuzz::require;

// A temporary root holding the cached source.
struct FuzzRoot : fuzz::TempRoot {
    FuzzRoot() : TempRoot("document-cache") {
        std::filesystem::create_directories(folder() + "/b/VTemp");
        std::ofstream(folder() + "/b/a.xml") << "<r/>";
    }
};

std::string readHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static FuzzRoot root;
    static const std::string kHeader = fuzz::cacheHeader(kSource, DocumentKind::Generic);
    const std::string cachePath = root.folder() + "/b/VTemp/a.xml";
    const bool rawHeader = size > 0 && data[0] == 0xFF;
    const std::string input(reinterpret_cast<const char*>(data) + (rawHeader ? 1 : 0),
                            size - (rawHeader ? 1 : 0));
    const std::string file = rawHeader ? input : kHeader + input;
    std::ofstream(cachePath, std::ios::binary | std::ios::trunc) << file;

    GenericDocument document(kSource);
    if (!loadDocumentCache(&document, kSource)) {
        require(document.getRoot() == nullptr && !document.isComplete());
        return 0;
    }
    require(document.isComplete() && document.isFromCache());
    if (document.getRoot())
        (void)getSubtreeText(&document, document.getRoot());
    // What was read saves back byte for byte: nothing was half-trusted or invented.
    require(saveDocumentCache(&document, kSource) == 1);
    const std::string saved = readHost(cachePath);
    require(saved.size() <= file.size() && file.compare(0, saved.size(), saved) == 0);
    return 0;
}
