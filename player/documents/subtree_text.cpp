// The text of an element's subtree, gathered into the document's one growing buffer: text nodes
// in document order, a text node without text as one blank.

#include <algorithm>
#include <new>

#include <ShellAssert>
#include <VStrings>

#include "player/documents/xml_document.h"

namespace {

constexpr char kSource[] = "XMLDocument";
constexpr char kNoMemory[] = "Not enough memory to allocate: '%s'!";
constexpr int64_t kTextBufStep = 10000;  // the first buffer
constexpr int64_t kTextBufLimit = 0x7FFFFFFE;

const char16_t kBlank[] = u" ";

}  // namespace

const char16_t* getSubtreeText(XMLDocument* document, XmlNode* element) {
    if (!document || !element)
        return nullptr;
    document->m_textLength = 0;
    if (!document->m_textBuf) {
        document->m_textBuf = new (std::nothrow) char16_t[kTextBufStep + 1];
        if (!shellAssert(document->m_textBuf != nullptr, kSource, __LINE__, kNoMemory,
                         "this->ptcsTextBuf"))
            return nullptr;
        document->m_textBufSize = kTextBufStep;
    }
    document->m_textBuf[0] = u'\0';

    XmlNode* node = element->getFirstChild();
    while (node) {
        if (node->getType() == kXmlTextNodeType) {
            const char16_t* piece = node->getText();
            if (!piece)
                piece = kBlank;
            const int64_t length = static_cast<int64_t>(lengthTcs(piece));
            int64_t size = document->m_textBufSize;
            if (document->m_textLength + length >= size) {
                // Doubling keeps a long subtree's gathering linear: each unit moves at most
                // about once more on average, however many pieces the text comes in.
                const int64_t needed = document->m_textLength + length + 1;
                size = std::min(std::max(size * 2, needed), kTextBufLimit);
                auto* grown = document->m_textLength + length < size
                                  ? new (std::nothrow) char16_t[size + 1]
                                  : nullptr;
                if (!shellAssert(grown != nullptr, kSource, __LINE__, kNoMemory, "ptcsNewTextBuf"))
                    return nullptr;
                std::copy(document->m_textBuf, document->m_textBuf + document->m_textLength, grown);
                document->m_textBufMoves += document->m_textLength;
                delete[] document->m_textBuf;
                document->m_textBuf = grown;
                document->m_textBufSize = static_cast<int32_t>(size);
            }
            std::copy(piece, piece + length, document->m_textBuf + document->m_textLength);
            document->m_textLength += static_cast<int32_t>(length);
            document->m_textBuf[document->m_textLength] = u'\0';
        } else if (XmlNode* first = node->getFirstChild()) {
            node = first;
            continue;
        }
        // The next sibling, else that of the nearest ancestor below element.
        while (node) {
            if (XmlNode* next = node->getNext()) {
                node = next;
                break;
            }
            XmlNode* parent = node->getParent();
            node = parent == element ? nullptr : parent;
        }
    }
    return document->m_textBuf;
}
