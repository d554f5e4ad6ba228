// Device paths as the file manager compares and splits them: case folded, a final '\' ignored,
// the drive being the first component.
#pragma once

#include <string>

namespace shell {

constexpr std::size_t kMaxPathLength = 259;  // units, without the terminator

std::u16string withoutFinalSlash(std::u16string path);
std::u16string withFinalSlash(std::u16string path);
// The last component ("b.txt" of "\SD Card\a\b.txt", "a" of "\SD Card\a\").
std::u16string lastComponent(const std::u16string& path);
// The folder holding the path, ending in '\' ("\SD Card\" for "\SD Card\a").
std::u16string parentFolder(const std::u16string& path);
// "\SD Card" of any path on that drive.
std::u16string driveOf(const std::u16string& path);

bool samePath(const std::u16string& a, const std::u16string& b);
// True when path is the tree's folder itself or lies anywhere below it.
bool isWithinTree(const std::u16string& tree, const std::u16string& path);
bool onSameDrive(const std::u16string& a, const std::u16string& b);

bool pathExists(const std::u16string& path);
bool isFolder(const std::u16string& path);

}  // namespace shell
