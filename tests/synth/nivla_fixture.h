// A device root holding libNivla.so and the unit set as the build made them, and the nine
// exports bound by name through the platform loader, as the speech manager binds them.
#pragma once

#include <Nivla.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio_settings.h"
#include "platform/clock.h"
#include "platform/library_loader.h"
#include "tests/support/temp_device_root.h"

namespace test {

struct NivlaExports {
  NvlInitFn init = nullptr;
  NvlSetParameterFn setParameter = nullptr;
  NvlGetParameterFn getParameter = nullptr;
  NvlSpeakFn speak = nullptr;
  NvlTerminateFn terminate = nullptr;
  NvlShutUpFn shutUp = nullptr;
  NvlSpeechInProgressFn speechInProgress = nullptr;
  NvlSetGlobalVolumeFn setGlobalVolume = nullptr;
  NvlReadCommentFn readComment = nullptr;
};

class NivlaRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_.makeFolder("FlashDisk/Vondrel");
    root_.makeFolder("Flashdisk/TTS-DATA/NVL");
    fs::copy_file(NIVLA_LIBRARY, root_.host("FlashDisk/Vondrel/libNivla.so"));
    for (const char* name :
         {"daneshort.bin", "adrlong.bin", "intershort.bin", "dlugvdl.bin", "lenvdl.bin"})
      fs::copy_file(std::string(NVL_UNITS_DIR) + "/" + name,
                    root_.host(std::string("Flashdisk/TTS-DATA/NVL/") + name));
    platform::sim::setAudioSink("null");
    platform::sim::setTimeScale(1);
    library_ = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
    ASSERT_NE(library_, nullptr);
    const char* names[] = {NVL_EXPORT_NAMES};
    void* symbols[9] = {};
    for (int i = 0; i < 9; ++i) {
      symbols[i] = platform::librarySymbol(library_, names[i]);
      ASSERT_NE(symbols[i], nullptr) << names[i];
    }
    nvl_.init = reinterpret_cast<NvlInitFn>(symbols[0]);
    nvl_.setParameter = reinterpret_cast<NvlSetParameterFn>(symbols[1]);
    nvl_.getParameter = reinterpret_cast<NvlGetParameterFn>(symbols[2]);
    nvl_.speak = reinterpret_cast<NvlSpeakFn>(symbols[3]);
    nvl_.terminate = reinterpret_cast<NvlTerminateFn>(symbols[4]);
    nvl_.shutUp = reinterpret_cast<NvlShutUpFn>(symbols[5]);
    nvl_.speechInProgress = reinterpret_cast<NvlSpeechInProgressFn>(symbols[6]);
    nvl_.setGlobalVolume = reinterpret_cast<NvlSetGlobalVolumeFn>(symbols[7]);
    nvl_.readComment = reinterpret_cast<NvlReadCommentFn>(symbols[8]);
  }

  void TearDown() override {
    if (library_) platform::freeLibrary(library_);
    platform::sim::setAudioSink("null");
    platform::sim::setTimeScale(1);
  }

  NvlEngine* initDefault(uint32_t window = 0) {
    return nvl_.init(window, u"\\Flashdisk\\TTS-DATA\\NVL\\");
  }

  TempDeviceRoot root_;
  platform::LibraryHandle library_ = nullptr;
  NivlaExports nvl_;
};

}  // namespace test
