// What the two libraries show the linker: libnscube.so exports exactly the engine's 25 calls and
// does not need libespeak-ng; libnscube_espeak.so does, and lies beside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"

namespace {

using test::commandOutput;

TEST(Exports, ExactlyTheEngineCalls) {
    const std::set<std::string> expected = {
        "nscCreateServerContext",  "nscSetVoicesPaths",   "nscGetServerInfo",
        "nscFindFirstVoice",       "nscFindNextVoice",    "nscCloseFindVoice",
        "nscReleaseServerContext", "nscCreateDispatcher", "nscDeleteDispatcher",
        "nscInitChannel",          "nscLockChannel",      "nscInfoVoice",
        "nscSetParamChannel",      "nscCloseChannel",     "nscUnlockChannel",
        "nscExitChannel",          "nscAddTextW",         "nscStartChannel",
        "nscGetandProcess",        "nscPauseChannel",     "nscNbVoice",
        "nscSwitchVoice",          "nscGetParamChannel",  "nscGetParamChannelEx",
        "nscSetParamChannelEx"};
    ASSERT_EQ(expected.size(), 25u);
    std::istringstream lines(commandOutput(std::string("nm -D --defined-only ") + NSCUBE_LIBRARY));
    std::set<std::string> defined;
    std::string address, type, name;
    while (lines >> address >> type >> name) {
        if (type == "T" || type == "W" || type == "D" || type == "B")
            defined.insert(name);
    }
    EXPECT_EQ(defined, expected);
}

TEST(Exports, OnlyTheEspeakLibraryNeedsEspeakNg) {
    EXPECT_EQ(commandOutput(std::string("readelf -d ") + NSCUBE_LIBRARY).find("libespeak-ng"),
              std::string::npos);
    EXPECT_NE(
        commandOutput(std::string("readelf -d ") + NSCUBE_ESPEAK_LIBRARY).find("libespeak-ng"),
        std::string::npos);
    EXPECT_EQ(std::filesystem::path(NSCUBE_LIBRARY).parent_path(),
              std::filesystem::path(NSCUBE_ESPEAK_LIBRARY).parent_path());
}

}  // namespace
