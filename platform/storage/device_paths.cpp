// Resolution of device paths: normalisation of '.', '..' and separators, then a walk from the
// root matching each component against the folder's entries without regard to case (through
// the folder's name index when the exact spelling is not there).

#include "platform/storage/device_paths.h"

#include <sys/stat.h>

#include <VStrings>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/storage/name_index_internal.h"

namespace platform {
namespace {

const char16_t kPlatformFolder[] = u".platform";

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Splits and normalises; false when the path climbs above the root.
bool splitComponents(const std::u16string& path, std::vector<std::u16string>& parts) {
    std::u16string current;
    auto flush = [&]() -> bool {
        if (current.empty() || current == u".") {
            current.clear();
            return true;
        }
        if (current == u"..") {
            current.clear();
            if (parts.empty())
                return false;
            parts.pop_back();
            return true;
        }
        parts.push_back(std::move(current));
        current.clear();
        return true;
    };
    for (char16_t c : path) {
        if (isSeparator(c)) {
            if (!flush())
                return false;
        } else {
            current.push_back(c);
        }
    }
    return flush();
}

bool statEntry(const std::string& host, struct stat& st) {
    return ::stat(host.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case: the exact spelling first, else
// the first in sorted order, with what its stat saw. Empty when none.
std::string matchComponent(const std::string& folder, const std::u16string& name, struct stat& st) {
    std::string exact = utf16ToUtf8(name);
    if (statEntry(folder + "/" + exact, st))
        return exact;
    std::string best = internal::findFoldedName(folder, foldCase(name));
    if (!best.empty() && !statEntry(folder + "/" + best, st))
        return {};
    return best;
}

// The common case in one stat: every component spelled as on the host, which is what the
// walk below would pick first at each step. False (result untouched) when the path as spelled
// names nothing, and the walk decides.
bool resolveAsSpelled(const std::vector<std::u16string>& parts, HostPath& result) {
    if (parts.empty())
        return false;
    std::string relative;
    for (const std::u16string& part : parts)
        relative += (relative.empty() ? "" : "/") + utf16ToUtf8(part);
    const std::string host = deviceRoot() + "/" + relative;
    struct stat st {};
    if (!statEntry(host, st))
        return false;
    result.host = host;
    result.relative = relative;
    result.exists = true;
    result.parentExists = true;
    result.isFolder = S_ISDIR(st.st_mode);
    result.size = static_cast<uint64_t>(st.st_size);
    result.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

bool isNameCharacter(char16_t c) {
    if (c < 32)
        return false;
    switch (c) {
        case u'<':
        case u'>':
        case u':':
        case u'"':
        case u'/':
        case u'\\':
        case u'|':
        case u'?':
        case u'*':
            return false;
        default:
            return true;
    }
}

std::optional<HostPath> resolveDevicePath(const char16_t* path) {
    if (!path) {
        setLastError(kErrorBadPathName);
        return std::nullopt;
    }
    return resolveDevicePath(std::u16string(path));
}

std::optional<HostPath> resolveDevicePath(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) {
        setLastError(kErrorBadPathName);
        return std::nullopt;
    }
    if (path.size() > kMaxPathLength) {
        setLastError(kErrorFileNameTooLong);
        return std::nullopt;
    }
    std::vector<std::u16string> parts;
    if (!splitComponents(path, parts) ||
        (!parts.empty() && compareNoCase(parts.front().c_str(), kPlatformFolder) == 0)) {
        setLastError(kErrorBadPathName);
        return std::nullopt;
    }
    for (const std::u16string& part : parts) {
        for (char16_t c : part) {
            if (!isNameCharacter(c)) {
                setLastError(kErrorInvalidName);
                return std::nullopt;
            }
        }
    }

    HostPath result;
    if (resolveAsSpelled(parts, result))
        return result;
    result.host = deviceRoot();
    result.exists = true;
    result.isFolder = true;
    result.parentExists = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        result.parentExists = result.exists && result.isFolder;
        std::string component;
        struct stat st {};
        if (result.parentExists)
            component = matchComponent(result.host, parts[i], st);
        result.exists = !component.empty();
        result.isFolder = result.exists && S_ISDIR(st.st_mode);
        result.size = result.exists ? static_cast<uint64_t>(st.st_size) : 0;
        result.modifiedNs = result.exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                                st.st_mtim.tv_nsec
                                          : 0;
        if (component.empty())
            component = utf16ToUtf8(parts[i]);
        result.host += "/" + component;
        result.relative += (result.relative.empty() ? "" : "/") + component;
    }
    return result;
}

std::u16string devicePathOf(const std::string& hostPath) {
    std::string root = deviceRoot();
    if (hostPath.compare(0, root.size(), root) != 0)
        return {};
    std::string rest = hostPath.substr(root.size());
    if (!rest.empty() && rest[0] != '/')
        return {};
    std::u16string device = utf8ToUtf16(rest);
    for (char16_t& c : device) {
        if (c == u'/')
            c = u'\\';
    }
    return device.empty() ? std::u16string(u"\\") : device;
}

}  // namespace platform
