// The node classes' bodies: child lists and their appending, text nodes, generic elements and
// their cache record bodies. Field encoding and record framing are cache_file's and the document's.

#include "player/documents/xml_managing.h"

#include <algorithm>
#include <new>

#include <ShellAssert>
#include <VStrings>

#include "player/documents/cache_file.h"
#include "player/documents/xml_document.h"

namespace {
constexpr char kSource[] = "XMLManaging";
constexpr char kNoMemory[] = "Not enough memory to allocate: '%s'!";
}  // namespace

const char16_t kEmptyXmlName[] = u"";

// ---- Child lists

XmlChildListElement::~XmlChildListElement() {
    XmlNode* child = m_firstChild;
    while (child) {
        XmlNode* next = child->getNext();
        delete child;
        child = next;
    }
}

const char16_t* XmlChildListElement::getText() {
    return getSubtreeText(getDocument(), this);
}

int XmlChildListElement::setPrevious(XmlNode* node) {
    m_previous = node;
    return 1;
}

int XmlChildListElement::setNext(XmlNode* node) {
    m_next = node;
    return 1;
}

int appendXmlChild(XmlChildListElement* element, XmlNode* node) {
    if (!shellAssert(element && node, kSource, __LINE__, "Function '%s': parameter is NULL!",
                     "appendXmlChild"))
        return 0;
    if (!element->m_firstChild) {
        element->m_firstChild = node;
    } else {
        node->setPrevious(element->m_lastChild);
        element->m_lastChild->setNext(node);
    }
    element->m_lastChild = node;
    ++element->m_childCount;
    return 1;
}

int XmlChildListElement::addChild(XmlElementBase* element) {
    return appendXmlChild(this, element);
}

int XmlChildListElement::addText(const char16_t* chars, int start, int length) {
    auto* node = new (std::nothrow) XmlTextNode(getDocument(), this);
    if (!shellAssert(node != nullptr, kSource, __LINE__, kNoMemory, "pNewTextNode"))
        return 0;
    if (chars && length >= 1) {
        auto* text = new (std::nothrow) char16_t[static_cast<std::size_t>(length) + 1];
        if (!shellAssert(text != nullptr, kSource, __LINE__, kNoMemory, "ptcsText")) {
            delete node;
            return 0;
        }
        std::copy(chars + start, chars + start + length, text);
        text[length] = u'\0';
        node->adoptText(text);
    }
    return appendXmlChild(this, node);
}

int XmlChildListElement::writeToCache() {
    if (!writeCacheInt32(m_childCount))
        return 0;
    XmlNode* child = m_firstChild;
    for (int32_t i = 0; i < m_childCount; ++i) {
        if (!child || !getDocument()->writeElement(child))
            return 0;
        child = child->getNext();
    }
    return 1;
}

int XmlChildListElement::readFromCache() {
    int32_t count = 0;
    if (!readCacheInt32(&count) || count < 0)
        return 0;
    // Every record takes at least its 4-byte type code: a larger count cannot be honest.
    if (static_cast<uint64_t>(count) > documentCacheFile().bytesLeft() / 4)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        XmlNode* child = nullptr;
        if (!getDocument()->readElementRecord(&child, this) || !child)
            return 0;
        appendXmlChild(this, child);
    }
    return 1;
}

// ---- Text nodes

XmlTextNode::~XmlTextNode() {
    if (!m_textInBlock)
        delete[] m_text;
}

void XmlTextNode::adoptText(char16_t* text) {
    if (!m_textInBlock)
        delete[] m_text;
    m_text = text;
    m_textInBlock = false;
}

int XmlTextNode::setPrevious(XmlNode* node) {
    m_previous = node;
    return 1;
}

int XmlTextNode::setNext(XmlNode* node) {
    m_next = node;
    return 1;
}

int XmlTextNode::writeToCache() {
    return writeCacheString(m_text);
}

int XmlTextNode::readFromCache() {
    adoptText(nullptr);
    uint32_t count = 0;
    if (!readCacheStringCount(&count))
        return 0;
    if (count == 0)
        return 1;
    char16_t* text = getDocument()->allocateBlockText(count + 1);
    if (!shellAssert(text != nullptr, "XMLDocument", __LINE__,
                     "Not enough memory to allocate: '%s'!", "*pptcsField") ||
        !readCacheStringUnits(text, count))
        return 0;  // the block's room stays the document's until the tree goes
    m_text = text;
    m_textInBlock = true;
    return 1;
}

// ---- Generic elements

XmlGenericElement::XmlGenericElement(XMLDocument* document, XmlElementBase* parent,
                                     const char16_t* name)
    : XmlChildListElement(document, parent), m_name(kEmptyXmlName) {
    if (name) {
        char16_t* copy = nullptr;
        if (copyTcs(&copy, name) && copy)
            m_name = copy;
    }
}

XmlGenericElement::~XmlGenericElement() {
    if (m_name != kEmptyXmlName)
        delete[] m_name;
    deleteDocumentId(getDocument(), m_idEntry);
}

int XmlGenericElement::setAttributes(const XMLAttributes* attributes) {
    if (!attributes)
        return 1;
    for (int i = 0; i < attributes->count; ++i) {
        if (!attributes->localNames[i] || !equalsXMLNames(attributes->localNames[i], u"id"))
            continue;
        if (m_idEntry)  // a repeated id attribute: the first one counts
            continue;
        if (!addDocumentId(getDocument(), &m_idEntry, attributes->values[i], 1, this))
            return 0;
    }
    return 1;
}

int XmlGenericElement::writeToCache() {
    if (!XmlChildListElement::writeToCache() || !writeCacheString(m_name))
        return 0;
    return writeCacheString(m_idEntry ? m_idEntry->ptcsID : nullptr);
}

int XmlGenericElement::readFromCache() {
    if (!XmlChildListElement::readFromCache())
        return 0;
    char16_t* name = nullptr;
    if (!readCacheString(&name))
        return 0;
    if (name) {
        if (m_name != kEmptyXmlName)
            delete[] m_name;
        m_name = name;
    }
    char16_t* id = nullptr;
    if (!readCacheString(&id))
        return 0;
    if (id && !addDocumentId(getDocument(), &m_idEntry, id, 0, this)) {
        delete[] id;
        return 0;
    }
    return 1;
}
