// Library loading by device path: one file gives one handle and one static state, attach and
// detach run once, and each failure has its own error number.

#include "platform/base/library_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/last_error.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
using CountFn = int (*)();

// Each test gets its own device root holding three files: a library that loads, one that refuses
// to attach, and plain text under a library's name. A device path ending in ProbeA.dll is served
// by the host file libProbeA.so, so names added here must keep that lib and .so pattern to be
// found.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to come first, because copy_file does not create missing parent folders.
        root.makeFolder("FlashDisk/Vondrel");
        std::filesystem::copy_file(PROBE_LIBRARY, root.host("FlashDisk/Vondrel/libProbeA.so"));
        std::filesystem::copy_file(REFUSING_PROBE_LIBRARY,
                                   root.host("FlashDisk/Vondrel/libRefuse.so"));
        root.writeFile("FlashDisk/Vondrel/libText.so", "this is not a library");
    }
    test::TempDeviceRoot root;
};

TEST_F(Loader, OneFileOneHandleOneState) {
    ::setenv("PROBE_DETACH_LOG", root.host("detach.log").c_str(), 1);
    LibraryHandle a = loadLibrary(u"\\FlashDisk\\Vondrel\\ProbeA.dll");
    ASSERT_NE(a, nullptr);
    // Only the letter case differs from the first path, so an equal handle shows that the spelling
    // does not lead to a second copy.
    LibraryHandle b = loadLibrary(u"\\flashdisk\\VONDREL\\probea.DLL");
    EXPECT_EQ(a, b);
    auto next = reinterpret_cast<CountFn>(librarySymbol(a, "probe_next"));
    auto attaches = reinterpret_cast<CountFn>(librarySymbol(b, "probe_attaches"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(attaches(), 1);

    EXPECT_TRUE(freeLibrary(b));  // one reference left: the state stays
    EXPECT_EQ(next(), 3);
    // Two loads took two references, so the first free must not run detach. The count going on to
    // 3 and the empty log both show it.
    EXPECT_EQ(root.readFile("detach.log"), "");
    EXPECT_TRUE(freeLibrary(a));
    EXPECT_EQ(root.readFile("detach.log"), "detached\n");

    LibraryHandle again = loadLibrary(u"\\FlashDisk\\Vondrel\\ProbeA.dll");
    ASSERT_NE(again, nullptr);
    auto fresh = reinterpret_cast<CountFn>(librarySymbol(again, "probe_next"));
    EXPECT_EQ(fresh(), 1);  // unloaded in between: a new copy
    EXPECT_TRUE(freeLibrary(again));
}

TEST_F(Loader, FailuresHaveTheirOwnNumbers) {
    struct Row {
        const char16_t* path;
        uint32_t error;
    } rows[] = {
        {u"\\FlashDisk\\Vondrel\\Missing.dll", 126}, {u"\\FlashDisk\\Nowhere\\ProbeA.dll", 126},
        {u"\\FlashDisk\\Vondrel\\Text.dll", 193},    {u"\\FlashDisk\\Vondrel\\Refuse.dll", 1114},
        {u"\\FlashDisk\\..\\..\\ProbeA.dll", 161},
    };
    for (const Row& row : rows) {
        // Cleared for each row so that a number left by the row before cannot pass for this one;
        // the first two rows both expect 126.
        setLastError(0);
        EXPECT_EQ(loadLibrary(row.path), nullptr) << row.error;
        EXPECT_EQ(lastError(), row.error);
    }
    LibraryHandle probe = loadLibrary(u"\\FlashDisk\\Vondrel\\ProbeA.dll");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(librarySymbol(probe, "no_such_export"), nullptr);
    EXPECT_EQ(lastError(), 127u);
    freeLibrary(probe);
}

int fakeAnswer() {
    return 42;
}

TEST_F(Loader, FakeModulesStandInForFiles) {
    // No such file exists in the device root, so the load below can only be answered by this
    // registration, again whatever the letter case.
    sim::registerModule(u"\\FlashDisk\\Vondrel\\Fake.dll",
                        {{"answer", reinterpret_cast<void*>(&fakeAnswer)}});
    LibraryHandle fake = loadLibrary(u"\\FLASHDISK\\vondrel\\fake.dll");
    ASSERT_NE(fake, nullptr);
    auto answer = reinterpret_cast<CountFn>(librarySymbol(fake, "answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(librarySymbol(fake, "other"), nullptr);
    EXPECT_EQ(lastError(), 127u);
    EXPECT_TRUE(freeLibrary(fake));
    sim::unregisterModule(u"\\FlashDisk\\Vondrel\\Fake.dll");
    // With the registration gone the path falls back to the files, and there is none.
    EXPECT_EQ(loadLibrary(u"\\FlashDisk\\Vondrel\\Fake.dll"), nullptr);
}

}  // namespace
