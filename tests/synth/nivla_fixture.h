// A device root holding libNivla.so and the unit set as the build made them, and the nine
// exports bound by name through the platform loader, as the speech manager binds them.
#pragma once

#include <Nivla.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/base/library_loader.h"
#include "synth/engine/binding.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace test {

using NivlaExports = nvl::NivlaBinding;

class NivlaRoot : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The two spellings, FlashDisk and Flashdisk, are the ones the device paths below use: the
        // library is loaded from the first, the unit files from the second.
        m_root.makeFolder("FlashDisk/Vondrel");
        m_root.makeFolder("Flashdisk/TTS-DATA/NVL");
        fs::copy_file(NIVLA_LIBRARY, m_root.host("FlashDisk/Vondrel/libNivla.so"));
        for (const char* name :
             {"daneshort.bin", "adrlong.bin", "intershort.bin", "dlugvdl.bin", "lenvdl.bin"})
            fs::copy_file(std::string(NVL_UNITS_DIR) + "/" + name,
                          m_root.host(std::string("Flashdisk/TTS-DATA/NVL/") + name));
        platform::sim::setAudioSink("null");
        platform::sim::setTimeScale(1);
        m_library = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
        ASSERT_NE(m_library, nullptr);
        // Starts as an empty string so that the failure message can print it even if bindNivla
        // names no export.
        const char* missing = "";
        ASSERT_TRUE(nvl::bindNivla(m_library, &m_nvl, &missing)) << missing;
    }

    void TearDown() override {
        // gtest runs TearDown even after SetUp has failed, so the library may not have loaded.
        // Once it is freed the exports in m_nvl point to code that is gone: a test has to
        // terminate its engines before it returns.
        if (m_library)
            platform::freeLibrary(m_library);
        // The sink and time scale outlast the fixture, and some tests change them.
        platform::sim::setAudioSink("null");
        platform::sim::setTimeScale(1);
    }

    NvlEngine* initDefault(uint32_t window = 0) {
        return m_nvl.init(window, u"\\Flashdisk\\TTS-DATA\\NVL\\");
    }

    TempDeviceRoot m_root;
    platform::LibraryHandle m_library = nullptr;
    NivlaExports m_nvl;
};

}  // namespace test
