// XHTML and NCC documents: their cache records and factory, opening from the cache or by parsing,
// the NCC item walk, and the document and item accessors.

#include "player/documents/xhtml_document.h"

#include <new>

#include <ShellAssert>
#include <VStrings>

#include "UlmetBinding.h"
#include "player/documents/cache_file.h"
#include "player/documents/xhtml_parse_state.h"

namespace {

constexpr char kSource[] = "XhtmlManager";
constexpr char kNoMemory[] = "Not enough memory to allocate: '%s'!";

// Loads the document's cache or parses the file; the document when complete, else null (and
// deleted). A parsed document's cache is written; whether that worked does not matter.
template <typename Document>
Document* openDocument(Document* document, const char16_t* folder, const char16_t* name) {
    char16_t path[2 * kMaxDevicePath] = {};
    if (!catDirFileNames(path, 2 * kMaxDevicePath, folder, name) || !g_ulmet.ul_parseXMLFile) {
        delete document;
        return nullptr;
    }
    if (!loadOrParseDocument(document, path, parseXhtmlFile)) {
        delete document;
        return nullptr;
    }
    return document;
}

}  // namespace

// ---- XhtmlDocument

int XhtmlDocument::writeCache() {
    return writeElement(getRoot());
}

int XhtmlDocument::readCache() {
    XmlNode* root = nullptr;
    if (!readElementRecord(&root, nullptr))
        return 0;
    // A root that is not html (none included) would give a document without a body: parse it.
    if (!root || root->getType() != kXhtmlHtml) {
        delete root;
        return 0;
    }
    setRoot(static_cast<XmlElementBase*>(root));
    return 1;
}

int XhtmlDocument::readElement(XmlNode** element, XmlElementBase* parent) {
    *element = nullptr;
    int32_t type = 0;
    if (!readCacheInt32(&type))
        return 0;
    XmlNode* node = nullptr;
    if (type == kXmlNoElement)
        return 1;
    if (type == kXmlTextNodeType)
        node = new (std::nothrow) XmlTextNode(this, parent);
    else if (type == kXmlGenericType)
        node = new (std::nothrow) XmlGenericElement(this, parent);
    else if (type >= kXhtmlHtml && type <= kXhtmlSpan)
        node = createXhtmlElement(type, this, parent);
    else
        return 0;
    if (!shellAssert(node != nullptr, kSource, __LINE__, kNoMemory, "pNewDocEl"))
        return 0;
    *element = node;
    return node->readFromCache();
}

XhtmlHtmlElement* XhtmlDocument::html() const {
    XmlElementBase* root = getRoot();
    return root && root->getType() == kXhtmlHtml ? static_cast<XhtmlHtmlElement*>(root) : nullptr;
}

XhtmlBodyElement* XhtmlDocument::body() const {
    XhtmlHtmlElement* root = html();
    return root ? root->body() : nullptr;
}

// ---- NccDocument

int NccDocument::writeCache() {
    return XhtmlDocument::writeCache() && writeCacheInt32(m_totalTime) &&
           writeCacheInt32(m_pageFront) && writeCacheInt32(m_pageNormal) &&
           writeCacheInt32(m_pageSpecial);
}

int NccDocument::readCache() {
    return XhtmlDocument::readCache() && readCacheInt32(&m_totalTime) &&
           readCacheInt32(&m_pageFront) && readCacheInt32(&m_pageNormal) &&
           readCacheInt32(&m_pageSpecial);
}

void NccDocument::clearHeaderFields() {
    m_totalTime = m_pageFront = m_pageNormal = m_pageSpecial = 0;
    m_headingDepth = m_headingCount = m_pageCount = m_smilFilesCount = 0;
    m_firstNavigable = m_lastNavigable = nullptr;
}

void NccDocument::indexNccItems(FileEntries* smilFiles) {
    m_headingDepth = m_headingCount = m_pageCount = m_smilFilesCount = 0;
    m_firstNavigable = m_lastNavigable = nullptr;
    XhtmlBodyElement* items = body();
    if (!items)
        return;
    int32_t headingNumber = 0;
    int32_t pageNumber = 0;
    for (XhtmlTextElement* item = items->firstNccItem(); item; item = item->nextNccItem()) {
        item->setNccItemKind(kNccNotItem);
        XhtmlAnchorElement* anchor = item->anchor();
        if (!anchor || !anchor->href() || !fileNameHasExtension(anchor->href(), u".smil"))
            continue;
        const char16_t* entry =
            g_ulmet.ul_addFileEntry ? g_ulmet.ul_addFileEntry(smilFiles, anchor->href()) : nullptr;
        anchor->setSmilFileEntry(entry);
        if (!entry)
            continue;
        ++m_smilFilesCount;
        if (item->getType() != kXhtmlSpan) {
            item->setNccItemKind(kNccHeading);
            item->setNccItemNumber(++headingNumber);
            ++m_headingCount;
            if (item->level() > m_headingDepth)
                m_headingDepth = item->level();
        } else if (item->classCode() >= kXhtmlClassPageFront &&
                   item->classCode() <= kXhtmlClassPageSpecial) {
            item->setNccItemKind(kNccPage);
            item->setNccItemNumber(++pageNumber);
            ++m_pageCount;
        } else {
            continue;
        }
        if (!m_firstNavigable)
            m_firstNavigable = item;
        m_lastNavigable = item;
    }
}

