// The body's elements and where their text begins, in one walk in document order.
#include "player/engine/body_text_offsets.h"

#include <algorithm>

#include "VStrings"
#include "player/documents/subtree_walk.h"
#include "player/documents/xhtml_document.h"

namespace faroven {

void BodyTextOffsets::clear() {
    m_starts.clear();
    m_document = nullptr;
}

void BodyTextOffsets::build(XhtmlDocument* document) {
    clear();
    m_document = document;
    XhtmlBodyElement* body = document ? document->body() : nullptr;
    if (!body)
        return;
    uint64_t offset = 0;
    m_starts.emplace(body, 0);
    for (XmlNode* node = body->getFirstChild(); node; node = nextInSubtree(node, body)) {
        if (node->getType() == kXmlTextNodeType) {
            const char16_t* text = node->getText();
            offset += text ? lengthTcs(text) : 1;
        } else {
            m_starts.emplace(node, static_cast<uint32_t>(std::min<uint64_t>(offset, INT32_MAX)));
        }
    }
}

int32_t BodyTextOffsets::startOf(const XmlNode* element) const {
    const auto found = m_starts.find(element);
    return found == m_starts.end() ? -1 : static_cast<int32_t>(found->second);
}

}  // namespace faroven
