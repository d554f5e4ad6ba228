// ZipArchive over minizip's unzip API on the archive's host file. Item names are UTF-8 when the
// archive says so, else taken as Windows-1250, the device's 8-bit text.

#include "shell/reading/zip_archive.h"

#include <minizip/unzip.h>

#include <VStrings>
#include <array>

#include "platform/base/last_error.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"

namespace shell {

namespace {

// Lists a zip archive's items once, when it is opened, and later inflates single items from the
// places noted then. open() walks the directory and fills two vectors in step, so an item number
// indexes both the item and its position. extract() and read() share the one minizip handle and
// move its current item, so they must not run at the same time on one archive. Both inflate in
// chunks and accept the data only when the reading and the closing of the item both succeed.
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr std::size_t kNameBytes = 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Bit 11 of the flags marks a UTF-8 name. Names without it are still taken as UTF-8 when isUtf8
// accepts their bytes.
std::u16string itemName(const std::string& bytes, uLong flags) {
    if ((flags & kUtf8NameFlag) != 0 || isUtf8(bytes))
        return utf8ToUtf16(bytes);
    return cp1250ToUtf16(bytes);
}

// Makes every folder of `path` (a device path) up to its last '\'.
bool makeFoldersOf(const std::u16string& path) {
    // The search starts at 1 so that a leading '\' gives no empty folder name.
    // "\Flashdisk\Books\a.txt" makes "\Flashdisk", then "\Flashdisk\Books"; the part after the
    // last '\' is left alone.
    for (std::size_t at = path.find(u'\\', 1); at != std::u16string::npos;
         at = path.find(u'\\', at + 1)) {
        const std::u16string folder = path.substr(0, at);
        // A folder that is there already is no failure, as items of one archive often share
        // folders.
        if (!platform::createDirectory(folder.c_str()) &&
            platform::lastError() != platform::kErrorAlreadyExists)
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::open(const char16_t* path) {
    const auto host = platform::resolveDevicePath(path);
    if (!host || !host->exists || host->isFolder)
        return nullptr;
    unzFile handle = unzOpen64(host->host.c_str());
    if (handle == nullptr)
        return nullptr;
    // From here the archive owns the handle, so the early returns below close it through the
    // destructor.
    std::unique_ptr<ZipArchive> archive(new ZipArchive(handle));
    for (int status = unzGoToFirstFile(handle); status == UNZ_OK;
         status = unzGoToNextFile(handle)) {
        unz_file_info64 info{};
        std::array<char, kNameBytes> name{};
        // One byte less than the array is offered, so the name ends in a zero even when it fills
        // the space; longer names are cut at 1023 bytes.
        if (unzGetCurrentFileInfo64(handle, &info, name.data(), name.size() - 1, nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return nullptr;
        unz64_file_pos position{};
        if (unzGetFilePos64(handle, &position) != UNZ_OK)
            return nullptr;
        ZipItem item;
        item.name = itemName(name.data(), info.flag);
        item.size = info.uncompressed_size;
        item.isFolder = !item.name.empty() && item.name.back() == u'/';
        // Both vectors grow together; an entry added to one alone would shift the numbers of the
        // items after it.
        archive->m_items.push_back(std::move(item));
        archive->m_positions.push_back({position.pos_in_zip_directory, position.num_of_file});
    }
    return archive;
}

ZipArchive::~ZipArchive() {
    unzClose(m_handle);
}

// Searches from the front, so of several items with the same name the first is found.
int ZipArchive::find(const std::u16string& name) const {
    for (std::size_t k = 0; k < m_items.size(); ++k) {
        if (m_items[k].name == name)
            return static_cast<int>(k);
    }
    return -1;
}

// Does not check the name, which extract() does beforehand. A number out of range throws, since
// item() uses at(). Item "a/b.txt" under "\Books" gives "\Books\a\b.txt".
std::u16string ZipArchive::targetOf(int k, const std::u16string& folder) const {
    std::u16string target = folder;
    if (target.empty() || target.back() != u'\\')
        target += u'\\';
    for (char16_t c : item(k).name)
        target += c == u'/' ? u'\\' : c;
    return target;
}

bool ZipArchive::extract(int k, const std::u16string& folder, platform::Durability durability) {
    if (k < 0 || k >= count() || !safeItemName(item(k).name))
        return false;
    std::u16string target = targetOf(k, folder);
    if (item(k).isFolder) {
        target.pop_back();
        // The closing '\' makes the item's own folder count as one to be made, not just its
        // parents.
        return makeFoldersOf(target + u'\\');
    }
    if (!makeFoldersOf(target))
        return false;
    const Position& at = m_positions[static_cast<std::size_t>(k)];
    unz64_file_pos position{at.directoryOffset, at.number};
    if (unzGoToFilePos64(m_handle, &position) != UNZ_OK || unzOpenCurrentFile(m_handle) != UNZ_OK)
        return false;
    platform::SafeFileWriter writer(target.c_str());
    std::vector<char> chunk(kChunkBytes);
    // When the target cannot be opened the loop is skipped, but the item is still closed below,
    // which leaves the handle ready for the next one.
    bool whole = writer.isOpen();
    while (whole) {
        const int read =
            unzReadCurrentFile(m_handle, chunk.data(), static_cast<unsigned>(kChunkBytes));
        if (read == 0)
            break;
        // A negative count is minizip's error and ends the loop just as a failed write does.
        whole = read > 0 && writer.write(chunk.data(), static_cast<std::size_t>(read));
    }
    // The checksum is checked when the item is closed: a damaged item is never committed.
    const bool checked = unzCloseCurrentFile(m_handle) == UNZ_OK;
    if (!whole || !checked) {
        writer.discard();
        return false;
    }
    return writer.commit(durability);
}

bool ZipArchive::read(int k, std::string& bytes, std::size_t limit) {
    bytes.clear();
    // An item whose stated size is over the limit is refused before anything is inflated. Past
    // this test the size fits in size_t, as it is no larger than the limit, so the cast for
    // reserve() loses nothing.
    if (k < 0 || k >= count() || item(k).isFolder || item(k).size > limit)
        return false;
    const Position& at = m_positions[static_cast<std::size_t>(k)];
    unz64_file_pos position{at.directoryOffset, at.number};
    if (unzGoToFilePos64(m_handle, &position) != UNZ_OK || unzOpenCurrentFile(m_handle) != UNZ_OK)
        return false;
    // The stated size may lie: the limit is checked on what actually comes out.
    bytes.reserve(static_cast<std::size_t>(item(k).size));
    std::vector<char> chunk(kChunkBytes);
    bool whole = true;
    while (whole) {
        const int read =
            unzReadCurrentFile(m_handle, chunk.data(), static_cast<unsigned>(kChunkBytes));
        if (read == 0)
            break;
        // Tested before the append, so `bytes` never holds more than `limit`.
        whole = read > 0 && bytes.size() + static_cast<std::size_t>(read) <= limit;
        if (whole)
            bytes.append(chunk.data(), static_cast<std::size_t>(read));
    }
    const bool checked = unzCloseCurrentFile(m_handle) == UNZ_OK;
    if (!whole || !checked) {
        bytes.clear();
        // clear() alone would keep the reserved memory with the caller's string.
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}

// Splits at both separators, because targetOf() turns '/' into '\' and keeps a '\' as it is. Empty
// parts pass, so a folder item's closing '/' is allowed.
bool safeItemName(const std::u16string& name) {
    if (name.empty() || name.front() == u'/' || name.front() == u'\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(u"/\\", start);
        if (end == std::u16string::npos)
            end = name.size();
        const std::u16string part = name.substr(start, end - start);
        // The whole part is compared: "a/../b" is refused here, while "a..b" gets past this test.
        if (part == u"..")
            return false;
        for (char16_t c : part) {
            if (!platform::isNameCharacter(c))
                return false;  // ':' among them, so no drive letter
        }
        start = end + 1;
    }
    return true;
}

}  // namespace shell
