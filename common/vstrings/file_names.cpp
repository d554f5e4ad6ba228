// The guarded helpers: file-name joining and comparison and trimmed copies. Each reports a null
// pointer through shellAssert and returns 0; this is the only file that needs the shell core.

#include <cstring>
#include <initializer_list>
#include <new>

#include "ShellAssert"
#include "VStrings"
#include "common/vstrings/text_units.h"

namespace {

constexpr char kSource[] = "VStrings";
constexpr char16_t kFolderSeparator = u'\\';

// True when every pointer is set; otherwise reports the function once.
bool parametersPresent(int line, const char* function,
                       std::initializer_list<const void*> pointers) {
    for (const void* pointer : pointers) {
        if (!pointer) {
            shellAssert(0, kSource, line, "Function '%s': parameter is NULL!", function);
            return false;
        }
    }
    return true;
}

}  // namespace

int catDirFileNames(char16_t* dest, const char16_t* folder, const char16_t* name) {
    return catDirFileNames(dest, kMaxDevicePath, folder, name);
}

int catDirFileNames(char16_t* dest, std::size_t capacity, const char16_t* folder,
                    const char16_t* name) {
    if (!parametersPresent(__LINE__, "catDirFileNames", {dest, folder, name}))
        return 0;
    const std::size_t folderLength = lengthTcs(folder);
    const std::size_t nameLength = lengthTcs(name);
    const bool separator = folderLength > 0 && folder[folderLength - 1] != kFolderSeparator;
    const std::size_t nameStart = folderLength + (separator ? 1 : 0);
    if (nameStart + nameLength >= capacity) {
        const std::string label =
            utf16ToCp1250(name);  // before dest, which may be the name, is cleared
        if (capacity > 0)
            dest[0] = 0;
        shellAssert(0, kSource, __LINE__, "Function 'catDirFileNames': path too long for '%s'!",
                    label.c_str());
        return 0;
    }
    // The name goes first and the folder last, so dest may be the folder or the name.
    std::memmove(dest + nameStart, name, (nameLength + 1) * sizeof(char16_t));
    if (separator)
        dest[folderLength] = kFolderSeparator;
    if (dest != folder)
        std::memmove(dest, folder, folderLength * sizeof(char16_t));
    return 1;
}

int equalsFileNames(const char16_t* a, const char16_t* b) {
    if (!parametersPresent(__LINE__, "equalsFileNames", {a, b}))
        return 0;
    return compareNoCase(a, b) == 0 ? 1 : 0;
}

int equalsXMLNames(const char16_t* a, const char16_t* b) {
    if (!parametersPresent(__LINE__, "equalsXMLNames", {a, b}))
        return 0;
    return compareTcs(a, b) == 0 ? 1 : 0;
}

int equalsTcs(const char16_t* text, const char16_t* word) {
    if (!parametersPresent(__LINE__, "equalsTcs", {text, word}))
        return 0;
    const vstrings::TrimmedSpan span = vstrings::trimmedSpan(text);
    return lengthTcs(word) == span.length &&
                   std::char_traits<char16_t>::compare(span.begin, word, span.length) == 0
               ? 1
               : 0;
}

int fileNameHasExtension(const char16_t* name, const char16_t* extension) {
    if (!parametersPresent(__LINE__, "fileNameHasExtension", {name, extension}))
        return 0;
    const std::size_t nameLength = lengthTcs(name);
    const std::size_t extensionLength = lengthTcs(extension);
    return nameLength > extensionLength &&
                   compareNoCase(name + nameLength - extensionLength, extension) == 0
               ? 1
               : 0;
}

int copyTcs(char16_t** dest, const char16_t* src) {
    if (!parametersPresent(__LINE__, "copyTcs", {dest, src}))
        return 0;
    const vstrings::TrimmedSpan span = vstrings::trimmedSpan(src);
    if (span.length == 0)
        return 1;
    char16_t* copy = new (std::nothrow) char16_t[span.length + 1];
    if (!copy) {
        shellAssert(0, kSource, __LINE__, "Not enough memory to allocate: '%s'!", "*pptcsDest");
        return 0;
    }
    std::memcpy(copy, span.begin, span.length * sizeof(char16_t));
    copy[span.length] = 0;
    *dest = copy;
    return 1;
}

int copyFileName(char16_t* dest, const char16_t* src, int maxLength) {
    if (!parametersPresent(__LINE__, "copyFileName", {dest, src}))
        return 0;
    const vstrings::TrimmedSpan span = vstrings::trimmedSpan(src);
    // An empty name is no name: an all-blank source or no room gives "" and 0.
    const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    const std::size_t length = span.length < limit ? span.length : limit;
    if (length == 0) {
        dest[0] = 0;
        return 0;
    }
    // Forward, unit by unit: dest may be src, as the trimmed text never starts before it.
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = span.begin[i];
        dest[i] = isValidFileNameChar(c) ? c : u'_';
    }
    dest[length] = 0;
    return 1;
}
