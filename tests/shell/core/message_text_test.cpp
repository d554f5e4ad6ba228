// Language texts: one file loaded whole and terminated, the eleven texts of the language folder
// in order, and the message cache emptied as a whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/menu_files.h"
#include "shell/core/message_cache.h"
#include "shell/core/message_text.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr const char16_t* kFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";
// The same folder as kFolder, seen from the host and relative to the temporary root.
const std::string kHostFolder = "FlashDisk/Vondrel/Languages/Polish/";

// The text's first units up to and including its terminator.
std::vector<char16_t> unitsOf(const shell::MessageText& text) {
    std::vector<char16_t> units;
    for (std::size_t i = 0;; ++i) {
        units.push_back(text[i]);
        if (text[i] == 0)
            return units;
    }
}

TEST(LoadTextResource, LoadsTheFileWholeAndTerminated) {
    struct Case {
        const char* label;
        std::string bytes;
        // Units are little-endian: bytes 05 01 give 0x0105. An odd last byte gets a zero as its
        // high half, so the bytes 'a', 0, 'b' give the two units a and b.
        std::vector<char16_t> units;
    };
    const std::vector<Case> cases = {
        {"empty", "", {0}},
        {"one byte", "x", {u'x', 0}},
        {"odd size", std::string("a\0b", 3), {u'a', u'b', 0}},
        {"byte-order mark stays",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0",
                     8),
         {0xFEFF, u'a', u'\r', u'\n', 0}},
        {"Polish letter", std::string("\x05\x01", 2), {0x0105, 0}},
    };
    for (const Case& c : cases) {
        test::TempDeviceRoot root;
        root.writeFile(kHostFolder + "t.vdl", c.bytes);
        const shell::MessageText text = shell::loadTextResource(u"t.vdl", kFolder);
        ASSERT_TRUE(text) << c.label;
        EXPECT_EQ(c.units, unitsOf(text)) << c.label;
        // As many zero bytes behind the file as it has bytes (ASan checks the buffer's end).
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.get());
        // For the three bytes of "odd size" this checks bytes 3, 4 and 5; the first of them
        // completes 'b' and the other two are the terminator.
        for (std::size_t i = c.bytes.size(); i < 2 * c.bytes.size(); ++i)
            EXPECT_EQ(0, bytes[i]) << c.label << " byte " << i;
    }
}

TEST(LoadTextResource, RefusesWhatItCannotLoadWhole) {
    test::TempDeviceRoot root;
    root.writeFile(kHostFolder + "ok.vdl", "a\0");
    root.makeFolder(kHostFolder + "folder.vdl");
    // A sparse file of 4 GB: refused by its size before anything is allocated or read.
    std::ofstream(root.host(kHostFolder + "huge.vdl")).close();
    // 2^32 bytes: a size cut to 32 bits would read as 0 and pass for an empty file, which does
    // load.
    std::filesystem::resize_file(root.host(kHostFolder + "huge.vdl"), 0x100000000ull);
    // 11 units of drive, 240 of 'x' and a closing backslash make 252; the name follows directly
    // behind the folder.
    const std::u16string longFolder = u"\\FlashDisk\\" + std::u16string(240, u'x') + u"\\";
    root.writeFile("FlashDisk/" + std::string(240, 'x') + "/" + std::string(6, 'y'), "a\0");

    // Shows that the good file loads, so the refusals of ok.vdl further down come from the changed
    // folder or permissions.
    EXPECT_TRUE(shell::loadTextResource(u"ok.vdl", kFolder));
    EXPECT_TRUE(shell::loadTextResource(u"OK.VDL", u"\\flashdisk\\vondrel\\languages\\polish\\"))
        << "device paths match without regard to case";
    EXPECT_FALSE(shell::loadTextResource(u"missing.vdl", kFolder));
    EXPECT_FALSE(shell::loadTextResource(u"ok.vdl", u"\\FlashDisk\\Nowhere\\"));
    EXPECT_FALSE(shell::loadTextResource(u"folder.vdl", kFolder));
    EXPECT_FALSE(shell::loadTextResource(u"huge.vdl", kFolder));
    EXPECT_FALSE(shell::loadTextResource(u"", kFolder)) << "the folder itself";
    EXPECT_FALSE(shell::loadTextResource(nullptr, kFolder));
    // 252 + 6 = 258 units load; 260 are past the device's limit.
    EXPECT_TRUE(shell::loadTextResource(u"yyyyyy", longFolder.c_str()));
    EXPECT_FALSE(shell::loadTextResource(u"yyyyyyyy", longFolder.c_str()));
    // Root reads files whatever their permission bits say, so the check would fail there.
    if (geteuid() != 0) {
        // Comes last, as the earlier checks need ok.vdl readable.
        std::filesystem::permissions(root.host(kHostFolder + "ok.vdl"),
                                     std::filesystem::perms::none);
        EXPECT_FALSE(shell::loadTextResource(u"ok.vdl", kFolder)) << "unreadable";
    }
}

