// The parse cache: the exact bytes of a small tree, a round trip, and every kind of cache that
// must not load (cut, stale, crafted, foreign, too deep), which leaves the document empty.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <VStrings>

#include "platform/storage/files.h"
#include "player/documents/cache_file.h"
#include "player/documents/generic_document.h"
#include "tests/player/documents/generic_tree.h"
#include "tests/support/temp_device_root.h"

namespace {

const char16_t kSource[] = u"\\FlashDisk\\Books\\g\\a.xml";
const std::string kSourceHost = "FlashDisk/Books/g/a.xml";
const std::string kCacheHost = "FlashDisk/Books/g/VTemp/a.xml";

// The records of <r><x>ab</x> <y id=" y1 "/>c</r> after the 28-byte header.
const char kTreeRecords[] =
    "0f270000040000000f270000010000000e270000020000006100620001000000780000000000"
    "0e270000000000000f2700000000000001000000790002000000790031000e270000010000006300"
    "01000000720000000000";

std::string hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

// The tree the parse makes of the sample file.
void buildSample(GenericDocument& document) {
    auto* root = new XmlGenericElement(&document, nullptr, u"r");
    document.setRoot(root);
    test::addGenericChild(root, u"x")->addText(u"ab", 0, 2);
    root->addText(u" ", 0, 0);
    test::addGenericChild(root, u"y", u" y1 ");
    root->addText(u"c", 0, 1);
}

// A readable form of a subtree: name#id(children) and "text" or ~ for no text.
std::string describe(XmlNode* node) {
    if (!node)
        return "-";
    if (node->getType() == kXmlTextNodeType)
        return node->getText() ? "\"" + utf16ToUtf8(node->getText()) + "\"" : "~";
    auto* element = static_cast<XmlGenericElement*>(node);
    std::string out = utf16ToUtf8(element->getName());
    if (element->getIdEntry() && element->getIdEntry()->ptcsID)
        out += "#" + utf16ToUtf8(element->getIdEntry()->ptcsID);
    out += "(";
    for (XmlNode* child = node->getFirstChild(); child; child = child->getNext())
        out += describe(child) + " ";
    return out + ")";
}

class DocumentCache : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.writeFile(kSourceHost, "<r><x>ab</x> <y id=\" y1 \"/>c</r>");
        GenericDocument document(kSource);
        buildSample(document);
        ASSERT_EQ(1, saveDocumentCache(&document, kSource));
        m_sample = describe(document.getRoot());
    }

    // Loads into a fresh document: 1 with the tree described, or 0 with nothing left.
    int load(std::string& tree) {
        GenericDocument document(kSource);
        const int loaded = loadDocumentCache(&document, kSource);
        tree = describe(document.getRoot());
        EXPECT_EQ(loaded, document.isComplete());
        EXPECT_EQ(loaded, document.isFromCache());
        if (!loaded) {
            EXPECT_EQ(nullptr, document.getRoot());
            EXPECT_EQ(nullptr, findDocumentId(&document, u"y1")) << "ids of a half-read tree";
        }
        return loaded;
    }

    void patch(std::size_t offset, const std::string& bytes) {
        std::string cache = m_root.readFile(kCacheHost);
        cache.replace(offset, bytes.size(), bytes);
        m_root.writeFile(kCacheHost, cache);
    }

    test::TempDeviceRoot m_root;
    std::string m_sample;
};

TEST_F(DocumentCache, WritesAHeaderThenTheRecordsOfEveryNode) {
    const std::string cache = m_root.readFile(kCacheHost);
    ASSERT_EQ(116u, cache.size());
    EXPECT_EQ("FVDC", cache.substr(0, 4));
    EXPECT_EQ(hex(std::string("\1\0\0\0\0\0\0\0", 8)), hex(cache.substr(4, 8)))
        << "version 1, kind 0 (generic)";
    EXPECT_EQ("2000000000000000", hex(cache.substr(12, 8))) << "the source's 32 bytes";
    EXPECT_EQ(kTreeRecords, hex(cache.substr(28)));

    std::string tree;
    ASSERT_EQ(1, load(tree));
    EXPECT_EQ(m_sample, tree);
    EXPECT_EQ("r(x(\"ab\" ) ~ y#y1() \"c\" )", tree);
}

// The load opens the cache for the save that may follow; one that may not be written is read.
TEST_F(DocumentCache, AReadOnlyCacheStillLoads) {
    const char16_t cache[] = u"\\FlashDisk\\Books\\g\\VTemp\\a.xml";
    ASSERT_TRUE(platform::setFileAttributes(cache, platform::kAttributeReadOnly));
    std::string tree;
    EXPECT_EQ(1, load(tree));
    EXPECT_EQ(m_sample, tree);
    ASSERT_TRUE(platform::setFileAttributes(cache, platform::kAttributeNormal));
}

