// A throw-away device root for one test: a fresh host folder set as the platform's root,
// removed again (with the old root restored) when the test ends.
#pragma once

#include <string>

namespace test {

class TempDeviceRoot {
public:
    TempDeviceRoot();
    ~TempDeviceRoot();
    TempDeviceRoot(const TempDeviceRoot&) = delete;
    TempDeviceRoot& operator=(const TempDeviceRoot&) = delete;

    const std::string& path() const { return m_path; }
    std::string host(const std::string& relative) const { return m_path + "/" + relative; }

    // Host-side access that bypasses the platform, to set up and check a test's files.
    void makeFolder(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& bytes) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string m_path;
    std::string m_previousRoot;
};

// The whole content of a host file; empty when it cannot be read.
std::string readHostFile(const std::string& hostPath);

}  // namespace test