// Gives each file four bytes: the byte-order mark, then the first letter of its own name as one
// unit. Unit 1 of a loaded text is therefore the initial of the file it came from.
void writeLanguageFolder(const test::TempDeviceRoot& root) {
    for (const shell::MenuFile& file : shell::kMenuFiles) {
        std::string name;
        for (const char16_t* c = file.fileName; *c; ++c)
            name += static_cast<char>(*c);
        root.writeFile(kHostFolder + name, std::string("\xFF\xFE", 2) + name[0] + '\0');
    }
}

// The table starts with system_comments.vdl and main_menu.vdl and ends with spelling.vdl, so
// removing main_menu.vdl leaves exactly one text loaded. A failed load keeps the texts it already
// has; the caller still has to free them.
TEST(LoadMenuFiles, LoadsTheElevenTextsInOrderAndStopsAtTheFirstMissing) {
    struct Case {
        const char* label;
        const char* missing;  // host name removed from the folder, or null
        int loaded;           // texts loaded, in table order
    };
    const Case cases[] = {
        {"all there", nullptr, 11},
        {"no spelling.vdl", "spelling.vdl", 10},
        {"no main_menu.vdl", "main_menu.vdl", 1},
        {"no system_comments.vdl", "system_comments.vdl", 0},
    };
    for (const Case& c : cases) {
        // A fresh root for each case, so a file removed in one is back in the next.
        test::TempDeviceRoot root;
        writeLanguageFolder(root);
        if (c.missing)
            std::filesystem::remove(root.host(kHostFolder + c.missing));
        shell::MenuTexts texts;
        EXPECT_EQ(c.loaded == 11, shell::loadMenuFiles(texts, kFolder)) << c.label;
        for (int i = 0; i < shell::kMenuFileCount; ++i)
            EXPECT_EQ(i < c.loaded, texts.*shell::kMenuFiles[i].text != nullptr)
                << c.label << ": text " << i;
        shell::freeMenuFiles(texts);
        for (const shell::MenuFile& file : shell::kMenuFiles)
            EXPECT_FALSE(texts.*file.text) << c.label;
    }
}

TEST(LoadMenuFiles, FillsTheShellStateUntilFreed) {
    test::TempDeviceRoot root;
    writeLanguageFolder(root);
    ASSERT_TRUE(shell::loadMenuFiles(kFolder));
    // A reference into the shell state, so the checks after freeMenuFiles() see the pointers
    // cleared.
    const shell::MenuTexts& texts = shell::shellState().menuTexts;
    // Unit 0 is the byte-order mark, which loading keeps; the letter from the file name is at 1.
    EXPECT_EQ(u'm', texts.mainMenu[1]);
    EXPECT_EQ(u's', texts.spelling[1]);
    EXPECT_EQ(u's', texts.systemComments[1]);
    shell::freeMenuFiles();
    EXPECT_FALSE(texts.systemComments);
    EXPECT_FALSE(texts.spelling);
}

TEST(MessageCache, EmptiesEveryEntry) {
    shell::MessageCache& cache = shell::shellState().messageCache;
    // Holds only while no earlier test in this program has filled the global cache.
    EXPECT_TRUE(cache.isEmpty(0)) << "empty at program start";
    // Fills all entries first, so that empty() has something to clear in each.
    for (auto& entry : cache.entries)
        entry = {u'm', u'1', u'.'};
    EXPECT_FALSE(cache.isEmpty(499));
    cache.empty();
    for (int n = 0; n < shell::MessageCache::kEntries; ++n)
        EXPECT_TRUE(cache.isEmpty(n)) << n;
}

}  // namespace
