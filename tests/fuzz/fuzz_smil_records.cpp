// Feeds arbitrary bytes to the SMIL document's cache reader as its records (no file header),
// and checks what must hold for any input: a failed read leaves no tree; a tree that was read
// writes records that read back to the same records again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "player/documents/cache_file.h"
#include "player/documents/smil_document.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

const char16_t kRecords[] = u"\\r.bin";

using fuzz::require;

std::string readHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool readRecords(SmilDocument& document) {
    CacheFile& file = documentCacheFile();
    const bool read = file.openForRead(kRecords) && document.readCache();
    file.reset();
    if (!read)
        document.discardTree();
    return read;
}

std::string writeRecords(SmilDocument& document, const std::string& hostPath) {
    CacheFile& file = documentCacheFile();
    require(file.openForWrite(kRecords) && document.writeCache() && file.flush());
    file.reset();
    return readHost(hostPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::TempRoot root("smil-records");
    const std::string hostPath = root.folder() + "/r.bin";
    std::ofstream(hostPath, std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    SmilDocument document(u"r.smil");
    if (!readRecords(document)) {
        require(document.getRoot() == nullptr && document.textCount() == 0);
        return 0;
    }
    // Reading normalises (trimmed sources, durations from clips); once normalised it is stable.
    const std::string first = writeRecords(document, hostPath);
    SmilDocument again(u"r.smil");
    require(readRecords(again));
    require(writeRecords(again, hostPath) == first);
    return 0;
}
