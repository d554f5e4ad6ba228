// XHTML text documents and the NCC document of a DAISY 2.02 book: opening (cache or parse), the
// NCC's counters and navigable item chain, and the accessors the DAISY player uses.
// The element classes are xhtml_elements.h's; the parse and its handlers xhtml_parse.cpp's.
#pragma once

#include <cstdint>
#include <string>

#include "Ulmet.h"
#include "player/documents/xhtml_elements.h"

class XhtmlDocument : public XMLDocument {
public:
    using XMLDocument::XMLDocument;

    const char16_t* getName() const override { return u"xhtml"; }
    int writeCache() override;  // the root record
    // The root record; a cache whose root is not an html element (none included) fails.
    int readCache() override;
    // Codes 0 (none), 1-13, 9998 and 9999; any other code fails.
    int readElement(XmlNode** element, XmlElementBase* parent) override;
    DocumentKind cacheKind() const override { return DocumentKind::Xhtml; }

    XhtmlHtmlElement* html() const;  // the root, or null
    XhtmlBodyElement* body() const;  // the root's body, or null
};

class NccDocument : public XhtmlDocument {
public:
    using XhtmlDocument::XhtmlDocument;

    const char16_t* getName() const override { return u"ncc"; }
    // The root record, then totalTime, pageFront, pageNormal, pageSpecial.
    int writeCache() override;
    int readCache() override;
    DocumentKind cacheKind() const override { return DocumentKind::Ncc; }

    // The metas' values (set while parsing, kept in the cache).
    int32_t totalTime() const { return m_totalTime; }
    void setTotalTime(int32_t ms) { m_totalTime = ms; }
    int32_t pageFront() const { return m_pageFront; }
    void setPageFront(int32_t count) { m_pageFront = count; }
    int32_t pageNormal() const { return m_pageNormal; }
    void setPageNormal(int32_t count) { m_pageNormal = count; }
    int32_t pageSpecial() const { return m_pageSpecial; }
    void setPageSpecial(int32_t count) { m_pageSpecial = count; }

    // Computed from the tree at every opening (indexNccItems).
    int32_t headingDepth() const { return m_headingDepth; }
    int32_t headingCount() const { return m_headingCount; }
    int32_t pageCount() const { return m_pageCount; }
    int32_t smilFilesCount() const { return m_smilFilesCount; }
    XhtmlTextElement* firstNavigableItem() const { return m_firstNavigable; }
    XhtmlTextElement* lastNavigableItem() const { return m_lastNavigable; }

    // Walks the body's item chain: each item whose anchor names a .smil file gets the list's
    // stored name, and headings and page spans their kind and running number.
    void indexNccItems(FileEntries* smilFiles);

protected:
    void clearHeaderFields() override;

private:
    int32_t m_totalTime = 0;
    int32_t m_pageFront = 0;
    int32_t m_pageNormal = 0;
    int32_t m_pageSpecial = 0;
    int32_t m_headingDepth = 0;
    int32_t m_headingCount = 0;
    int32_t m_pageCount = 0;
    int32_t m_smilFilesCount = 0;
    XhtmlTextElement* m_firstNavigable = nullptr;
    XhtmlTextElement* m_lastNavigable = nullptr;
};

// ---- Opening. folder and name join into the path (capacity-checked); name becomes the
// ---- document's name without a copy, so the caller keeps it alive. Null when the file is missing,
// ---- does not parse, or gives no html root with a body (the reasons logged); no cache then.

XhtmlDocument* openXhtmlDocument(const char16_t* folder, const char16_t* name);
// smilFiles receives the SMIL file names (one stored copy per name in any case); it must outlive
// the document, whose anchors point at its names.
NccDocument* openNccDocument(const char16_t* folder, const char16_t* name, FileEntries* smilFiles);
void deleteNccDocument(XhtmlDocument* document);  // either kind; null is ignored

// ---- Any XHTML document (null answers null)

const char16_t* getDocumentName(const XhtmlDocument* document);
XhtmlDocument* getNextDocument(const XhtmlDocument* document);
void setNextDocument(XhtmlDocument* document, XhtmlDocument* next);
XmlElementBase* getXhtmlElementById(XhtmlDocument* document, const char16_t* id);
// The subtree text of the body; null without a body.
const char16_t* getXhtmlBodyText(XhtmlDocument* document);
// The body's text into out (empty without a body); false without memory.
bool gatherXhtmlBodyText(XhtmlDocument* document, std::u16string& out);

// ---- NCC document

int32_t getNccTotalTime(const NccDocument* document);
int32_t getNccHeadingDepth(const NccDocument* document);
int32_t getNccHeadingCount(const NccDocument* document);
int32_t getNccPageCount(const NccDocument* document);
int hasNccSmilFiles(const NccDocument* document);
XhtmlTextElement* getFirstNccItem(const NccDocument* document);
XhtmlTextElement* getLastNccItem(const NccDocument* document);

// ---- NCC items (null answers 0 or null)

XhtmlTextElement* getPrevNccItem(const XhtmlTextElement* item);  // the previous navigable one
XhtmlTextElement* getNextNccItem(const XhtmlTextElement* item);
int isNccHeading(const XhtmlTextElement* item);
// A heading whose level is at most level (any level for 0).
int isNccHeadingUpToLevel(const XhtmlTextElement* item, int level);
int isNccPage(const XhtmlTextElement* item);
int getNccHeadingLevel(const XhtmlTextElement* item);
int getNccItemNumber(const XhtmlTextElement* item);
const char16_t* getNccItemSmilFile(const XhtmlTextElement* item);
const char16_t* getNccItemFragment(const XhtmlTextElement* item);
void* getNccItemSmilTarget(const XhtmlTextElement* item);
void setNccItemSmilTarget(XhtmlTextElement* item, void* target);
