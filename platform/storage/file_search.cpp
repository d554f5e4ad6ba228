// File search: the folder is resolved, read once and filtered; results are sorted by name
// without regard to case, so "the first entry" is the same on every run. Save temporaries are
// never listed; those a cut save left behind are removed on the way.

#include "platform/storage/file_search.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include <VStrings>
#include <algorithm>
#include <optional>

#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/host_stat_internal.h"
#include "platform/base/last_error.h"
#include "platform/storage/save_temporary_internal.h"
#include "platform/storage/wildcard.h"

namespace platform {
namespace {

bool fillEntry(const internal::AttributeMap& store, const std::string& folderHost,
               const std::string& folderRelative, const std::string& hostName, FindData& out) {
    internal::HostEntryInfo info;
    if (!internal::hostEntryInfo(folderHost + "/" + hostName, info))
        return false;  // vanished or a dangling link: not listed
    std::string relative = folderRelative.empty() ? hostName : folderRelative + "/" + hostName;
    out.attributes = internal::attributesOf(store, relative, info.isFolder);
    out.times = info.times;
    out.size = info.isFolder ? 0 : info.size;
    out.name = utf8ToUtf16(hostName);
    return true;
}

bool isPlatformEntry(const std::string& folderRelative, const char* name) {
    return folderRelative.empty() && compareNoCase(utf8ToUtf16(name).c_str(), u".platform") == 0;
}

}  // namespace

bool FileSearch::start(const char16_t* pathPattern, FindData& first) {
    m_entries.clear();
    m_next = 0;
    if (!pathPattern || !*pathPattern) {
        setLastError(kErrorBadPathName);
        return false;
    }
    std::u16string text(pathPattern);
    std::size_t sep = text.find_last_of(u"\\/");
    std::u16string folderPath = sep == std::u16string::npos ? u"\\" : text.substr(0, sep + 1);
    std::u16string pattern = sep == std::u16string::npos ? text : text.substr(sep + 1);
    if (pattern.empty()) {
        setLastError(kErrorFileNotFound);
        return false;
    }

    auto store = internal::attributeSnapshot();
    if (!hasWildcards(pattern)) {
        std::optional<HostPath> path = resolveDevicePath(text);
        if (!path)
            return false;
        if (!path->exists || path->relative.empty()) {
            setLastError(path->missingError());
            return false;
        }
        std::size_t slash = path->host.rfind('/');
        if (internal::isSaveTemporary(path->host.c_str() + slash + 1)) {
            setLastError(kErrorFileNotFound);
            return false;
        }
        std::size_t relSlash = path->relative.rfind('/');
        std::string folderRelative =
            relSlash == std::string::npos ? "" : path->relative.substr(0, relSlash);
        FindData entry;
        if (!fillEntry(*store, path->host.substr(0, slash), folderRelative,
                       path->host.substr(slash + 1), entry)) {
            setLastError(kErrorFileNotFound);
            return false;
        }
        m_entries.push_back(std::move(entry));
    } else {
        for (char16_t c : pattern) {
            if (c != u'*' && c != u'?' && !isNameCharacter(c)) {
                setLastError(kErrorInvalidName);
                return false;
            }
        }
        std::optional<HostPath> folder = resolveDevicePath(folderPath);
        if (!folder)
            return false;
        if (!folder->exists || !folder->isFolder) {
            setLastError(kErrorPathNotFound);
            return false;
        }
        DIR* dir = ::opendir(folder->host.c_str());
        if (!dir) {
            setLastError(errorFromErrno(errno, true));
            return false;
        }
        while (const dirent* host = ::readdir(dir)) {
            const char* name = host->d_name;
            if (std::char_traits<char>::compare(name, ".", 2) == 0 ||
                std::char_traits<char>::compare(name, "..", 3) == 0 ||
                isPlatformEntry(folder->relative, name))
                continue;
            if (internal::isSaveTemporary(name)) {
                if (internal::isStaleSaveTemporary(name))
                    ::unlinkat(::dirfd(dir), name, 0);  // a leftover of a cut save
                continue;
            }
            if (!matchesWildcard(utf8ToUtf16(name), pattern))
                continue;
            FindData entry;
            if (fillEntry(*store, folder->host, folder->relative, name, entry))
                m_entries.push_back(std::move(entry));
        }
        ::closedir(dir);
        std::sort(m_entries.begin(), m_entries.end(), [](const FindData& a, const FindData& b) {
            int order = compareNoCase(a.name.c_str(), b.name.c_str());
            return order != 0 ? order < 0 : a.name < b.name;
        });
    }
    return next(first);
}

bool FileSearch::next(FindData& entry) {
    if (m_next >= m_entries.size()) {
        setLastError(m_entries.empty() ? kErrorFileNotFound : kErrorNoMoreFiles);
        return false;
    }
    entry = m_entries[m_next++];
    return true;
}

}  // namespace platform
