// The document base every book document derives from: its tree, its id list, its subtree text
// buffer, the SMIL arena's blocks, and the opening and saving of its parse cache.
// Node classes are in xml_managing.h; the cache file's buffer and field encoders in cache_file.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/documents/xml_managing.h"

// Deepest nesting of elements a document takes: a deeper start tag is refused with its subtree,
// a deeper cache record fails the load. Keeps crafted files from exhausting the stack.
constexpr int kMaxDocumentDepth = 256;

// What a parse cache was written for (its header's kind word).
enum class DocumentKind : int32_t { Generic = 0, Smil = 1, Xhtml = 2, Ncc = 3 };

// One entry of a document's id list. Held (and deleted) by the element that registered it.
struct DocID {
    char16_t* ptcsID = nullptr;         // owned; null for an entry made from an all-blank id
    XmlElementBase* element = nullptr;  // not owned
    DocID* next = nullptr;
    DocID* previous = nullptr;  // lets an element's destructor unlink its entry at once
    bool linked = false;        // in its document's list
    ~DocID();                   // frees ptcsID
};

class XMLDocument {
public:
    static constexpr int kArenaBlocks = 100;
    static constexpr uint32_t kArenaBlockBytes = 100000;

    // name: the file name the document was opened under; the caller's, kept alive by it.
    explicit XMLDocument(const char16_t* name);
    // Deletes the root (and the tree), the text buffer and the arena blocks.
    virtual ~XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    virtual const char16_t* getName() const = 0;  // 1: the kind word ("smil", "xhtml", ...)
    virtual int writeCache() = 0;                 // 2: the root record and the header fields
    // 3: a null element as int32 0, else int32 getType then its writeToCache.
    virtual int writeElement(XmlNode* element);
    virtual int readCache() = 0;  // 4: the root record and the header fields
    // 5: reads a type code and builds that class under parent with its readFromCache; a code
    // 0 gives 1 with a null element; an unknown code 0.
    virtual int readElement(XmlNode** element, XmlElementBase* parent) = 0;
    // The kind written into the cache header; a cache of another kind does not load.
    virtual DocumentKind cacheKind() const = 0;

    // readElement guarded by depth: every reader of child records goes through this, so a
    // record nested deeper than kMaxDocumentDepth fails the load. readElement hands its element
    // out unlinked; when the read fails it is deleted here at once (with `delete`: a class kept
    // in the arena gives itself an operator delete that leaves the memory to the arena).
    int readElementRecord(XmlNode** element, XmlElementBase* parent);

    // Drops the tree, the ids, the arena's use, and the header fields (clearHeaderFields), and
    // makes the document as constructed: a failed cache load leaves nothing for the parse.
    void discardTree();

    const char16_t* getDocumentName() const { return m_name; }
    int isComplete() const { return m_complete; }
    void setComplete(int complete) { m_complete = complete; }
    int isValid() const { return m_valid; }
    void setValid(int valid) { m_valid = valid; }
    XmlElementBase* getRoot() const { return m_root; }
    void setRoot(XmlElementBase* root) { m_root = root; }  // takes ownership
    XMLDocument* getNextDocument() const { return m_nextDocument; }
    void setNextDocument(XMLDocument* next) { m_nextDocument = next; }
    int32_t getTextBufferSize() const { return m_textBufSize; }  // units, terminator not counted
    // Units written into the text buffer by subtree gatherings, over the document's life.
    int64_t getTextUnitsWritten() const { return m_textUnitsWritten; }
    int isFromCache() const { return m_fromCache; }  // the last open read the cache
    // Room for `units` units of a text node read from the cache, in the document's text blocks:
    // a content document holds thousands of text nodes, and one allocation each cost more than
    // reading them. Held until the tree goes (discardTree, the destructor); null without memory.
    char16_t* allocateBlockText(uint32_t units);
    void setFromCache(int fromCache) { m_fromCache = fromCache; }