TEST_F(DocumentCache, EveryCutFailsTheLoad) {
    const std::string whole = m_root.readFile(kCacheHost);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        m_root.writeFile(kCacheHost, whole.substr(0, size));
        std::string tree;
        EXPECT_EQ(0, load(tree)) << "cut at " << size;
    }
    m_root.writeFile(kCacheHost, whole + "trailing bytes are not looked at");
    std::string tree;
    EXPECT_EQ(1, load(tree));
}

TEST_F(DocumentCache, CraftedAndForeignCachesFailTheLoad) {
    const std::string big = std::string("\xff\xff\xff\x7f", 4);
    struct Row {
        const char* label;
        std::size_t offset;
        std::string bytes;
    } rows[] = {
        {"wrong magic", 0, "FVDX"},
        {"another version", 4, std::string("\2", 1)},
        {"another kind", 8, std::string("\1", 1)},
        {"another source size", 12, std::string("\x21", 1)},
        {"another write stamp", 20, std::string("\x01", 1)},
        {"root child count 0x7FFFFFFF", 32, big},
        {"text count 0x7FFFFFFF", 48, big},
        {"text count 51,201 units", 48, std::string("\x01\xc8\0\0", 4)},
        {"a child count one too many", 40, std::string("\2", 1)},
        {"an unknown type code", 44, std::string("\x0d\x27", 2)},
        {"a NUL unit inside a text", 54, std::string("\0\0", 2)},
        {"a text node as the root", 28, std::string("\x0e", 1)},
    };
    const std::string whole = m_root.readFile(kCacheHost);
    for (const Row& row : rows) {
        m_root.writeFile(kCacheHost, whole);
        patch(row.offset, row.bytes);
        std::string tree;
        EXPECT_EQ(0, load(tree)) << row.label;
    }
}

TEST_F(DocumentCache, AnEditedOrMissingSourceFailsTheLoad) {
    std::string tree;
    const auto host = std::filesystem::path(m_root.host(kSourceHost));
    std::filesystem::last_write_time(
        host, std::filesystem::last_write_time(host) + std::chrono::seconds(2));
    EXPECT_EQ(0, load(tree)) << "same size, another write time";

    m_root.writeFile(kSourceHost, "<r><x>ab</x> <y id=\" y1 \"/>cd</r>");
    GenericDocument document(kSource);
    buildSample(document);
    ASSERT_EQ(1, saveDocumentCache(&document, kSource));
    ASSERT_EQ(1, load(tree));
    m_root.writeFile(kSourceHost, "<r/>");
    EXPECT_EQ(0, load(tree)) << "another size";

    std::filesystem::remove(host);
    EXPECT_EQ(0, load(tree)) << "no source";
    EXPECT_EQ(0, saveDocumentCache(&document, kSource)) << "no source to stamp";
}

TEST_F(DocumentCache, RecordsNestedDeeperThanTheLimitFailTheLoad) {
    for (int depth : {kMaxDocumentDepth, kMaxDocumentDepth + 1}) {
        GenericDocument document(kSource);
        auto* element = new XmlGenericElement(&document, nullptr, u"d");
        document.setRoot(element);
        for (int level = 1; level < depth; ++level)
            element = test::addGenericChild(element, u"d");
        ASSERT_EQ(1, saveDocumentCache(&document, kSource));
        std::string tree;
        EXPECT_EQ(depth <= kMaxDocumentDepth ? 1 : 0, load(tree)) << depth << " levels";
    }
}

TEST_F(DocumentCache, AFailedSaveLeavesNoFile) {
    GenericDocument document(kSource);
    buildSample(document);
    static_cast<XmlGenericElement*>(document.getRoot())
        ->addText(std::u16string(kMaxCacheStringUnits + 1, u'a').c_str(), 0,
                  kMaxCacheStringUnits + 1);
    EXPECT_EQ(0, saveDocumentCache(&document, kSource));
    EXPECT_FALSE(m_root.exists(kCacheHost)) << "the old cache is gone too";

    std::filesystem::remove_all(m_root.host("FlashDisk/Books/g/VTemp"));
    m_root.writeFile("FlashDisk/Books/g/VTemp", "a file in place of the folder");
    GenericDocument other(kSource);
    buildSample(other);
    EXPECT_EQ(0, saveDocumentCache(&other, kSource));
    EXPECT_EQ("a file in place of the folder", m_root.readFile("FlashDisk/Books/g/VTemp"));
    std::string tree;
    EXPECT_EQ(0, load(tree)) << "a load creates nothing and finds nothing";
}

