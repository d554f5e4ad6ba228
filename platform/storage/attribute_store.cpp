// The attribute store: one text line per entry, "<hex bits> <relative path>", rewritten whole
// through a temporary file under the store's lock, so processes sharing a root keep each
// other's changes. Unreadable lines are skipped; the next write drops them.

#include "platform/storage/attribute_store_internal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/storage/attributes.h"
#include "platform/storage/host_files_internal.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"

namespace platform::internal {
namespace {

struct StoreState {
    std::mutex mutex;
    std::shared_ptr<const AttributeMap> map = std::make_shared<AttributeMap>();
    StoreFileView view;  // of the file the map was read from
};

StoreState& state() {
    static StoreState s;
    return s;
}

std::string storePath() {
    return platformFilesFolder() + "/attributes";
}

std::shared_ptr<AttributeMap> parse(const std::string& text) {
    auto map = std::make_shared<AttributeMap>();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        if (space == 0 || space == std::string::npos || space > 2 || space + 1 >= line.size())
            continue;
        std::string hex = line.substr(0, space);
        char* end = nullptr;
        unsigned long bits = std::strtoul(hex.c_str(), &end, 16);
        if (*end != '\0' || (bits & ~kSettableAttributes) != 0)
            continue;
        (*map)[line.substr(space + 1)] = static_cast<uint32_t>(bits);
    }
    return map;
}

// Re-reads the store when another process (or a new root) changed it. Mutex held.
bool refresh(StoreState& s) {
    return refreshFromHostFile(storePath(), s.view, s.map, parse);
}

bool write(StoreState& s, std::shared_ptr<AttributeMap> map) {
    std::vector<const AttributeMap::value_type*> rows;
    for (const auto& row : *map)
        rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](auto a, auto b) { return a->first < b->first; });
    std::string text;
    char bits[8];
    for (const auto* row : rows) {
        std::snprintf(bits, sizeof bits, "%02x ", row->second);
        text += bits + row->first + "\n";
    }
    if (!writeHostFileAtomically(storePath(), text))
        return false;
    s.map = std::move(map);
    s.view.adopt(storePath());
    return true;
}

uint32_t defaultBits(bool isFolder) {
    return isFolder ? 0 : kAttributeArchive;
}

bool isAtOrBelow(const std::string& key, const std::string& relative) {
    return key == relative ||
           (key.size() > relative.size() && key.compare(0, relative.size(), relative) == 0 &&
            key[relative.size()] == '/');
}

// Applies `change` to the store as it is on disk and writes the result. A change that finds
// nothing to do (most new files) costs no lock; one that does is made again under the lock
// when another process wrote the store meanwhile.
template <typename Change>
bool update(Change change) {
    StoreState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool readable = refresh(s);
    auto map = std::make_shared<AttributeMap>(*s.map);
    if (readable && !change(*map))
        return true;  // nothing changed: no write
    HostFileLock fileLock(storePath());
    if (!fileLock.isHeld())
        return false;
    if (!readable || !s.view.isCurrent(storePath())) {
        if (!refresh(s))
            return false;
        map = std::make_shared<AttributeMap>(*s.map);
        if (!change(*map))
            return true;
    }
    return write(s, std::move(map));
}

}  // namespace

void attributeStoreForget() {
    StoreState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.map = std::make_shared<AttributeMap>();
    s.view.forget();
}

std::shared_ptr<const AttributeMap> attributeSnapshot() {
    StoreState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    (void)refresh(s);  // an unreadable store reads as empty: every entry has its default bits
    return s.map;
}

uint32_t attributesOf(const AttributeMap& store, const std::string& relative, bool isFolder) {
    auto found = store.find(relative);
    uint32_t bits = found != store.end() ? found->second : defaultBits(isFolder);
    if (isFolder)
        return bits | kAttributeFolder;
    return bits ? bits : kAttributeNormal;
}

uint32_t attributesOf(const std::string& relative, bool isFolder) {
    return attributesOf(*attributeSnapshot(), relative, isFolder);
}

bool storeAttributes(const std::string& relative, bool isFolder, uint32_t attributes) {
    uint32_t bits = attributes & kSettableAttributes;
    return update([&](AttributeMap& map) {
        auto found = map.find(relative);
        if (bits == defaultBits(isFolder)) {
            if (found == map.end())
                return false;
            map.erase(found);
            return true;
        }
        if (found != map.end() && found->second == bits)
            return false;
        map[relative] = bits;
        return true;
    });
}

bool forgetAttributes(const std::string& relative) {
    return update([&](AttributeMap& map) {
        bool changed = false;
        for (auto it = map.begin(); it != map.end();) {
            if (isAtOrBelow(it->first, relative)) {
                it = map.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    });
}

bool moveAttributes(const std::string& from, const std::string& to) {
    return update([&](AttributeMap& map) {
        AttributeMap moved;
        bool changed = false;
        for (auto it = map.begin(); it != map.end();) {
            if (isAtOrBelow(it->first, to)) {  // whatever stood at the target is gone
                it = map.erase(it);
                changed = true;
            } else if (isAtOrBelow(it->first, from)) {
                moved[to + it->first.substr(from.size())] = it->second;
                it = map.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        map.insert(moved.begin(), moved.end());
        return changed;
    });
}

bool copyAttributes(const std::string& from, const std::string& to) {
    return update([&](AttributeMap& map) {
        auto found = map.find(from);
        auto target = map.find(to);
        if (found == map.end()) {
            if (target == map.end())
                return false;
            map.erase(target);
            return true;
        }
        map[to] = found->second;
        return true;
    });
}

}  // namespace platform::internal
