// Temporary device roots under the host's temp folder.

#include "tests/support/temp_device_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/base/settings.h"

namespace test {

namespace fs = std::filesystem;

TempDeviceRoot::TempDeviceRoot() {
    std::string pattern = (fs::temp_directory_path() / "vondrel-root-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary device root");
    m_path = pattern;
    fs::create_directories(m_path + "/FlashDisk");
    m_previousRoot = platform::deviceRoot();
    platform::sim::setRoot(m_path);
}

TempDeviceRoot::~TempDeviceRoot() {
    platform::sim::setRoot(m_previousRoot);
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void TempDeviceRoot::makeFolder(const std::string& relative) const {
    fs::create_directories(host(relative));
}

void TempDeviceRoot::writeFile(const std::string& relative, const std::string& bytes) const {
    fs::path file = host(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string TempDeviceRoot::readFile(const std::string& relative) const {
    return readHostFile(host(relative));
}

bool TempDeviceRoot::exists(const std::string& relative) const {
    std::error_code ignored;
    return fs::exists(host(relative), ignored);
}

std::string readHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace test
