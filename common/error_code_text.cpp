// The built-in texts of system error codes 0-31: the error log's fallback when the system gives
// no text of its own. Standard system message texts, one row per code.

#include "common/ulmet_internal.h"

namespace ulmet {
namespace {

// The position in the array is the error code, so row order is the mapping: kTexts[5] is "Access
// is denied." for code 5. A row inserted or dropped in the middle would shift the text of each
// later code.
constexpr const char16_t* kTexts[] = {
    u"The operation completed successfully.",
    u"Incorrect function.",
    u"The system cannot find the file specified.",
    u"The system cannot find the path specified.",
    u"The system cannot open the file.",
    u"Access is denied.",
    u"The handle is invalid.",
    u"The storage control blocks were destroyed.",
    u"Not enough storage is available to process this command.",
    u"The storage control block address is invalid.",
    u"The environment is incorrect.",
    u"An attempt was made to load a program with an incorrect format.",
    u"The access code is invalid.",
    u"The data is invalid.",
    u"Not enough storage is available to complete this operation.",
    u"The system cannot find the drive specified.",
    u"The directory cannot be removed.",
    u"The system cannot move the file to a different disk drive.",
    u"There are no more files.",
    u"The media is write protected.",
    u"The system cannot find the specified device.",
    u"The device is not ready.",
    u"The device does not recognize the command.",
    u"Data error (cyclic redundancy check).",
    u"The program issued a command but the command length is incorrect.",
    u"The drive cannot locate a specific area or track on the disk.",
    u"The specified disk or diskette cannot be accessed.",
    u"The drive cannot find the sector requested.",
    u"The printer is out of paper.",
    u"The system cannot write to the specified device.",
    u"The system cannot read from the specified device.",
    u"A device attached to the system is not functioning.",
};
// Ties the row count to the bound 32 in errorCodeText: with a row missing, code 31 would read past
// the end. It counts rows only, so two swapped rows still compile.
static_assert(sizeof kTexts / sizeof kTexts[0] == 32, "codes 0-31");

}  // namespace

// Never returns null, so lastErrorSuffix can assign the result straight to a string. The pointer
// is to a literal: it stays valid while the library is loaded and must not be freed. Code 31 gets
// the last row, 32 and above the fallback text.
const char16_t* errorCodeText(unsigned code) {
    return code < 32 ? kTexts[code] : u"Unknown error code!";
}

}  // namespace ulmet
