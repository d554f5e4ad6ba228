// Searches in zero-terminated char16_t text, with the standard wide-string rules: the terminator
// itself can be found, and an empty part is found at the start. A null text finds nothing.

#include "VStrings"

char16_t* findTcsChar(const char16_t* text, char16_t c) {
    if (!text)
        return nullptr;
    for (;; ++text) {
        if (*text == c)
            return const_cast<char16_t*>(text);
        if (*text == 0)
            return nullptr;
    }
}

char16_t* findLastTcsChar(const char16_t* text, char16_t c) {
    if (!text)
        return nullptr;
    const char16_t* last = nullptr;
    for (;; ++text) {
        if (*text == c)
            last = text;
        if (*text == 0)
            return const_cast<char16_t*>(last);
    }
}

char16_t* findTcsString(const char16_t* text, const char16_t* part) {
    if (!text || !part)
        return nullptr;
    if (*part == 0)
        return const_cast<char16_t*>(text);
    for (; *text != 0; ++text) {
        std::size_t i = 0;
        while (part[i] != 0 && text[i] == part[i])
            ++i;  // stops at the text's terminator too
        if (part[i] == 0)
            return const_cast<char16_t*>(text);
    }
    return nullptr;
}
