// The per-thread last-error code in the device's numbering, and the standard texts of the codes.
// Facilities set it on every failure; errno is mapped here only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/export.h"

namespace platform {

enum ErrorCode : uint32_t {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorNoMoreFiles = 18,
    kErrorGeneralFailure = 31,  // a device attached to the system is not functioning
    kErrorFileExists = 80,
    kErrorInvalidName = 123,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorModuleNotFound = 126,
    kErrorProcedureNotFound = 127,
    kErrorNegativeSeek = 131,
    kErrorDirectoryNotEmpty = 145,
    kErrorBadPathName = 161,
    kErrorAlreadyExists = 183,
    kErrorBadExeFormat = 193,
    kErrorFileNameTooLong = 206,
    kErrorDirectoryName = 267,
    kErrorLibraryInitFailed = 1114,
};

PLATFORM_API uint32_t lastError();
PLATFORM_API void setLastError(uint32_t code);

// The device code of a host errno; `forFolder` picks 183 over 80 for EEXIST.
PLATFORM_API uint32_t errorFromErrno(int err, bool forFolder = false);

// The standard text of a code, as the system gives it; false when the system has none
// (always false while sim::setErrorTextsAvailable(false) is in force).
PLATFORM_API bool errorText(uint32_t code, std::u16string& text);

namespace sim {
// Lets tests take the fallback path of callers whose text lookup fails.
PLATFORM_API void setErrorTextsAvailable(bool available);
}  // namespace sim

}  // namespace platform
