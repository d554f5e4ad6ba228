// The node classes every book document tree is built of: the two abstract bases, the element
// with an ordered child list, the text node (9998) and the generic element (9999).
// Documents, ids, subtree text and the cache's framing are in xml_document.h and cache_file.h.
#pragma once

#include <cstdint>

#include "Ulmet.h"

class XMLDocument;
class XmlElementBase;
struct DocID;

constexpr int32_t kXmlNoElement = 0;        // the cache's record tag for "no element"
constexpr int32_t kXmlTextNodeType = 9998;  // XmlTextNode
constexpr int32_t kXmlGenericType = 9999;   // XmlGenericElement

// The base of everything in a document tree. The virtual operations keep the device's slot
// order (0-10); the base answers null, or 0 for the setters.
class XmlNode {
public:
    // document: the owning document (not owned); parent: the enclosing element, null for the
    // root, never changed afterwards (appending a child does not set it).
    XmlNode(XMLDocument* document, XmlElementBase* parent)
        : m_document(document), m_parent(parent) {}
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    virtual ~XmlNode() = default;                               // 0
    virtual XmlNode* getFirstChild() const { return nullptr; }  // 1
    virtual XmlNode* getLastChild() const { return nullptr; }   // 2
    virtual const char16_t* getText() { return nullptr; }       // 3
    virtual int getType() const = 0;                            // 4: the class's type code
    virtual XmlNode* getPrevious() const { return nullptr; }    // 5
    virtual int setPrevious(XmlNode*) { return 0; }             // 6
    virtual XmlNode* getNext() const { return nullptr; }        // 7
    virtual int setNext(XmlNode*) { return 0; }                 // 8
    // 9/10: the class's cache record body, after the type code; through the document's
    // CacheFile (cache_file.h). 1 when the whole body was written or read.
    virtual int writeToCache() = 0;
    virtual int readFromCache() = 0;

    XMLDocument* getDocument() const { return m_document; }
    XmlElementBase* getParent() const { return m_parent; }

private:
    XMLDocument* m_document;
    XmlElementBase* m_parent;
};

// An element: adds slots 11-15. Children and text are refused unless a class accepts them.
class XmlElementBase : public XmlNode {
public:
    using XmlNode::XmlNode;

    // 11: takes the start tag's attributes; 0 makes the parser discard the element.
    virtual int setAttributes(const XMLAttributes* attributes) = 0;
    virtual int addChild(XmlElementBase*) { return 0; }  // 12
    virtual int checkAfterEndTag() { return 1; }         // 13
    // 14: text chars[start, start + length); 1 when taken.
    virtual int addText(const char16_t*, int, int) { return 0; }
    virtual const char16_t* getName() const = 0;  // 15: the element name
};

// An element whose children (elements and text nodes) form one ordered, owned list.
class XmlChildListElement : public XmlElementBase {
public:
    using XmlElementBase::XmlElementBase;
    // Deletes every child in list order, reading each child's next before deleting it.
    ~XmlChildListElement() override;

    XmlNode* getFirstChild() const override { return m_firstChild; }
    XmlNode* getLastChild() const override { return m_lastChild; }
    // The subtree's text gathered by the document (getSubtreeText): valid until its next call.
    const char16_t* getText() override;
    XmlNode* getPrevious() const override { return m_previous; }
    int setPrevious(XmlNode* node) override;
    XmlNode* getNext() const override { return m_next; }
    int setNext(XmlNode* node) override;
    // The child-list body: int32 childCount, then that many element records.
    int writeToCache() override;
    int readFromCache() override;
    int addChild(XmlElementBase* element) override;  // appends; 1
    // Appends a text node holding a copy of chars[start, start + length), or no text when
    // chars is null or length is below 1. 0 (reported through shellAssert) without memory.
    int addText(const char16_t* chars, int start, int length) override;

    int32_t getChildCount() const { return m_childCount; }

private:
    friend int appendXmlChild(XmlChildListElement* element, XmlNode* node);

    XmlNode* m_firstChild = nullptr;  // owned, with every child after it
    XmlNode* m_lastChild = nullptr;
    int32_t m_childCount = 0;       // children appended
    XmlNode* m_previous = nullptr;  // siblings in the parent's list, not owned
    XmlNode* m_next = nullptr;
};

// Links node at the end of element's child list and counts it; the node's parent is left as
// it was constructed. 1, or 0 for a null argument (reported through shellAssert).
int appendXmlChild(XmlChildListElement* element, XmlNode* node);

// A run of character data (type code 9998); a node without text stands for whitespace.
class XmlTextNode : public XmlNode {
public:
    // text: a new[] string whose ownership passes to the node, or null.
    XmlTextNode(XMLDocument* document, XmlElementBase* parent, char16_t* text = nullptr)
        : XmlNode(document, parent), m_text(text) {}
    ~XmlTextNode() override;

    const char16_t* getText() override { return m_text; }  // the text itself, may be null
    int getType() const override { return kXmlTextNodeType; }
    void adoptText(char16_t* text);  // replaces (and frees) the text; takes a new[] string
    XmlNode* getPrevious() const override { return m_previous; }
    int setPrevious(XmlNode* node) override;
    XmlNode* getNext() const override { return m_next; }
    int setNext(XmlNode* node) override;
    // Body: one string (a null text is written as count 0 and read back as null).
    int writeToCache() override;
    int readFromCache() override;

private:
    char16_t* m_text;               // owned (new[]) unless in the document's blocks; may be null
    bool m_textInBlock = false;     // m_text is the document's (read from its cache)
    XmlNode* m_previous = nullptr;  // siblings, not owned
    XmlNode* m_next = nullptr;
};

// An element the document's model does not know (type code 9999): any children and text,
// its name, and its trimmed "id" registered with the document; other attributes are ignored.
class XmlGenericElement : public XmlChildListElement {
public:
    // name: copied trimmed (copyTcs); null or blank keeps the shared empty name.
    XmlGenericElement(XMLDocument* document, XmlElementBase* parent,
                      const char16_t* name = nullptr);
    ~XmlGenericElement() override;  // frees the name unless shared, deletes its id entry

    int getType() const override { return kXmlGenericType; }
    // Registers the trimmed "id" (local name) when there is one; 0 only without memory.
    int setAttributes(const XMLAttributes* attributes) override;
    int checkAfterEndTag() override { return 1; }
    const char16_t* getName() const override { return m_name; }
    // Body: the child-list body, then string name, then string id (count 0 when none).
    int writeToCache() override;
    int readFromCache() override;

    const DocID* getIdEntry() const { return m_idEntry; }

private:
    const char16_t* m_name;      // owned (new[]) unless it is the shared empty name
    DocID* m_idEntry = nullptr;  // owned; linked into the document's id list
};

// The shared empty name that generic elements start with; never freed.
extern const char16_t kEmptyXmlName[];
