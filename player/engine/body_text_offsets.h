// Where each element of a text document's body begins in the body's text, counted as the
// document gathers that text (getXhtmlBodyText): text nodes in document order, a node without
// text as one blank. Text mode lands on an element through this.
#pragma once

#include <cstdint>
#include <unordered_map>

class XhtmlDocument;
class XmlNode;

namespace faroven {

class BodyTextOffsets {
public:
    // One walk over the body; an empty table for a null document or one without a body.
    void build(XhtmlDocument* document);
    void clear();
    // The element's first character, -1 when it is not inside the body.
    int32_t startOf(const XmlNode* element) const;
    XhtmlDocument* document() const { return m_document; }

private:
    std::unordered_map<const XmlNode*, uint32_t> m_starts;
    XhtmlDocument* m_document = nullptr;
};

}  // namespace faroven
