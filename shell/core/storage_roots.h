// Application kit: the shell's applications may include this header.
// The device's six storage roots, in the order the recorder and the file manager walk them.
#pragma once

#include <array>

namespace shell {

constexpr int kStorageRootCount = 6;

// Root 0 is the built-in flash disk, spelt as its store and its folder are (FlashDisk), so a
// path the device says reads alike everywhere; the rest are removable media, present or not.
const std::array<const char16_t*, kStorageRootCount>& storageRoots();

// Makes root `index` the current folder: 1, or 0 (nothing changed) for an index out of range.
int selectRootFolder(int index);

}  // namespace shell
