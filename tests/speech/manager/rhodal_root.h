// A device root holding the libraries of a speech start-up as the build made them (Ulmet, Nivla,
// Rhodal, the engine stand-in with its espeak-ng voices), the built-in voice's unit set and
// voice files, with Rhodal's exports taken by name through the platform loader.
#pragma once

#include <Rhodal.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/base/library_loader.h"
#include "tests/common/ulmet_test_root.h"

namespace test {

constexpr char16_t kNvlFolder[] = u"\\Flashdisk\\TTS-DATA\\NVL\\";
constexpr char16_t kVoicesFolder[] = u"\\FlashDisk\\TTS-DATA\\Acapela_voices";
constexpr char16_t kLanguagesFolder[] = u"\\FlashDisk\\Vondrel\\Languages";

// A voice file of the engine stand-in's deterministic test voice.
std::string testVoiceFile(const std::string& name, int lcid, const std::string& language);

class RhodalRoot : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads Ulmet with reporting at the level, then Nivla and Rhodal (as the shell does).
    void loadLibraries(int verbosity = 0);
    // Rhodal's export of that name, typed as the header declares it.
    template <typename Fn>
    Fn rh(const char* name) {
        return reinterpret_cast<Fn>(platform::librarySymbol(m_rhodal, name));
    }
    int initialize(const char16_t* voices = kVoicesFolder);
    void writeVoice(const std::string& file, const std::string& text);

    UlmetTestRoot m_root;
    platform::LibraryHandle m_nivla = nullptr;
    platform::LibraryHandle m_rhodal = nullptr;
    // Left loaded to the end of the process, as the shell leaves them, so leak reports can still
    // name the frames of espeak-ng's own losses.
    bool m_keepLoaded = false;
};

#define RH(name) rh<decltype(&::name)>(#name)

}  // namespace test
