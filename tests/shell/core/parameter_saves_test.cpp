// Saves from two threads at once (the main loop and the power monitor): each save writes both
// files before the other starts, so the pair on the device always comes from one save.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "VStrings"
#include "shell/core/parameter_files.h"
#include "shell/core/parameter_line.h"
#include "tests/support/temp_device_root.h"

namespace {

TEST(ParameterSaves, ConcurrentSavesLeaveAPairFromOneSave) {
    test::TempDeviceRoot root;
    shell::Parameters first, second;
    shell::setDefaultParameters(first);
    shell::setDefaultParameters(second);
    first.masterVolume = 1000;
    shell::setPathField(first.currentFileName, u"pierwszy.txt");
    second.masterVolume = 2000;
    shell::setPathField(second.currentFileName, u"drugi.txt");

    for (int round = 0; round < 20; ++round) {
        std::thread other([&] { EXPECT_EQ(shell::saveParameters(second), 1); });
        EXPECT_EQ(shell::saveParameters(first), 1);
        other.join();

        const std::string line = root.readFile("FlashDisk/Vondrel_parametry/parametry.vdl");
        const std::string paths = root.readFile("FlashDisk/Vondrel_parametry/ksiazki.vdl");
        const bool firstLine = line == shell::formatParameterLine(first);
        const bool secondLine = line == shell::formatParameterLine(second);
        ASSERT_TRUE(firstLine || secondLine) << line;
        EXPECT_EQ(paths, shell::encodeBookPaths(firstLine ? first : second)) << "round " << round;
    }
}

}  // namespace
