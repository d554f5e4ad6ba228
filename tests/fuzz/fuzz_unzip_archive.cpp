// The file manager's unzip over any archive: the input as the archive itself, or as items
// ("name" NUL "content" NUL ...) written into one. What must hold: nothing lands outside the
// folder it unpacks to, the archive stays as it was, a refused archive writes nothing, and what
// an unpacking leaves in the folder are its items' own files and folders (a failed item leaves
// no part of itself).

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <VStrings>

#include "platform/storage/attributes.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/files.h"
#include "shell/reading/unzip_archive.h"
#include "shell/reading/zip_archive.h"
#include "tests/fuzz/fuzz_root.h"
#include "tests/shell/reading/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using fuzz::require;

constexpr char16_t kArchive[] = u"\\SD Card\\u.zip";
constexpr char16_t kFolder[] = u"\\SD Card\\Cel\\";
constexpr uint64_t kCardRoom = 1u << 20;  // bounds what one input may unpack
constexpr std::size_t kMostItems = 8;

class CardRoot : public fuzz::TempRoot {
public:
    CardRoot() : TempRoot("unzip_archive") {
        fs::create_directories(folder() + "/SD Card");
        fs::create_directories(folder() + "/FlashDisk");
        platform::sim::setFreeSpace(u"SD Card", kCardRoom);
    }
    std::string archive() const { return folder() + "/SD Card/u.zip"; }
    std::string target() const { return folder() + "/SD Card/Cel"; }
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string readHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The archive's items as paths under the folder ('/'-separated, lower case), with every folder
// on their way; after a whole unpacking, each item is on the device.
std::set<std::string> itemPaths(bool unpacked) {
    std::set<std::string> paths;
    const std::unique_ptr<shell::ZipArchive> archive = shell::ZipArchive::open(kArchive);
    require(archive != nullptr);
    for (int k = 0; k < archive->count(); ++k) {
        if (unpacked) {
            const std::u16string target = archive->targetOf(k, kFolder);
            require(platform::fileAttributes(target.c_str()) != platform::kInvalidAttributes);
        }
        std::string name = utf16ToUtf8(archive->item(k).name);
        std::replace(name.begin(), name.end(), '\\', '/');
        fs::path path = fs::path(name).lexically_normal();
        for (; !path.empty() && path != path.root_path(); path = path.parent_path())
            paths.insert(lower(path.generic_string()));
    }
    return paths;
}

// Items from "name" NUL "content" NUL ...
test::ZipItems itemsOf(const std::string& bytes) {
    test::ZipItems items;
    std::size_t at = 0;
    while (at < bytes.size() && items.size() < kMostItems) {
        std::size_t end = bytes.find('\0', at);
        const std::string name = bytes.substr(at, end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        end = bytes.find('\0', at);
        const std::string content = bytes.substr(at, end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        if (!name.empty())
            items.emplace_back(name, content);
    }
    return items;
}

}  // namespace

// First byte: 0 the archive itself, 1 items written into one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CardRoot root;
    if (size < 1 || size > 64 * 1024)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::error_code ignored;
    fs::remove_all(root.target(), ignored);
    fs::remove(root.archive(), ignored);
    if (data[0] % 2 == 0) {
        std::ofstream(root.archive(), std::ios::binary) << bytes;
    } else if (!test::writeZip(root.archive(), itemsOf(bytes))) {
        return 0;
    }
    const std::string archive = readHost(root.archive());

    const shell::ArchiveCheck check = shell::checkArchive(kArchive, kFolder);
    const int result = shell::unzipArchiveToFolder(kArchive, kFolder);
    require(result == 0 || check == shell::ArchiveCheck::Fits);
    require(readHost(root.archive()) == archive);

    // The root holds the card with the archive and the folder, and the empty flash disk.
    for (auto it = fs::recursive_directory_iterator(root.folder());
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = fs::relative(it->path(), root.folder()).generic_string();
        require(path == "SD Card" || path == "SD Card/u.zip" || path == "FlashDisk" ||
                path == "SD Card/Cel" || path.rfind("SD Card/Cel/", 0) == 0);
    }
    if (check != shell::ArchiveCheck::Fits) {
        require(!fs::exists(root.target()));
        return 0;
    }
    const std::set<std::string> items = itemPaths(result == 1);
    if (!fs::exists(root.target()))
        return 0;
    for (auto it = fs::recursive_directory_iterator(root.target());
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = lower(fs::relative(it->path(), root.target()).generic_string());
        require(items.count(path) == 1);
    }
    return 0;
}
