// Per-thread last error, errno mapping and the platform's own table of standard error texts.
// Callers with built-in fallback texts (the error log) take over when errorText() fails.

#include "platform/base/last_error.h"

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// Starts at 0 in every thread. setLastError() is the only writer, and a lookup through errorText()
// leaves it alone, so a code stays until the same thread sets another.
thread_local uint32_t t_lastError = kErrorSuccess;  // owned by each thread
std::atomic<bool> g_textsAvailable{true};           // test switch

// The text pointers refer to string literals, which live as long as the library is loaded, so a
// row owns nothing.
struct ErrorTextRow {
    uint32_t code;
    const char16_t* text;
};

// errorText() takes the first row whose code matches, so a code must appear once, while the order
// of rows doesn't matter. Each ErrorCode value has a row here, and so does each result of
// errorFromErrno(), including the bare 17; a new code needs its row too, or its text lookup fails.
const ErrorTextRow kErrorTexts[] = {
    {0, u"The operation completed successfully."},
    {1, u"Incorrect function."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {4, u"The system cannot open the file."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {7, u"The storage control blocks were destroyed."},
    {8, u"Not enough storage is available to process this command."},
    {9, u"The storage control block address is invalid."},
    {10, u"The environment is incorrect."},
    {11, u"An attempt was made to load a program with an incorrect format."},
    {12, u"The access code is invalid."},
    {13, u"The data is invalid."},
    {14, u"Not enough storage is available to complete this operation."},
    {15, u"The system cannot find the drive specified."},
    {16, u"The directory cannot be removed."},
    {17, u"The system cannot move the file to a different disk drive."},
    {18, u"There are no more files."},
    {19, u"The media is write protected."},
    {20, u"The system cannot find the specified device."},
    {21, u"The device is not ready."},
    {22, u"The device does not recognize the command."},
    {23, u"Data error (cyclic redundancy check)."},
    {24, u"The program issued a command but the command length is incorrect."},
    {25, u"The drive cannot locate a specific area or track on the disk."},
    {26, u"The specified disk or diskette cannot be accessed."},
    {27, u"The drive cannot find the sector requested."},
    {28, u"The printer is out of paper."},
    {29, u"The system cannot write to the specified device."},
    {30, u"The system cannot read from the specified device."},
    {31, u"A device attached to the system is not functioning."},
    {80, u"The file exists."},
    {87, u"The parameter is incorrect."},
    {112, u"There is not enough space on the disk."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {126, u"The specified module could not be found."},
    {127, u"The specified procedure could not be found."},
    {131, u"An attempt was made to move the file pointer before the beginning of the file."},
    {145, u"The directory is not empty."},
    {161, u"The specified path is invalid."},
    {183, u"Cannot create a file when that file already exists."},
    {193, u"The file is not a valid library."},
    {206, u"The filename or extension is too long."},
    {267, u"The directory name is invalid."},
    {1114, u"A library initialization routine failed."},
};

}  // namespace

uint32_t lastError() {
    return t_lastError;
}

void setLastError(uint32_t code) {
    t_lastError = code;
}

// Only translates: the caller passes the result to setLastError() itself. Taking the errno as an
// argument lets the caller save it before another call overwrites it.
uint32_t errorFromErrno(int err, bool forFolder) {
    switch (err) {
        case 0:
            return kErrorSuccess;
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            // ENOTDIR means that a part of the path before the last is not a folder. A missing
            // parent folder arrives as ENOENT instead and so gives 2, not 3.
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kErrorAccessDenied;
        case EEXIST:
            // Creating a folder over an existing name with forFolder true gives 183; the same
            // EEXIST with the default argument gives 80.
            return forFolder ? kErrorAlreadyExists : kErrorFileExists;
        case ENOSPC:
        case EDQUOT:
            return kErrorDiskFull;
        case ENOTEMPTY:
            return kErrorDirectoryNotEmpty;
        case EBADF:
            return kErrorInvalidHandle;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case EINVAL:
            return kErrorInvalidParameter;
        case ENAMETOOLONG:
            return kErrorFileNameTooLong;
        case EXDEV:
            // A rename across file systems fails with EXDEV. Code 17 has no name in ErrorCode, but
            // its text is in kErrorTexts.
            return 17;
        default:
            // An errno without a case of its own, such as EIO, ends here as 31, so the original
            // value is lost to the caller.
            return kErrorGeneralFailure;
    }
}

// On false, `text` keeps what it held before, so a caller must test the result before using it.
bool errorText(uint32_t code, std::u16string& text) {
    // Relaxed order is enough because the flag publishes no other data: the table is constant.
    if (!g_textsAvailable.load(std::memory_order_relaxed))
        return false;
    for (const ErrorTextRow& row : kErrorTexts) {
        if (row.code == code) {
            text = row.text;
            return true;
        }
    }
    return false;
}

namespace sim {
// Acts on the whole process, not just the calling thread, and lasts until it is called again with
// true.
void setErrorTextsAvailable(bool available) {
    g_textsAvailable.store(available);
}
}  // namespace sim

}  // namespace platform
