// The text of an element's subtree, gathered into the document's one growing buffer: text nodes
// in document order, a text node without text as one blank.

#include <algorithm>
#include <new>
#include <string>

#include <ShellAssert>
#include <VStrings>

#include "player/documents/subtree_walk.h"
#include "player/documents/xml_document.h"

namespace {

constexpr char kSource[] = "XMLDocument";
constexpr char kNoMemory[] = "Not enough memory to allocate: '%s'!";
constexpr int64_t kTextBufStep = 10000;  // the first buffer
constexpr int64_t kTextBufLimit = 0x7FFFFFFE;

const char16_t kBlank[] = u" ";

// Calls visit(piece, length) for each text node below element, in document order.
template <typename Visit>
void forEachTextPiece(XmlNode* element, Visit visit) {
    for (XmlNode* node = element->getFirstChild(); node; node = nextInSubtree(node, element)) {
        if (node->getType() != kXmlTextNodeType)
            continue;
        const char16_t* piece = node->getText();
        if (!piece)
            piece = kBlank;
        visit(piece, static_cast<int64_t>(lengthTcs(piece)));
    }
}

// The subtree's length in units, or -1 when it passes the buffer limit (asserted).
int64_t measureSubtreeText(XmlNode* element) {
    int64_t total = 0;
    forEachTextPiece(element, [&](const char16_t*, int64_t length) { total += length; });
    if (!shellAssert(total < kTextBufLimit, kSource, __LINE__, kNoMemory, "ptcsNewTextBuf"))
        return -1;
    return total;
}

// Copies the subtree's text to `to`, which holds its measured length; the units written.
int64_t copySubtreeText(XmlNode* element, char16_t* to) {
    int64_t written = 0;
    forEachTextPiece(element, [&](const char16_t* piece, int64_t length) {
        std::copy(piece, piece + length, to + written);
        written += length;
    });
    return written;
}

}  // namespace

const char16_t* getSubtreeText(XMLDocument* document, XmlNode* element) {
    if (!document || !element)
        return nullptr;
    // The whole length first, so a long text (a book's content document) is gathered into one
    // buffer of its size: nothing gathered is ever moved, and no larger block is touched.
    const int64_t total = measureSubtreeText(element);
    if (total < 0)
        return nullptr;
    if (!document->m_textBuf || total > document->m_textBufSize) {
        // Doubling keeps repeated gatherings of growing subtrees from reallocating each time.
        const int64_t size = std::min(
            std::max({total, int64_t{2} * document->m_textBufSize, kTextBufStep}), kTextBufLimit);
        auto* grown = new (std::nothrow) char16_t[size + 1];
        const char* label = document->m_textBuf ? "ptcsNewTextBuf" : "this->ptcsTextBuf";
        if (!shellAssert(grown != nullptr, kSource, __LINE__, kNoMemory, label))
            return nullptr;
        delete[] document->m_textBuf;
        document->m_textBuf = grown;
        document->m_textBufSize = static_cast<int32_t>(size);
    }
    document->m_textLength = static_cast<int32_t>(copySubtreeText(element, document->m_textBuf));
    document->m_textBuf[document->m_textLength] = u'\0';
    document->m_textUnitsWritten += document->m_textLength;
    return document->m_textBuf;
}

bool gatherSubtreeText(XMLDocument* document, XmlNode* element, std::u16string& out) {
    out.clear();
    if (!document || !element)
        return false;
    const int64_t total = measureSubtreeText(element);
    if (total < 0)
        return false;
    try {
        // Reserved, then appended: a resize would first fill megabytes with zeros.
        out.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        shellAssert(false, kSource, __LINE__, kNoMemory, "ptcsNewTextBuf");
        return false;
    }
    forEachTextPiece(element, [&](const char16_t* piece, int64_t length) {
        out.append(piece, static_cast<std::size_t>(length));
    });
    document->m_textUnitsWritten += static_cast<int64_t>(out.size());
    return true;
}
