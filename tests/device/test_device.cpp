// The whole-device test root: a copy of the image with the doubles put in. The language
// generator's output comes from its own tool; only its call is made here.

#include "tests/device/test_device.h"

#include <filesystem>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

namespace {
constexpr char kInstallFolder[] = "FlashDisk/Vondrel";
}  // namespace

std::string deviceImagePath() {
    return DEVICE_IMAGE;
}

std::string doublePath(const std::string& relative) {
    return std::string(DOUBLES_DIR) + "/" + relative;
}

TestDevice::TestDevice(const Setup& setup) {
    fs::copy(deviceImagePath(), m_root.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!setup.imageBookLibrary)
        replaceLibrary("Faroven", doublePath("libFaroven.so"));
    if (!setup.imageMp3Engine)
        replaceLibrary("Tamblo", doublePath("libTamblo.so"));
    if (setup.languageFolder)
        makeLanguageFolder();
}

std::string TestDevice::library(const std::string& name) const {
    return m_root.host(std::string(kInstallFolder) + "/lib" + name + ".so");
}

void TestDevice::removeLibrary(const std::string& name) const {
    fs::remove(library(name));
}

void TestDevice::replaceLibrary(const std::string& name, const std::string& hostFile) const {
    if (!fs::exists(hostFile))
        throw std::runtime_error("no such double: " + hostFile);
    fs::copy_file(hostFile, library(name), fs::copy_options::overwrite_existing);
}

// The language folder the shell's start-up reads (messages, menus, key map) comes from
// tools/make-test-language; it runs here, over the copy, once that tool is built.
void TestDevice::makeLanguageFolder() const {}

}  // namespace test
