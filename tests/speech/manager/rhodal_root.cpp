/*
 * Builds a device folder tree from the built libraries and voice data, and starts the speech
 * libraries inside it. SetUp only puts files in place and leaves the voices folder empty. A test
 * then adds voices, calls loadLibraries and calls initialize, which reaches Rhodal through
 * m_rhodal. TearDown releases before it frees.
 */
#include "tests/speech/manager/rhodal_root.h"

#include <filesystem>
#include <string>

#include "UlmetBinding.h"
#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "tests/support/build_paths.h"

namespace test {

namespace fs = std::filesystem;

std::string testVoiceFile(const std::string& name, int lcid, const std::string& language) {
    return "name=" + name + "\nspeaker=" + name + "\ndisplay=" + name + "\nlanguage=" + language +
           "\niso=xx-XX\nquality=test\nlcid=" + std::to_string(lcid) +
           "\ngender=1\ncodepage=1250\nengine=test\n";
}

void RhodalRoot::SetUp() {
    m_root.installLibrary(ULMET_LIBRARY, "Ulmet");
    m_root.installLibrary(NIVLA_LIBRARY, "Nivla");
    m_root.installLibrary(RHODAL_LIBRARY, "Rhodal");
    m_root.installLibrary(NSCUBE_LIBRARY, "nscube");
    m_root.installLibrary(NSCUBE_ESPEAK_LIBRARY, "nscube_espeak");
    m_root.makeFolder("FlashDisk/TTS-DATA/NVL");
    for (const auto& unit :
         fs::directory_iterator(std::string(DEVICE_IMAGE) + "/FlashDisk/TTS-DATA/NVL"))
        fs::copy_file(unit.path(),
                      m_root.host("FlashDisk/TTS-DATA/NVL/" + unit.path().filename().string()));
    m_root.makeFolder("FlashDisk/TTS-DATA/Acapela_voices");
    fs::copy(std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages",
             m_root.host("FlashDisk/Vondrel/Languages"), fs::copy_options::recursive);
    platform::sim::setAudioSink("null");
    platform::sim::setManualClock(false);  // speech waits on device time
}

void RhodalRoot::TearDown() {
    // Null handles are skipped, for tests that loaded nothing or already cleaned up.
    if (m_rhodal) {
        RH(rh_release)();
        // Nivla is unbound while still loaded; it is freed below.
        RH(set_g_hNivlaInstance)(nullptr);
        if (!m_keepLoaded)
            platform::freeLibrary(m_rhodal);
    }
    if (m_nivla && !m_keepLoaded)
        platform::freeLibrary(m_nivla);
    // The environment outlives the test, so a leftover injection would reach the next one.
    unsetenv("NSC_INJECT");
}

void RhodalRoot::loadLibraries(int verbosity) {
    // Ulmet comes first: reporting is set up through it, and Rhodal does not load without it.
    ASSERT_EQ(loadCommonLibrary(), 1);
    g_ulmet.ul_initReporting(verbosity, kReportLog, kErrorLog);
    m_nivla = platform::loadLibrary(u"\\Flashdisk\\Vondrel\\Nivla.dll");
    // A failed ASSERT leaves only this method; the calling test runs on.
    ASSERT_NE(m_nivla, nullptr);
    m_rhodal = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Rhodal.dll");
    ASSERT_NE(m_rhodal, nullptr);
}

int RhodalRoot::initialize(const char16_t* voices) {
    return RH(rh_initialize)(kNvlFolder, voices, kLanguagesFolder, u"character_filtering.vdl",
                             u"character_dictionary.vdl");
}

void RhodalRoot::writeVoice(const std::string& file, const std::string& text) {
    m_root.writeFile("FlashDisk/TTS-DATA/Acapela_voices/" + file, text);
}

}  // namespace test
