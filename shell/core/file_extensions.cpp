// File-name extension tests and rewrites, each a row of one table of extensions.
// Which files an application offers for which extension is the application's.

#include "shell/core/file_extensions.h"

#include <cstddef>

#include "VStrings"

namespace shell {

namespace {

// 0 when name ends in extension (given in lower case, with its dot) and is at least
// minimumLength long; else 1.
int compareExtension(const char16_t* name, const char16_t* extension, std::size_t minimumLength) {
    const std::size_t length = lengthTcs(name);
    const std::size_t extensionLength = lengthTcs(extension);
    if (length < minimumLength || length < extensionLength)
        return 1;
    const char16_t* tail = name + (length - extensionLength);
    for (std::size_t i = 0; i < extensionLength; ++i) {
        if (foldCase(tail[i]) != extension[i])
            return 1;
    }
    return 0;
}

int replaceExtension(char16_t* name, const char16_t (&extension)[4]) {
    const std::size_t length = lengthTcs(name);
    if (length < 4)
        return static_cast<int>(length);
    for (std::size_t i = 0; i < 3; ++i)
        name[length - 3 + i] = extension[i];
    return static_cast<int>(length);
}

}  // namespace

int cmpExtDocx(const char16_t* name) {
    return compareExtension(name, u".docx", 5);
}
int cmpExtHtm(const char16_t* name) {
    return compareExtension(name, u".htm", 5);
}
int cmpExtHtml(const char16_t* name) {
    return compareExtension(name, u".html", 5);
}
int cmpExtEpub(const char16_t* name) {
    return compareExtension(name, u".epub", 5);
}
int cmpExtTxt(const char16_t* name) {
    return compareExtension(name, u".txt", 4);
}
int cmpExtVdl(const char16_t* name) {
    return compareExtension(name, u".vdl", 4);
}
int cmpExtMp3(const char16_t* name) {
    return compareExtension(name, u".mp3", 4);
}
int cmpExtWav(const char16_t* name) {
    return compareExtension(name, u".wav", 4);
}
int cmpExtZkl(const char16_t* name) {
    return compareExtension(name, u".zkl", 4);
}
int cmpExtBra(const char16_t* name) {
    return compareExtension(name, u".bra", 4);
}
int cmpExtZip(const char16_t* name) {
    return compareExtension(name, u".zip", 4);
}

int setExtTxt(char16_t* name) {
    return replaceExtension(name, u"txt");
}
int setExtBra(char16_t* name) {
    return replaceExtension(name, u"bra");
}

}  // namespace shell