TEST_F(DocumentCache, AShortChildListKeepsTheChildrenReadBeforeIt) {
    patch(32, std::string("\5", 1));  // the root claims five children; four follow
    CacheFile& file = documentCacheFile();
    ASSERT_TRUE(file.openForRead(u"\\FlashDisk\\Books\\g\\VTemp\\a.xml"));
    char header[kCacheHeaderBytes];
    ASSERT_TRUE(file.readBytes(header, sizeof header));
    int32_t type = 0;
    ASSERT_EQ(1, readCacheInt32(&type));
    GenericDocument document(kSource);
    XmlGenericElement root(&document, nullptr);
    EXPECT_EQ(0, root.readFromCache());
    file.reset();
    EXPECT_EQ(4, root.getChildCount());
    EXPECT_EQ("(x(\"ab\" ) ~ y#y1() \"c\" )", describe(&root));
}

// Texts read back share the document's blocks: long ones spill into new blocks, each node keeps
// its own text, and a node given new text or a tree discarded frees only what it owns (ASan).
TEST_F(DocumentCache, LongTextsSpanningBlocksReadBackWhole) {
    GenericDocument written(kSource);
    auto* root = new XmlGenericElement(&written, nullptr, u"r");
    written.setRoot(root);
    std::u16string expected;
    for (int i = 0; i < 7; ++i) {
        const std::u16string text(kMaxCacheStringUnits - static_cast<uint32_t>(i),
                                  static_cast<char16_t>(u'a' + i));
        root->addText(text.c_str(), 0, static_cast<int>(text.size()));
        expected += text;
    }
    ASSERT_EQ(1, saveDocumentCache(&written, kSource));

    GenericDocument document(kSource);
    ASSERT_EQ(1, loadDocumentCache(&document, kSource));
    std::u16string read;
    ASSERT_TRUE(gatherSubtreeText(&document, document.getRoot(), read));
    EXPECT_TRUE(read == expected) << "the texts overlap or were cut";
    auto* first = static_cast<XmlTextNode*>(document.getRoot()->getFirstChild());
    char16_t* fresh = nullptr;
    ASSERT_EQ(1, copyTcs(&fresh, u"new"));
    first->adoptText(fresh);
    EXPECT_EQ("\"new\"", describe(first));
    document.discardTree();
    EXPECT_EQ(nullptr, document.getRoot());
}

TEST(CacheFields, StringsAreCountedUnitsLittleEndian) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk");
    CacheFile& file = documentCacheFile();
    ASSERT_TRUE(file.openForWrite(u"\\FlashDisk\\f"));
    EXPECT_EQ(1, writeCacheString(u"ab\u0105"));
    EXPECT_EQ(1, writeCacheString(u""));
    EXPECT_EQ(1, writeCacheString(nullptr));
    EXPECT_EQ(1, writeCacheInt32(-2));
    EXPECT_EQ(0, writeCacheString(std::u16string(kMaxCacheStringUnits + 1, u'x').c_str()));
    EXPECT_EQ(1, writeCacheString(std::u16string(kMaxCacheStringUnits, u'x').c_str()));
    ASSERT_TRUE(file.flush());
    file.reset();
    const std::string bytes = root.readFile("FlashDisk/f");
    EXPECT_EQ(
        "03000000610062000501"
        "00000000"
        "00000000"
        "feffffff",
        hex(bytes.substr(0, 22)));

    ASSERT_TRUE(file.openForRead(u"\\FlashDisk\\f"));
    char16_t* text = reinterpret_cast<char16_t*>(1);
    ASSERT_EQ(1, readCacheString(&text));
    EXPECT_EQ(std::u16string(u"ab\u0105"), text);
    delete[] text;
    for (int empty = 0; empty < 2; ++empty) {
        ASSERT_EQ(1, readCacheString(&text));
        EXPECT_EQ(nullptr, text) << "an empty or null string reads back as null";
    }
    int32_t value = 0;
    ASSERT_EQ(1, readCacheInt32(&value));
    EXPECT_EQ(-2, value);
    ASSERT_EQ(1, readCacheString(&text)) << "the longest string crosses the buffer";
    EXPECT_EQ(kMaxCacheStringUnits, std::u16string(text).size());
    delete[] text;
    EXPECT_EQ(0, readCacheInt32(&value));
    EXPECT_EQ(0, value);
    file.reset();
}

}  // namespace
