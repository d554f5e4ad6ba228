// Persistent attributes of files and folders: a sidecar store in <root>/.platform/attributes
// holding, per path below the root, the bits that differ from the default (archive on files).
// Internal to libplatform; files.cpp and file_search.cpp keep it in step with the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform::internal {

using AttributeMap = std::unordered_map<std::string, uint32_t>;

// The store as it is now on disk, for many lookups in a row (a directory search).
std::shared_ptr<const AttributeMap> attributeSnapshot();

// The attributes of an entry given a snapshot (or the current store).
uint32_t attributesOf(const AttributeMap& store, const std::string& relative, bool isFolder);
uint32_t attributesOf(const std::string& relative, bool isFolder);

// Each returns false (with the last error set) when the store could not be written.
[[nodiscard]] bool storeAttributes(const std::string& relative, bool isFolder, uint32_t attributes);
[[nodiscard]] bool forgetAttributes(
    const std::string& relative);  // the entry and everything below it
[[nodiscard]] bool moveAttributes(const std::string& from, const std::string& to);
[[nodiscard]] bool copyAttributes(const std::string& from, const std::string& to);

}  // namespace platform::internal
