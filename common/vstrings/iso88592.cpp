// ISO-8859-2 (Latin-2) to UTF-16, whole and byte by byte for decoders that take one byte at a
// time (the XML front end); the Windows-1250 byte form is in cp1250.cpp. The table is in
// iso88592_table.cpp.

#include "VStrings"
#include "common/vstrings/iso88592_table.h"

char16_t iso88592ByteToUtf16(unsigned char byte) {
    return byte < 0xA0 ? char16_t(byte) : vstrings::kIso88592FromA0[byte - 0xA0];
}

std::u16string iso88592ToUtf16(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text += iso88592ByteToUtf16(static_cast<unsigned char>(byte));
    return text;
}
