// The doubles as a binder and a test see them: exactly the real export names, one log line per
// call in the agreed form, and the book library's small open/progressing state.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <set>
#include <string>

#include "Faroven.h"
#include "Tamblo.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

std::set<std::string> definedExports(const std::string& path) {
    std::set<std::string> names;
    FILE* nm = ::popen(("nm -D --defined-only " + path).c_str(), "r");
    if (!nm)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], type[8], name[256];
        if (std::sscanf(line, "%63s %7s %255s", address, type, name) == 3)
            names.insert(name);
    }
    ::pclose(nm);
    return names;
}

std::string doubleFile(const std::string& relative) {
    return std::string(DOUBLES_DIR) + "/" + relative;
}

#define NAME_OF(name) #name,
const std::set<std::string> kBookPlayer = {FAROVEN_BOUND_EXPORTS(NAME_OF) "platform_attach",
                                           "platform_detach"};
const std::set<std::string> kMp3Engine = {TAMBLO_BOUND_EXPORTS(NAME_OF) "platform_attach",
                                          "platform_detach"};
#undef NAME_OF

TEST(Doubles, ExportExactlyTheRealNames) {
    EXPECT_EQ(kBookPlayer.size(), 141u);
    EXPECT_EQ(definedExports(doubleFile("libFaroven.so")), kBookPlayer);
    EXPECT_EQ(kMp3Engine.size(), 54u);
    EXPECT_EQ(definedExports(doubleFile("libTamblo.so")), kMp3Engine);
    EXPECT_TRUE(definedExports(doubleFile("bare/libHalvic.so")).empty());
    std::set<std::string> withoutPause = kBookPlayer;
    withoutPause.erase("fv_pause");
    EXPECT_EQ(definedExports(doubleFile("without_fv_pause/libFaroven.so")), withoutPause);
}

template <typename Fn>
Fn take(void* library, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

// Loaded directly: the state is read from the environment when the library loads.
TEST(Doubles, LogEveryCallAndKeepTheBookState) {
    test::TempDeviceRoot root;
    std::string log = root.host("doubles.log");
    ::setenv("VONDREL_DOUBLES_LOG", log.c_str(), 1);
    ::setenv("VONDREL_FAROVEN_DOUBLE", "open,progressing", 1);
    void* faroven = ::dlopen(doubleFile("libFaroven.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* tamblo = ::dlopen(doubleFile("libTamblo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(faroven, nullptr);
    ASSERT_NE(tamblo, nullptr);

    auto isOpen = take<decltype(&fv_isOpen)>(faroven, "fv_isOpen");
    auto isProgressing = take<decltype(&fv_isProgressing)>(faroven, "fv_isProgressing");
    EXPECT_EQ(isOpen(), 1);
    EXPECT_EQ(isProgressing(), 1);
    EXPECT_EQ(take<decltype(&fv_pause)>(faroven, "fv_pause")(), 0);
    EXPECT_EQ(isProgressing(), 0);
    take<decltype(&fv_resume)>(faroven, "fv_resume")();
    EXPECT_EQ(isProgressing(), 1);
    take<decltype(&fv_closeDTBook)>(faroven, "fv_closeDTBook")(1, u"\\FlashDisk\\Książki\\");
    EXPECT_EQ(isOpen(), 0);
    take<decltype(&fv_resume)>(faroven, "fv_resume")();  // nothing open: stays paused
    EXPECT_EQ(isProgressing(), 0);
    EXPECT_EQ(take<decltype(&fv_initialize)>(faroven, "fv_initialize")(
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, u"Nagrania"),
              1);
    take<decltype(&fv_findTextInForward)>(faroven, "fv_findTextInForward")(nullptr, 1);
    EXPECT_EQ(take<decltype(&fv_getBookmarkByNum)>(faroven, "fv_getBookmarkByNum")(3), nullptr);

    uint32_t word = 0;
    auto initialize = take<decltype(&tmb_initialize)>(tamblo, "tmb_initialize");
    auto release = take<decltype(&tmb_release)>(tamblo, "tmb_release");
    EXPECT_EQ(initialize(&word, "e.log", u"VTemp"), 1);
    EXPECT_EQ(initialize(nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(release(), 1);
    take<decltype(&tmb_setTempo)>(tamblo, "tmb_setTempo")(1.5);
    take<decltype(&tmb_play)>(tamblo, "tmb_play")(u"a.mp3", 500, 0, nullptr);

    ::unsetenv("VONDREL_DOUBLES_LOG");
    ::unsetenv("VONDREL_FAROVEN_DOUBLE");
    ::dlclose(tamblo);
    ::dlclose(faroven);
    EXPECT_EQ(test::readHostFile(log),
              "Faroven fv_isOpen\n"
              "Faroven fv_isProgressing\n"
              "Faroven fv_pause\n"
              "Faroven fv_isProgressing\n"
              "Faroven fv_resume\n"
              "Faroven fv_isProgressing\n"
              "Faroven fv_closeDTBook 1 \"\\FlashDisk\\Książki\\\"\n"
              "Faroven fv_isOpen\n"
              "Faroven fv_resume\n"
              "Faroven fv_isProgressing\n"
              "Faroven fv_initialize null null null null null null null \"Nagrania\"\n"
              "Faroven fv_findTextInForward null 1\n"
              "Faroven fv_getBookmarkByNum 3\n"
              "Tamblo tmb_initialize ptr \"e.log\" \"VTemp\"\n"
              "Tamblo tmb_initialize null null null\n"
              "Tamblo tmb_release\n"
              "Tamblo tmb_setTempo 1.5\n"
              "Tamblo tmb_play \"a.mp3\" 500 0 null\n");
}

}  // namespace
