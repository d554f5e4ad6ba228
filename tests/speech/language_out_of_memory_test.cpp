// What the reader and the descriptor do when an allocation fails: the assertion names what could
// not be allocated and the call fails cleanly. The nothrow operator new[] is replaced here, so
// this binary stands apart from the other language tests.

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "VStrings"
#include "speech/language/language_descriptor.h"
#include "speech/language/text_file_reader.h"
#include "tests/speech/recorded_language_log.h"
#include "tests/support/temp_device_root.h"

namespace {

std::atomic<int> g_nothrowArraysLeft{-1};  // how many more may succeed; -1 for no limit

// Lets `count` further nothrow array allocations succeed and fails the rest, for one scope.
struct FailNothrowArrays {
    explicit FailNothrowArrays(int count) { g_nothrowArraysLeft = count; }
    ~FailNothrowArrays() { g_nothrowArraysLeft = -1; }
};

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    int left = g_nothrowArraysLeft.load();
    while (left >= 0 && !g_nothrowArraysLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        g_nothrowArraysLeft = 0;
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

const std::vector<std::string> assertionFor(const char* name) {
    return {std::string("Not enough memory to allocate: '") + name + "'!"};
}

TEST(LanguageOutOfMemory, ReaderFailsToOpen) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/a.txt", "8-bit text");
    const struct {
        int succeeding;
        const char* name;
    } cases[] = {{0, "pSlots"}, {1, "pRawBuffer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordedLanguageLog log;
        CTextFileReader reader(u"\\FlashDisk\\a.txt", 1, 8);
        {
            FailNothrowArrays failing(c.succeeding);
            EXPECT_EQ(0, reader.open());
        }
        char16_t ch = 0;
        EXPECT_EQ(0, reader.readNext(&ch));
        EXPECT_EQ(assertionFor(c.name), log.assertions());
        EXPECT_EQ(1, reader.open()) << "memory back, the same reader opens";
    }
}

TEST(LanguageOutOfMemory, DescriptionsFailWithoutHarm) {
    test::RecordedLanguageLog log;
    CLanguageDescriptor language(1045);
    {
        FailNothrowArrays failing(0);
        EXPECT_EQ(0, language.addCharDescription(0x2013, u"półpauza", 8));  // a new row
    }
    EXPECT_EQ(assertionFor("pRow"), log.assertions());
    EXPECT_EQ(std::u16string(), language.getCharDescription(0x2013));
    EXPECT_EQ(std::u16string(u"kropka"), language.getCharDescription(0x2E));
    EXPECT_EQ(1, language.addCharDescription(0x2013, u"półpauza", 8));
}

TEST(LanguageOutOfMemory, APoolWithoutItsFirstBlockTakesTheNext) {
    test::RecordedLanguageLog log;
    std::unique_ptr<CLanguageDescriptor> language;
    {
        FailNothrowArrays failing(0);
        language = std::make_unique<CLanguageDescriptor>(1029);
    }
    EXPECT_EQ(assertionFor("pBlock"), log.assertions());
    EXPECT_EQ(1, language->addCharDescription(0x2E, u"tečka", 5));
    EXPECT_EQ(std::u16string(u"tečka"), language->getCharDescription(0x2E));
}

TEST(LanguageOutOfMemory, AFailedValueCopyEndsTheFilteringParse) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/f.vdl", "\xFF\xFE" + utf16ToUtf16le(u"duża\r\nwielkie\r\n"));
    test::RecordedLanguageLog log;
    CLanguageDescriptor language(1045);
    {
        FailNothrowArrays failing(1);  // the reader's slots, then the first value
        EXPECT_EQ(0, language.parseFilteringFile(u"\\FlashDisk\\f.vdl"));
    }
    EXPECT_EQ(assertionFor("pValue"), log.assertions());
    EXPECT_EQ(nullptr, language.getValue(LanguageValue::CapitalLetterPhrase));
    EXPECT_EQ(nullptr, language.getValue(LanguageValue::CapitalWordPhrase));
}

}  // namespace
