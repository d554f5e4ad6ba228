/*
 * Turns UTF-8 into Windows-1250 bytes by way of UTF-16.
 */
#include "synth/front/polish_text.h"

#include <VStrings>

namespace nvl {

std::string cp1250(const char* utf8) {
    return utf16ToPolishCp1250(utf8ToUtf16(utf8));
}

}  // namespace nvl
