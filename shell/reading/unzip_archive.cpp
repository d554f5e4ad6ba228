// unzipArchiveToFolder and the check that goes before it, over ZipArchive and the shell's busy
// tick (started here only when none runs, and then stopped here too). Items are renamed into
// place unsynced and made durable together by one flush at the end: one drive flush in place
// of a sync per item.

#include "shell/reading/unzip_archive.h"

#include <set>
#include <string>
#include <vector>

#include "platform/storage/disk_space.h"
#include "platform/storage/store_flush.h"
#include "shell/core/shell_state.h"
#include "shell/reading/zip_archive.h"

namespace shell {

namespace {

ArchiveCheck check(const ZipArchive& archive, const char16_t* folder) {
    uint64_t total = 0;
    for (int k = 0; k < archive.count(); ++k) {
        if (!safeItemName(archive.item(k).name))
            return ArchiveCheck::UnsafeName;
        total += archive.item(k).size;
    }
    // The folder may not exist yet: its drive's space is what counts.
    const std::u16string path(folder);
    const std::u16string drive = path.substr(0, path.find(u'\\', 1));
    platform::DiskSpace space;
    if (!platform::diskSpace(drive.c_str(), space) || total > space.freeToCaller)
        return ArchiveCheck::TooLarge;
    return ArchiveCheck::Fits;
}

// Adds every folder on the way to `target` (a device path), its drive's folder first: the
// folders whose entries an extraction may have changed.
void addFoldersOf(const std::u16string& target, std::set<std::u16string>& folders) {
    for (std::size_t at = target.find(u'\\', 1); at != std::u16string::npos;
         at = target.find(u'\\', at + 1))
        folders.insert(target.substr(0, at));
}

}  // namespace

ArchiveCheck checkArchive(const char16_t* archive, const char16_t* folder) {
    const std::unique_ptr<ZipArchive> opened = ZipArchive::open(archive);
    return opened ? check(*opened, folder) : ArchiveCheck::CannotOpen;
}

int unzipArchiveToFolder(const char16_t* archive, const char16_t* folder) {
    const std::unique_ptr<ZipArchive> opened = ZipArchive::open(archive);
    if (!opened || check(*opened, folder) != ArchiveCheck::Fits)
        return 0;
    BackgroundThreads& threads = shellState().backgroundThreads;
    const bool ownTick = threads.startBusyTick(BusyTickSound::Bookmark);
    bool whole = true;
    std::set<std::u16string> written;
    for (int k = 0; k < opened->count() && whole; ++k) {
        whole = opened->extract(k, folder, platform::Durability::Deferred);
        addFoldersOf(opened->targetOf(k, folder), written);
    }
    // Until this flush a power cut may lose any item: the caller keeps the archive till then.
    whole = whole && platform::flushFolders({written.begin(), written.end()});
    if (ownTick)
        threads.stopBusyTick();
    return whole ? 1 : 0;
}

}  // namespace shell
