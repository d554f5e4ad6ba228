// Saving and loading a document's parse cache in the VTemp folder beside its source. A header
// ties the cache to the source's kind, size and write stamp, so an edited book is parsed again.

#include <ShellAssert>
#include <VStrings>

#include <string>

#include "platform/base/last_error.h"
#include "platform/storage/file_stamp.h"
#include "platform/storage/files.h"
#include "player/documents/cache_file.h"
#include "player/documents/xml_document.h"

namespace {

constexpr char kMagic[4] = {'F', 'V', 'D', 'C'};

struct SourceStamp {
    uint64_t size = 0;
    int64_t stamp = 0;
};

// The cache's path (a buffer of 2 * kMaxDevicePath units) and the source's stamp.
bool cacheOf(const char16_t* sourcePath, char16_t* cachePath, SourceStamp& source) {
    if (!sourcePath || !getVTempFilePath(cachePath, sourcePath) || !cachePath[0])
        return false;
    return platform::fileSizeAndStamp(sourcePath, source.size, source.stamp);
}

int writeHeader(DocumentKind kind, const SourceStamp& source) {
    return documentCacheFile().writeBytes(kMagic, sizeof kMagic) &&
           writeCacheInt32(kCacheVersion) && writeCacheInt32(static_cast<int32_t>(kind)) &&
           writeCacheInt64(static_cast<int64_t>(source.size)) && writeCacheInt64(source.stamp);
}

bool headerMatches(DocumentKind kind, const SourceStamp& source) {
    char magic[4];
    int32_t version = 0;
    int32_t cachedKind = 0;
    int64_t size = 0;
    int64_t stamp = 0;
    return documentCacheFile().readBytes(magic, sizeof magic) &&
           std::equal(magic, magic + 4, kMagic) && readCacheInt32(&version) &&
           version == kCacheVersion && readCacheInt32(&cachedKind) &&
           cachedKind == static_cast<int32_t>(kind) && readCacheInt64(&size) &&
           size == static_cast<int64_t>(source.size) && readCacheInt64(&stamp) &&
           stamp == source.stamp;
}

// Creates the cache's folder; one that exists already is fine, and a failure shows at the open.
void makeFolderOf(const char16_t* cachePath) {
    std::u16string folder(cachePath);
    const std::size_t cut = folder.find_last_of(u"\\/");
    if (cut == std::u16string::npos || cut == 0)
        return;
    folder.resize(cut);
    (void)platform::createDirectory(folder.c_str());
}

// The cache a load left open for the save after the parse: one look-up of its name (which
// for a missing cache means reading the VTemp folder's names) and one stamp of the source
// serve both. Documents open one at a time, so one is enough.
struct HeldCache {
    const XMLDocument* document = nullptr;  // the document loading; null: none held
    std::u16string source;
    char16_t path[2 * kMaxDevicePath] = {};
    SourceStamp stamp;
    bool created = false;  // the load made the file: it goes if no save fills it
};

HeldCache g_held;
bool g_fresh = false;  // setDocumentCacheFresh

// Closes a held cache; `drop`: one the load made goes too (its parse failed).
void releaseHeld(bool drop) {
    CacheFile& file = documentCacheFile();
    const bool made = g_held.document != nullptr && g_held.created && file.isOpen();
    file.reset();
    if (drop && made)
        (void)platform::deleteFile(g_held.path);
    g_held.document = nullptr;
}

// Opens sourcePath's cache for document's reading and the save to come, creating VTemp when
// missing.
bool holdCache(const XMLDocument* document, const char16_t* sourcePath) {
    releaseHeld(false);
    if (!cacheOf(sourcePath, g_held.path, g_held.stamp))
        return false;
    CacheFile& file = documentCacheFile();
    bool created = false;
    if (!file.openForUpdate(g_held.path, created)) {
        if (platform::lastError() != platform::kErrorPathNotFound) {
            // A cache that may not be written (read-only) is still read; a save would fail.
            if (!file.openForRead(g_held.path))
                return false;
            created = false;
        } else {
            makeFolderOf(g_held.path);
            if (!file.openForUpdate(g_held.path, created))
                return false;
        }
    }
    g_held.created = created;
    g_held.source = sourcePath;
    g_held.document = document;
    return true;
}

bool writeCacheOf(XMLDocument* document, const SourceStamp& source) {
    return writeHeader(document->cacheKind(), source) && document->writeCache() &&
           documentCacheFile().flush();
}

}  // namespace

void setDocumentCacheFresh(bool fresh) {
    g_fresh = fresh;
}

int saveDocumentCache(XMLDocument* document, const char16_t* sourcePath) {
    if (!document || !sourcePath)
        return 0;
    CacheFile& file = documentCacheFile();
    if (g_held.document == document && g_held.source == sourcePath && file.isOpen()) {
        // The load's open file: written from its start and cut after the new records.
        const bool written =
            file.restartForWrite() && writeCacheOf(document, g_held.stamp) && file.endHere();
        file.reset();
        g_held.document = nullptr;
        if (!written)
            (void)platform::deleteFile(g_held.path);
        return written ? 1 : 0;
    }
    releaseHeld(false);
    char16_t cachePath[2 * kMaxDevicePath] = {};
    SourceStamp source;
    if (!cacheOf(sourcePath, cachePath, source))
        return 0;
    makeFolderOf(cachePath);
    if (!file.openForWrite(cachePath)) {
        file.reset();
        return 0;
    }
    const bool written = writeCacheOf(document, source);
    file.reset();
    if (!written)
        (void)platform::deleteFile(cachePath);
    return written ? 1 : 0;
}

int loadDocumentCache(XMLDocument* document, const char16_t* sourcePath) {
    if (!document)
        return 0;
    document->discardTree();
    if (!sourcePath || !holdCache(document, sourcePath))
        return 0;
    const bool read = !g_fresh && !g_held.created &&
                      headerMatches(document->cacheKind(), g_held.stamp) && document->readCache();
    if (!read) {
        document->discardTree();
        return 0;  // the file stays open for the save after the parse
    }
    releaseHeld(false);
    document->setComplete(1);
    document->setFromCache(1);
    return 1;
}

void dropDocumentCache() {
    releaseHeld(true);
}

int loadOrParseDocument(XMLDocument* document, const char16_t* sourcePath,
                        void (*parse)(XMLDocument* document, const char16_t* sourcePath)) {
    if (!document || !parse)
        return 0;
    if (loadDocumentCache(document, sourcePath))
        return 1;
    parse(document, sourcePath);
    if (!document->isComplete()) {
        dropDocumentCache();
        return 0;
    }
    (void)saveDocumentCache(document, sourcePath);
    return 1;
}
