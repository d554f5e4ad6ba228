// libFaroven.so as the device loads it: it links neither the common services nor the MP3
// engine, and its attach binds both from the device root, refusing the load when either is
// missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/library_loader.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

const std::string kImage = DEVICE_IMAGE_DIR;
constexpr char16_t kLibrary[] = u"\\FlashDisk\\Vondrel\\Faroven.dll";

TEST(FarovenAttach, LinksNeitherTheCommonServicesNorTheEngine) {
    const std::string needs = test::commandOutput("readelf -d '" + kImage + "/libFaroven.so'");
    ASSERT_NE(needs.find("NEEDED"), std::string::npos);
    EXPECT_EQ(needs.find("libUlmet"), std::string::npos) << needs;
    EXPECT_EQ(needs.find("libTamblo"), std::string::npos) << needs;
}

TEST(FarovenAttach, AttachesWithBothAndRefusesWithoutEither) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel");
    const fs::path install = root.host("FlashDisk/Vondrel");
    for (const char* name : {"libFaroven.so", "libUlmet.so", "libTamblo.so"})
        fs::copy_file(kImage + "/" + name, install / name);

    void* library = platform::loadLibrary(kLibrary);
    ASSERT_NE(library, nullptr) << platform::lastError();
    EXPECT_NE(platform::librarySymbol(library, "platform_attach"), nullptr);
    EXPECT_TRUE(platform::freeLibrary(library));

    for (const char* missing : {"libTamblo.so", "libUlmet.so"}) {
        SCOPED_TRACE(missing);
        fs::rename(install / missing, install / (std::string(missing) + ".away"));
        EXPECT_EQ(platform::loadLibrary(kLibrary), nullptr);
        EXPECT_EQ(platform::lastError(), 1114u);
        fs::rename(install / (std::string(missing) + ".away"), install / missing);
    }
}

}  // namespace
