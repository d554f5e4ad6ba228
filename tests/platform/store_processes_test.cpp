// The registry and the attribute store shared by processes on one root: no change is lost to
// another process's write, and the temporaries of a save cut short go at the next open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <VStrings>
#include <filesystem>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "platform/storage/power_cut.h"
#include "platform/storage/registry.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

constexpr int kProcesses = 2;
constexpr int kValuesEach = 300;
constexpr int kAttributesEach = 200;

std::u16string valueName(int process, int n) {
    return u"P" + utf8ToUtf16(std::to_string(process) + "-" + std::to_string(n));
}

std::u16string fileName(int process, int n) {
    return u"\\FlashDisk\\f" + utf8ToUtf16(std::to_string(process) + "-" + std::to_string(n)) +
           u".txt";
}

class StoreProcesses : public ::testing::Test {
protected:
    test::TempDeviceRoot root;
};

// Each process reads the store, changes its own entries and writes it whole; without the lock
// the two rewrite from the same old copy and half of the changes vanish.
TEST_F(StoreProcesses, TwoProcessesKeepEveryValueAndAttribute) {
    for (int p = 0; p < kProcesses; ++p) {
        for (int n = 0; n < kAttributesEach; ++n)
            root.writeFile("FlashDisk/f" + std::to_string(p) + "-" + std::to_string(n) + ".txt",
                           "");
    }
    std::vector<int> statuses = test::runInChildProcesses(kProcesses, [](int p) {
        bool ok = true;
        for (int n = 0; n < kValuesEach; ++n) {
            ok &= setRegistryDword(u"HKLM\\Shared", valueName(p, n), static_cast<uint32_t>(n));
            if (n < kAttributesEach)
                ok &= setFileAttributes(fileName(p, n).c_str(), kAttributeHidden);
        }
        return ok;
    });
    EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));

    sim::setRoot(root.path());  // read afresh
    int values = 0, hidden = 0;
    for (int p = 0; p < kProcesses; ++p) {
        for (int n = 0; n < kValuesEach; ++n) {
            auto value = registryValue(u"HKLM\\Shared", valueName(p, n));
            values += value && value->data[0] == static_cast<uint8_t>(n);
        }
        for (int n = 0; n < kAttributesEach; ++n)
            hidden += fileAttributes(fileName(p, n).c_str()) == kAttributeHidden;
    }
    EXPECT_EQ(values, kProcesses * kValuesEach);
    EXPECT_EQ(hidden, kProcesses * kAttributesEach);
}

// A process whose store was replaced by another sees the new store even when it has the same
// size and was written within the same clock tick.
TEST_F(StoreProcesses, AReplacedStoreOfTheSameSizeReadsAsNew) {
    ASSERT_TRUE(setRegistryDword(u"HKLM\\A", u"V", 1));
    for (uint32_t round = 2; round < 40; ++round) {
        ASSERT_EQ(test::runInChildProcess([&] {
                      return setRegistryDword(u"HKLM\\A", u"V", round) &&
                             setRegistryDword(u"HKLM\\A", u"V", round);
                  }),
                  0);
        auto value = registryValue(u"HKLM\\A", u"V");
        ASSERT_TRUE(value);
        ASSERT_EQ(value->data[0], round);
    }
}

// A save cut short leaves its temporary beside the store; the next process that opens the
// store removes it, and only it: a temporary of a running process stays.
TEST_F(StoreProcesses, TemporariesOfEndedProcessesGoAtTheNextOpen) {
    for (const char* store : {"registry", "attributes"}) {
        SCOPED_TRACE(store);
        root.writeFile("FlashDisk/a.txt", "a");
        int status = test::runInChildProcess([&] {
            sim::setPowerCutAfter(10);
            return std::string(store) == "registry"
                       ? setRegistryString(u"HKLM\\A", u"Name", u"a value longer than the cut")
                       : setFileAttributes(u"\\FlashDisk\\a.txt", kAttributeHidden);
        });
        ASSERT_EQ(status, kPowerCutExitStatus);
        const std::string ended =
            ".platform/.~save-" + std::to_string(test::endedProcessId()) + "-0.tmp";
        const std::string running = ".platform/.~save-" + std::to_string(::getppid()) + "-0.tmp";
        root.writeFile(ended, "half");
        root.writeFile(running, "busy");

        sim::setRoot(root.path());  // the store is opened again
        if (std::string(store) == "registry")
            EXPECT_FALSE(registryValue(u"HKLM\\A", u"Name"));
        else
            EXPECT_EQ(fileAttributes(u"\\FlashDisk\\a.txt"), kAttributeArchive);
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root.host(".platform"))) {
            std::string name = entry.path().filename().string();
            left += name.rfind(".~save-", 0) == 0;
        }
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(root.exists(running));
        std::filesystem::remove(root.host(running));
    }
}

}  // namespace
