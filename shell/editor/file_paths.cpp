// Path splitting and comparing over VStrings' case folding and the platform's attributes.

#include "shell/editor/file_paths.h"

#include <VStrings>

#include "platform/storage/files.h"

namespace shell {

// Splits and compares paths on the backslash, as text, and asks the platform for attributes only
// in pathExists and isFolder. Most functions first bring a path to one form, with or without a
// final slash, so that "\SD Card\a" and "\SD Card\a\" give the same answer. Comparisons then
// ignore case. Stripping removes repeated final slashes but stops at one character, so a lone "\"
// survives.
std::u16string withoutFinalSlash(std::u16string path) {
    while (path.size() > 1 && path.back() == u'\\')
        path.pop_back();
    return path;
}

std::u16string withFinalSlash(std::u16string path) {
    // An empty path becomes "\".
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
    return path;
}

std::u16string lastComponent(const std::u16string& path) {
    const std::u16string bare = withoutFinalSlash(path);
    const std::size_t slash = bare.rfind(u'\\');
    // A path with no slash is its own last component; a lone "\" gives an empty string.
    return slash == std::u16string::npos ? bare : bare.substr(slash + 1);
}

std::u16string parentFolder(const std::u16string& path) {
    const std::u16string bare = withoutFinalSlash(path);
    const std::size_t slash = bare.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : bare.substr(0, slash + 1);
}

std::u16string driveOf(const std::u16string& path) {
    // Skips the leading slash so that the search finds the one after the drive: in "\SD Card\a" it
    // starts at 1 and finds index 8, giving "\SD Card". With no further slash the whole path is
    // returned.
    const std::size_t start = !path.empty() && path[0] == u'\\' ? 1 : 0;
    return path.substr(0, path.find(u'\\', start));
}

bool samePath(const std::u16string& a, const std::u16string& b) {
    return compareNoCase(withoutFinalSlash(a).c_str(), withoutFinalSlash(b).c_str()) == 0;
}

bool isWithinTree(const std::u16string& tree, const std::u16string& path) {
    // The final slash on both sides keeps "\SD Card\ab" from counting as inside "\SD Card\a",
    // while the folder itself still matches.
    const std::u16string folder = withFinalSlash(tree);
    const std::u16string inside = withFinalSlash(path);
    return inside.size() >= folder.size() &&
           compareNoCase(inside.substr(0, folder.size()).c_str(), folder.c_str()) == 0;
}

bool onSameDrive(const std::u16string& a, const std::u16string& b) {
    return compareNoCase(driveOf(a).c_str(), driveOf(b).c_str()) == 0;
}

bool pathExists(const std::u16string& path) {
    return platform::fileAttributes(withoutFinalSlash(path).c_str()) !=
           platform::kInvalidAttributes;
}

bool isFolder(const std::u16string& path) {
    const uint32_t attributes = platform::fileAttributes(withoutFinalSlash(path).c_str());
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeFolder) != 0;
}

}  // namespace shell