// ---- Opening

XhtmlDocument* openXhtmlDocument(const char16_t* folder, const char16_t* name) {
    auto* document = new (std::nothrow) XhtmlDocument(name);
    if (!shellAssert(document != nullptr, kSource, __LINE__, kNoMemory, "g_pDocument"))
        return nullptr;
    return openDocument(document, folder, name);
}

NccDocument* openNccDocument(const char16_t* folder, const char16_t* name, FileEntries* smilFiles) {
    auto* document = new (std::nothrow) NccDocument(name);
    if (!shellAssert(document != nullptr, kSource, __LINE__, kNoMemory, "g_pDocument"))
        return nullptr;
    document = openDocument(document, folder, name);
    if (document)
        document->indexNccItems(smilFiles);
    return document;
}

void deleteNccDocument(XhtmlDocument* document) {
    delete document;
}

// ---- Document accessors

const char16_t* getDocumentName(const XhtmlDocument* document) {
    return document ? document->getDocumentName() : nullptr;
}

XhtmlDocument* getNextDocument(const XhtmlDocument* document) {
    return document ? static_cast<XhtmlDocument*>(document->getNextDocument()) : nullptr;
}

void setNextDocument(XhtmlDocument* document, XhtmlDocument* next) {
    if (document)
        document->setNextDocument(next);
}

XmlElementBase* getXhtmlElementById(XhtmlDocument* document, const char16_t* id) {
    const DocID* entry = document && id ? findDocumentId(document, id) : nullptr;
    return entry ? entry->element : nullptr;
}

const char16_t* getXhtmlBodyText(XhtmlDocument* document) {
    XhtmlBodyElement* body = document ? document->body() : nullptr;
    return body ? getSubtreeText(document, body) : nullptr;
}

bool gatherXhtmlBodyText(XhtmlDocument* document, std::u16string& out) {
    XhtmlBodyElement* body = document ? document->body() : nullptr;
    if (!body) {
        out.clear();
        return true;
    }
    return gatherSubtreeText(document, body, out);
}

int32_t getNccTotalTime(const NccDocument* document) {
    return document ? document->totalTime() : 0;
}

int32_t getNccHeadingDepth(const NccDocument* document) {
    return document ? document->headingDepth() : 0;
}

int32_t getNccHeadingCount(const NccDocument* document) {
    return document ? document->headingCount() : 0;
}

int32_t getNccPageCount(const NccDocument* document) {
    return document ? document->pageCount() : 0;
}

int hasNccSmilFiles(const NccDocument* document) {
    return document && document->smilFilesCount() > 0 ? 1 : 0;
}

XhtmlTextElement* getFirstNccItem(const NccDocument* document) {
    return document ? document->firstNavigableItem() : nullptr;
}

XhtmlTextElement* getLastNccItem(const NccDocument* document) {
    return document ? document->lastNavigableItem() : nullptr;
}

// ---- NCC items

XhtmlTextElement* getPrevNccItem(const XhtmlTextElement* item) {
    for (XhtmlTextElement* at = item ? item->prevNccItem() : nullptr; at; at = at->prevNccItem()) {
        if (at->nccItemKind() != kNccNotItem)
            return at;
    }
    return nullptr;
}

XhtmlTextElement* getNextNccItem(const XhtmlTextElement* item) {
    for (XhtmlTextElement* at = item ? item->nextNccItem() : nullptr; at; at = at->nextNccItem()) {
        if (at->nccItemKind() != kNccNotItem)
            return at;
    }
    return nullptr;
}

int isNccHeading(const XhtmlTextElement* item) {
    return item && item->nccItemKind() == kNccHeading ? 1 : 0;
}

int isNccHeadingUpToLevel(const XhtmlTextElement* item, int level) {
    return isNccHeading(item) && (level == 0 || item->level() <= level) ? 1 : 0;
}

int isNccPage(const XhtmlTextElement* item) {
    return item && item->nccItemKind() == kNccPage ? 1 : 0;
}

int getNccHeadingLevel(const XhtmlTextElement* item) {
    return isNccHeading(item) ? item->level() : 0;
}

int getNccItemNumber(const XhtmlTextElement* item) {
    return item ? item->nccItemNumber() : 0;
}

const char16_t* getNccItemSmilFile(const XhtmlTextElement* item) {
    return item && item->anchor() ? item->anchor()->smilFileEntry() : nullptr;
}

const char16_t* getNccItemFragment(const XhtmlTextElement* item) {
    return item && item->anchor() ? item->anchor()->fragment() : nullptr;
}

void* getNccItemSmilTarget(const XhtmlTextElement* item) {
    return item ? item->smilTarget() : nullptr;
}

void setNccItemSmilTarget(XhtmlTextElement* item, void* target) {
    if (item)
        item->setSmilTarget(target);
}
