// Subtree text: document order through nested elements, blanks for text nodes without text,
// the buffer's growth by doubling (linear work however the text is split) and its reuse.

#include <gtest/gtest.h>

#include <string>

#include "player/documents/generic_document.h"

namespace {

XmlGenericElement* child(XmlGenericElement* parent, const char16_t* name) {
    auto* element = new XmlGenericElement(parent->getDocument(), parent, name);
    parent->addChild(element);
    return element;
}

void text(XmlChildListElement* element, const std::u16string& text) {
    ASSERT_EQ(1, element->addText(text.c_str(), 0, static_cast<int>(text.size())));
}

TEST(SubtreeText, GathersTextNodesInDocumentOrder) {
    GenericDocument document(u"a.xml");
    auto* root = new XmlGenericElement(&document, nullptr, u"r");
    document.setRoot(root);
    XmlGenericElement* div = child(root, u"div");
    text(div, u"Ala");
    div->addText(nullptr, 0, 0);
    XmlGenericElement* span = child(child(div, u"p"), u"span");
    text(span, u"ma");
    child(div, u"br");
    text(root, u" kota");
    XmlGenericElement* empty = child(root, u"empty");
    XmlGenericElement* blank = child(root, u"blank");
    blank->addText(u"  ", 0, 0);

    EXPECT_EQ(std::u16string(u"Ala ma kota "), getSubtreeText(&document, root));
    EXPECT_EQ(std::u16string(u"Ala ma"), div->getText()) << "stops at the element's end";
    EXPECT_EQ(std::u16string(u" "), getSubtreeText(&document, blank));
    EXPECT_EQ(std::u16string(u""), getSubtreeText(&document, empty));
}

TEST(SubtreeText, FitsTheTextAndIsEmptiedByTheNextCall) {
    GenericDocument document(u"a.xml");
    auto* root = new XmlGenericElement(&document, nullptr, u"r");
    document.setRoot(root);
    XmlGenericElement* empty = child(root, u"empty");
    XmlGenericElement* long_ = child(root, u"long");
    text(long_, std::u16string(12500, u'a'));
    text(long_, std::u16string(12500, u'b'));

    const char16_t* gathered = getSubtreeText(&document, long_);
    ASSERT_NE(nullptr, gathered);
    EXPECT_EQ(25000u, std::u16string(gathered).size());
    EXPECT_EQ(u'b', gathered[24999]);
    EXPECT_EQ(25000, document.getTextBufferSize()) << "sized to the text";
    EXPECT_EQ(std::u16string(u""), getSubtreeText(&document, empty));

    // A piece that ends exactly at the capacity still gets room for the terminator.
    GenericDocument exact(u"b.xml");
    auto* only = new XmlGenericElement(&exact, nullptr, u"r");
    exact.setRoot(only);
    text(only, std::u16string(10000, u'c'));
    EXPECT_EQ(10000u, std::u16string(getSubtreeText(&exact, only)).size());
    EXPECT_EQ(10000, exact.getTextBufferSize());
}

// A content document's body of 2.5 million characters in 1,000 paragraphs: gathering it writes
// each unit once, into one buffer of the text's size (growing in fixed steps moved about 300
// million units; doubling still moved up to twice the text and touched twice its memory).
TEST(SubtreeText, GatheringALongSubtreeWritesEachUnitOnce) {
    GenericDocument document(u"big.html");
    auto* root = new XmlGenericElement(&document, nullptr, u"body");
    document.setRoot(root);
    constexpr int kParagraphs = 1000;
    constexpr std::size_t kLength = 2500;
    for (int p = 0; p < kParagraphs; ++p)
        text(child(root, u"p"), std::u16string(kLength, static_cast<char16_t>(u'a' + p % 26)));

    const char16_t* gathered = getSubtreeText(&document, root);
    ASSERT_NE(nullptr, gathered);
    const std::u16string whole(gathered);
    ASSERT_EQ(kParagraphs * kLength, whole.size());
    EXPECT_EQ(u'a' + (kParagraphs - 1) % 26, whole.back());
    EXPECT_EQ(document.getTextUnitsWritten(), static_cast<int64_t>(whole.size()));
    EXPECT_EQ(document.getTextBufferSize(), static_cast<int32_t>(whole.size()));

    // Gathered again into the same buffer: each unit written once more.
    EXPECT_EQ(gathered, getSubtreeText(&document, root));
    EXPECT_EQ(document.getTextUnitsWritten(), static_cast<int64_t>(2 * whole.size()));

    // Gathered into a caller's string (the player keeps the book's text): the same text, each
    // unit written once, and the document's buffer left as it was.
    std::u16string kept = u"old";
    ASSERT_TRUE(gatherSubtreeText(&document, root, kept));
    EXPECT_EQ(whole, kept);
    EXPECT_EQ(document.getTextUnitsWritten(), static_cast<int64_t>(3 * whole.size()));
    EXPECT_EQ(whole, std::u16string(gathered));
    ASSERT_TRUE(gatherSubtreeText(&document, child(root, u"empty"), kept));
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(gatherSubtreeText(&document, nullptr, kept));
}

}  // namespace
