// Per-folder name indexes. A folder is read once and its names folded into a hash map; a later
// lookup costs one stat of the folder. The index is trusted only when the folder's change times
// are older than the read by more than the file system's time step, so a change made in the
// same step as the read (same second on coarse file systems) cannot hide behind an equal stamp.
// Save temporaries are left out, and those a cut save left behind are removed on the way.

#include "platform/storage/name_index_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <VStrings>
#include <algorithm>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/storage/save_temporary_internal.h"

namespace platform::internal {
namespace {

constexpr int64_t kFineStepNs = 50'000'000;       // a kernel tick, with room to spare
constexpr int64_t kCoarseStepNs = 2'000'000'000;  // whole-second (or two-second) file systems
constexpr std::size_t kMaxFolders = 64;           // indexes kept, least recently used goes
constexpr std::size_t kMaxNames = 200'000;        // names kept over all indexes

struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FolderStamp& o) const {
        return device == o.device && inode == o.inode && modifiedNs == o.modifiedNs &&
               changedNs == o.changedNs;
    }
};

struct FolderIndex {
    FolderStamp stamp;
    bool trusted = false;  // the stamp is older than the read by more than a time step
    std::unordered_map<std::u16string, std::string> byFolded;  // the first host name in order
    uint64_t lastUse = 0;
};

struct Indexes {
    std::mutex mutex;
    std::unordered_map<std::string, FolderIndex> byFolder;  // by host folder path
    std::size_t names = 0;
    uint64_t uses = 0;
};

Indexes& indexes() {
    static Indexes i;
    return i;
}

int64_t nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool stampOf(const std::string& folder, FolderStamp& stamp) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    return true;
}

// ASCII names, the common case, fold without a wide copy through the text helpers.
std::u16string foldName(const char* name) {
    std::u16string out;
    for (const char* c = name; *c; ++c) {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x80)
            return foldCase(utf8ToUtf16(name));
        out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char16_t>(byte + 32) : byte);
    }
    return out;
}

// Reads a folder whose stamp (taken before the read) is `stamp`; false when it cannot be read.
bool build(const std::string& folder, const FolderStamp& stamp, FolderIndex& index) {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (isSaveTemporary(name)) {
            if (isStaleSaveTemporary(name))
                ::unlinkat(::dirfd(dir), name, 0);  // a leftover of a cut save
            continue;
        }
        std::string& best = index.byFolded[foldName(name)];
        if (best.empty() || best > name)
            best = name;
    }
    ::closedir(dir);
    index.stamp = stamp;
    bool wholeSeconds =
        stamp.modifiedNs % 1'000'000'000 == 0 && stamp.changedNs % 1'000'000'000 == 0;
    int64_t newest = std::max(stamp.modifiedNs, stamp.changedNs);
    index.trusted = newest + (wholeSeconds ? kCoarseStepNs : kFineStepNs) < nanoseconds(now);
    return true;
}

// Makes room for `incoming` names. Mutex held.
void evict(Indexes& all, std::size_t incoming) {
    while (!all.byFolder.empty() &&
           (all.byFolder.size() >= kMaxFolders || all.names + incoming > kMaxNames)) {
        auto oldest = all.byFolder.begin();
        for (auto it = all.byFolder.begin(); it != all.byFolder.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        }
        all.names -= oldest->second.byFolded.size();
        all.byFolder.erase(oldest);
    }
}

std::string lookUp(const FolderIndex& index, const std::u16string& folded) {
    auto found = index.byFolded.find(folded);
    return found == index.byFolded.end() ? std::string() : found->second;
}

}  // namespace

std::string findFoldedName(const std::string& folder, const std::u16string& folded) {
    FolderStamp stamp;
    if (!stampOf(folder, stamp))
        return {};
    Indexes& all = indexes();
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        auto found = all.byFolder.find(folder);
        if (found != all.byFolder.end() && found->second.trusted && found->second.stamp == stamp) {
            found->second.lastUse = ++all.uses;
            return lookUp(found->second, folded);
        }
    }
    FolderIndex index;  // read without the lock: other folders' lookups go on meanwhile
    if (!build(folder, stamp, index))
        return {};
    std::string name = lookUp(index, folded);
    if (!index.trusted)
        return name;  // changed too recently to keep; the next lookup reads again
    std::lock_guard<std::mutex> lock(all.mutex);
    auto old = all.byFolder.find(folder);
    if (old != all.byFolder.end()) {
        all.names -= old->second.byFolded.size();
        all.byFolder.erase(old);
    }
    if (index.byFolded.size() <= kMaxNames) {
        evict(all, index.byFolded.size());
        index.lastUse = ++all.uses;
        all.names += index.byFolded.size();
        all.byFolder.emplace(folder, std::move(index));
    }
    return name;
}

}  // namespace platform::internal
