// The document base: construction and teardown, element record framing with its depth guard,
// and discarding a half-read tree. Ids, subtree text and the cache's open and save are in
// document_ids.cpp, subtree_text.cpp and document_cache.cpp.

#include "player/documents/xml_document.h"

#include <algorithm>
#include <new>

#include "player/documents/cache_file.h"

DocID::~DocID() {
    delete[] ptcsID;
}

XMLDocument::XMLDocument(const char16_t* name) : m_name(name) {
    // A failed allocation leaves block 0 null; the arena's user allocates it when it needs it.
    m_arena[0] = new (std::nothrow) char[kArenaBlockBytes];
}

XMLDocument::~XMLDocument() {
    delete m_root;  // elements unlink and delete their own id entries
    m_root = nullptr;
    delete[] m_textBuf;
    for (char* block : m_arena)
        delete[] block;
}

char16_t* XMLDocument::allocateBlockText(uint32_t units) {
    constexpr std::size_t kBlockUnits = 128 * 1024;
    if (m_textBlocks.empty() || m_textBlockRoom - m_textBlockUsed < units) {
        // A text longer than a block gets a block of its own size.
        const std::size_t room = std::max<std::size_t>(kBlockUnits, units);
        std::unique_ptr<char16_t[]> block(new (std::nothrow) char16_t[room]);
        if (!block)
            return nullptr;
        m_textBlocks.push_back(std::move(block));
        m_textBlockRoom = room;
        m_textBlockUsed = 0;
    }
    char16_t* text = m_textBlocks.back().get() + m_textBlockUsed;
    m_textBlockUsed += units;
    return text;
}

int XMLDocument::writeElement(XmlNode* element) {
    if (!element)
        return writeCacheInt32(kXmlNoElement);
    return writeCacheInt32(element->getType()) && element->writeToCache() ? 1 : 0;
}

int XMLDocument::readElementRecord(XmlNode** element, XmlElementBase* parent) {
    *element = nullptr;
    if (m_readDepth >= kMaxDocumentDepth)
        return 0;
    ++m_readDepth;
    const int done = readElement(element, parent);
    --m_readDepth;
    if (!done) {
        // Never linked: a record that failed half-way goes at once, with what it had read.
        delete *element;
        *element = nullptr;
    }
    return done;
}

void XMLDocument::discardTree() {
    delete m_root;
    m_root = nullptr;
    m_textBlocks.clear();  // after the tree: its text nodes pointed into them
    m_textBlockRoom = m_textBlockUsed = 0;
    // Entries of elements outside the tree (none are expected) are forgotten, not freed.
    for (DocID* entry = m_firstId; entry;) {
        DocID* next = entry->next;
        entry->linked = false;
        entry->next = entry->previous = nullptr;
        entry = next;
    }
    m_firstId = m_lastId = nullptr;
    m_textLength = 0;
    if (m_textBuf)
        m_textBuf[0] = u'\0';
    m_currentBlock = 0;
    m_blockUsed = 0;
    m_complete = 0;
    m_valid = 1;
    m_fromCache = 0;
    m_readDepth = 0;
    clearHeaderFields();
}

int isDocumentComplete(const XMLDocument* document) {
    return document ? document->isComplete() : 0;
}