    // The arena's blocks for the SMIL parse: block i (null when not allocated), the current
    // block and the bytes used in it.
    char*& arenaBlock(int i) { return m_arena[static_cast<std::size_t>(i)]; }
    int& arenaCurrentBlock() { return m_currentBlock; }
    uint32_t& arenaBlockUsed() { return m_blockUsed; }

protected:
    // Clears the kind's header fields before a parse follows a failed load.
    virtual void clearHeaderFields() {}

private:
    friend int addDocumentId(XMLDocument*, DocID**, const char16_t*, int, XmlElementBase*);
    friend int removeDocumentId(XMLDocument*, XmlElementBase*);
    friend void deleteDocumentId(XMLDocument*, DocID*);
    friend DocID* findDocumentId(XMLDocument*, const char16_t*);
    friend const char16_t* getSubtreeText(XMLDocument*, XmlNode*);
    friend bool gatherSubtreeText(XMLDocument*, XmlNode*, std::u16string&);
    void unlinkId(DocID* entry);

    const char16_t* m_name;
    int m_complete = 0;
    int m_valid = 1;
    XmlElementBase* m_root = nullptr;  // owned
    DocID* m_firstId = nullptr;
    DocID* m_lastId = nullptr;
    char16_t* m_textBuf = nullptr;  // owned: the last subtree text
    int32_t m_textBufSize = 0;      // capacity in units, terminator not counted
    int32_t m_textLength = 0;
    int64_t m_textUnitsWritten = 0;
    XMLDocument* m_nextDocument = nullptr;  // the player's chain, not owned
    std::array<char*, kArenaBlocks> m_arena{};
    int m_currentBlock = 0;
    uint32_t m_blockUsed = 0;
    int m_readDepth = 0;  // element records being read, for readElementRecord
    std::vector<std::unique_ptr<char16_t[]>> m_textBlocks;  // allocateBlockText's; last in use
    std::size_t m_textBlockRoom = 0;                        // units of the last block
    std::size_t m_textBlockUsed = 0;
    int m_fromCache = 0;
};

// ---- Ids. Results 1/0; every allocation through shellAssert.

// Registers id for element. *entry = null first; an empty id gives 1 and adds nothing. With
// trim (the parsers) blanks around the id are skipped and an all-blank id gives an unlinked
// entry with a null ptcsID; without trim (the cache readers) the entry takes over id itself,
// which must then be a new[] string. Duplicates are allowed.
int addDocumentId(XMLDocument* document, DocID** entry, const char16_t* id, int trim,
                  XmlElementBase* element);
// Unlinks, without deleting, the first entry of element; 0 when it has none.
int removeDocumentId(XMLDocument* document, XmlElementBase* element);
// Unlinks entry when linked and deletes it: what an element's destructor does with its entry.
void deleteDocumentId(XMLDocument* document, DocID* entry);
// The first entry whose id equals id trimmed of blanks (case counts); null for none.
DocID* findDocumentId(XMLDocument* document, const char16_t* id);

// ---- Text and state

// The text of element's subtree in document order (a text node without text reads as one
// blank), in the document's buffer until the next call; null without memory.
const char16_t* getSubtreeText(XMLDocument* document, XmlNode* element);
// The same text gathered straight into out, for a caller that keeps it: a book's content is then
// held once, not also in the document's buffer. False (out empty) without memory.
bool gatherSubtreeText(XMLDocument* document, XmlNode* element, std::u16string& out);
int isDocumentComplete(const XMLDocument* document);

// ---- Parse cache, in the VTemp folder beside the source (getVTempFilePath)

// Writes the header (kind, the source's size and write stamp) and the document's records;
// creates VTemp. 1 when all was written; a failed save leaves no file. After a load of the same
// source that found no usable cache, it writes into the file that load opened, with the stamp
// it took.
int saveDocumentCache(XMLDocument* document, const char16_t* sourcePath);
// Reads a cache whose header matches the source as it is now. 1 (and complete) when every
// record read; otherwise 0 with the document emptied (discardTree), and the cache file (created
// empty when missing, with VTemp) held open for the save after the parse: one look-up of the
// cache's name and one stamp of the source serve both.
int loadDocumentCache(XMLDocument* document, const char16_t* sourcePath);
// After a load whose parse failed: the held cache file is closed, and deleted if the load made it.
void dropDocumentCache();
// Fresh: loads read no cache (each open parses and writes a new one), as after deleting them.
void setDocumentCacheFresh(bool fresh);
// What every open does: the cache when it loads, else parse(document, sourcePath) and, when that
// left the document complete, a new cache (whose failure does not matter). 1 when complete.
int loadOrParseDocument(XMLDocument* document, const char16_t* sourcePath,
                        void (*parse)(XMLDocument* document, const char16_t* sourcePath));
