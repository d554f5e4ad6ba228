// Opening a SMIL document (cache or parse, then the time line) and deleting it.
// The parse is smil_parser.cpp's, the cache's framing document_cache.cpp's.

#include <new>

#include "ShellAssert"
#include "VStrings"
#include "player/documents/smil_document.h"
#include "player/documents/smil_parser.h"
#include "player/documents/smil_timeline.h"

namespace {

constexpr char kSource[] = "SmilManager";

}  // namespace

SmilDocument* openSmilDocument(const char16_t* folder, const char16_t* fileName,
                               FileEntries* textFiles, FileEntries* audioFiles) {
    if (!shellAssert(folder != nullptr && fileName != nullptr, kSource, __LINE__, "%s",
                     "Function 'openSmilDocument': parameter is NULL!"))
        return nullptr;
    char16_t path[kMaxDevicePath];
    if (!catDirFileNames(path, folder, fileName))
        return nullptr;
    auto* document = new (std::nothrow) SmilDocument(fileName);
    if (!shellAssert(document != nullptr, kSource, __LINE__, "Not enough memory to allocate: '%s'!",
                     "g_pDocument"))
        return nullptr;
    SmilOpenState state;
    state.documentPath = path;
    state.textFiles = textFiles;
    state.audioFiles = audioFiles;
    document->setOpenState(&state);
    const bool loaded = loadDocumentCache(document, path) != 0;
    document->setOpenState(nullptr);
    if (!loaded) {
        if (!parseSmilFile(document, state)) {
            dropDocumentCache();
            delete document;
            return nullptr;
        }
        (void)saveDocumentCache(document, path);
    }
    computeSmilTimeline(document);
    return document;
}

void deleteSmilDocument(SmilDocument* document) {
    delete document;
}
