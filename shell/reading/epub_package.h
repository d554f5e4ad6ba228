// The parts of an EPUB that say what to read: the container (where the package is), the package
// (the reading order and the contents file) and the NCX contents, each parsed in memory.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct EpubPackage {
    std::vector<std::u16string> spine;  // archive item names in reading order
    std::u16string contents;            // the NCX's item name; empty when there is none
};

struct EpubContentsEntry {
    std::u16string label;     // blanks folded, trimmed
    std::u16string item;      // the archive item it points into
    std::u16string fragment;  // empty: the item's start
};

// The package's item name from META-INF/container.xml; false when there is none.
bool readEpubContainer(const std::string& bytes, std::u16string& packageItem);

// The reading order and contents item of a package file; false when it is not well formed.
bool readEpubPackage(const std::string& bytes, const std::u16string& packageItem,
                     EpubPackage& package);

// Every navigation point of the contents' map in document order (nested ones after their
// parent). False when the file breaks off; the entries before the fault are kept.
bool readEpubContents(const std::string& bytes, const std::u16string& contentsItem,
                      std::vector<EpubContentsEntry>& entries);

// The archive item an href names, relative to the item that holds it, its "%XX" escapes
// decoded; the fragment after '#' goes to `fragment`. Empty when the href climbs out of the
// archive.
std::u16string resolveEpubHref(const std::u16string& from, const std::u16string& href,
                               std::u16string* fragment = nullptr);

}  // namespace shell
