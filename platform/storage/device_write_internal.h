// Writing to a device file: the power cut and the drive's simulated free space are checked here,
// for File and SafeFileWriter alike. Internal to libplatform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::internal {

// Writes `size` bytes at the file's position; `done` gets how many went. The bytes are charged
// to the power-cut counter first, then to the free space of the drive holding `relative` (a
// path below the root): when that runs out the write stops there and fails with 112. False
// with the last error set.
bool writeToDeviceFile(int fd, const std::string& relative, const char* data, std::size_t size,
                       std::size_t& done);

// The size of a host file, 0 when it cannot be read: what deleting or replacing it frees.
uint64_t hostFileSize(const std::string& hostPath);

}  // namespace platform::internal
