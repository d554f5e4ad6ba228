// Length, bounded copy, comparison and in-place trimming of zero-terminated char16_t text.
// None of these reports through shellAssert: libplatform links them without the shell core.

#include <cstring>

#include "VStrings"
#include "common/vstrings/text_units.h"

std::size_t lengthTcs(const char16_t* text) {
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

std::size_t vstrings::copyUnitsInto(char16_t* dest, std::size_t capacity, const char16_t* src,
                                    std::size_t length) {
    std::size_t copied = length < capacity ? length : capacity - 1;
    if (copied < length && copied > 0 && isHighSurrogate(src[copied - 1]))
        --copied;
    if (copied > 0)
        std::memmove(dest, src, copied * sizeof(char16_t));
    dest[copied] = 0;
    return copied;
}

int copyTcsInto(char16_t* dest, std::size_t capacity, const char16_t* src) {
    if (!dest || capacity == 0)
        return 0;
    const std::size_t length = lengthTcs(src);
    return vstrings::copyUnitsInto(dest, capacity, src, length) == length ? 1 : 0;
}

int compareTcs(const char16_t* a, const char16_t* b) {
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    for (; *a == *b; ++a, ++b) {
        if (*a == 0)
            return 0;
    }
    return *a < *b ? -1 : 1;
}

char16_t* trimTcs(char16_t* text) {
    if (!text)
        return nullptr;
    const vstrings::TrimmedSpan span = vstrings::trimmedSpan(text);
    char16_t* first = const_cast<char16_t*>(span.begin);
    first[span.length] = 0;
    return first;
}

void freeUnlessShared(char16_t* text, const char16_t* shared) {
    if (text && text != shared)
        delete[] text;
}

int isValidFileNameChar(char16_t c) {
    if (c < 32)
        return 0;
    for (char16_t reserved : u"<>:\"/\\|?*") {
        if (reserved != 0 && c == reserved)
            return 0;
    }
    return 1;
}
