// The registry store: <root>/.platform/registry, one value a line as
// "<key>\t<name>\t<type>\t<hex data>" in UTF-8. Bad lines are skipped; the next write drops them.
// Every change is a read-modify-write under the store's lock, so processes sharing a root keep
// each other's values.

#include "platform/storage/registry.h"

#include <VStrings>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/storage/host_files_internal.h"
#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"

namespace platform {
namespace {

struct Entry {
    std::u16string key;  // as first written
    std::u16string name;
    RegistryValue value;
};

using Store = std::map<std::u16string, Entry>;  // by folded "key\tname"

struct RegistryState {
    std::mutex mutex;
    Store store;
    internal::StoreFileView view;  // of the file `store` was read from
};

RegistryState& state() {
    static RegistryState s;
    return s;
}

std::string storePath() {
    return platformFilesFolder() + "/registry";
}

// "HKEY_LOCAL_MACHINE\..." and "HKLM\..." are one key; separators are single backslashes.
std::u16string canonicalKey(const std::u16string& key) {
    std::u16string out;
    for (char16_t c : key) {
        if (c == u'/')
            c = u'\\';
        if (c == u'\\' && (out.empty() || out.back() == u'\\'))
            continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == u'\\')
        out.pop_back();
    const std::u16string longRoot = u"HKEY_LOCAL_MACHINE";
    if (out.size() >= longRoot.size() &&
        foldCase(out.substr(0, longRoot.size())) == foldCase(longRoot) &&
        (out.size() == longRoot.size() || out[longRoot.size()] == u'\\'))
        out = u"HKLM" + out.substr(longRoot.size());
    return out;
}

std::u16string lookupKey(const std::u16string& key, const std::u16string& name) {
    return foldCase(canonicalKey(key)) + u'\t' + foldCase(name);
}

bool usable(const std::u16string& text) {
    for (char16_t c : text) {
        if (c < 32)
            return false;
    }
    return true;
}

bool parseHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned byte;
        if (std::sscanf(text.c_str() + i, "%2x", &byte) != 1 ||
            !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        out.push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

Store parse(const std::string& text) {
    Store store;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t a = line.find('\t');
        std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        std::size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
        if (c == std::string::npos || a == 0)
            continue;
        Entry entry;
        entry.key = utf8ToUtf16(line.substr(0, a));
        entry.name = utf8ToUtf16(line.substr(a + 1, b - a - 1));
        std::string type = line.substr(b + 1, c - b - 1);
        if (type == "1")
            entry.value.type = RegistryType::String;
        else if (type == "3")
            entry.value.type = RegistryType::Binary;
        else if (type == "4")
            entry.value.type = RegistryType::Dword;
        else
            continue;
        if (!parseHex(line.substr(c + 1), entry.value.data))
            continue;
        if (entry.value.type == RegistryType::Dword && entry.value.data.size() != 4)
            continue;
        store[lookupKey(entry.key, entry.name)] = std::move(entry);
    }
    return store;
}

std::string serialise(const Store& store) {
    std::string text;
    char hex[3];
    for (const auto& row : store) {
        const Entry& entry = row.second;
        text += utf16ToUtf8(entry.key) + "\t" + utf16ToUtf8(entry.name) + "\t" +
                std::to_string(static_cast<uint32_t>(entry.value.type)) + "\t";
        for (uint8_t byte : entry.value.data) {
            std::snprintf(hex, sizeof hex, "%02x", byte);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

bool refresh(RegistryState& s) {
    return internal::refreshFromHostFile(storePath(), s.view, s.store, parse);
}

// Applies `change` to the store as it is on disk now and writes the result, all under the
// store's lock. `change` returns false (with the last error set) when there is nothing to
// write. A failed write leaves the store to be read again: the file is as it was.
template <typename Change>
bool update(Change change) {
    RegistryState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    internal::HostFileLock fileLock(storePath());
    if (!fileLock.isHeld() || !refresh(s))
        return false;
    if (!change(s.store))
        return false;
    if (!internal::writeHostFileAtomically(storePath(), serialise(s.store))) {
        s.view.forget();
        return false;
    }
    s.view.adopt(storePath());
    return true;
}

}  // namespace

namespace internal {
void registryForget() {
    RegistryState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.store.clear();
    s.view.forget();
}
}  // namespace internal

bool setRegistryValue(const std::u16string& key, const std::u16string& name,
                      const RegistryValue& value) {
    if (canonicalKey(key).empty() || !usable(key) || !usable(name) ||
        (value.type == RegistryType::Dword && value.data.size() != 4)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    return update([&](Store& store) {
        auto placed = store.emplace(lookupKey(key, name), Entry{canonicalKey(key), name, value});
        if (!placed.second)
            placed.first->second.value = value;  // the key and name keep their first spelling
        return true;
    });
}

bool setRegistryString(const std::u16string& key, const std::u16string& name,
                       const std::u16string& text) {
    RegistryValue value;
    value.type = RegistryType::String;
    std::string bytes = utf16ToUtf16le(text);
    value.data.assign(bytes.begin(), bytes.end());
    value.data.push_back(0);  // the terminating null is part of the stored value
    value.data.push_back(0);
    return setRegistryValue(key, name, value);
}

bool setRegistryDword(const std::u16string& key, const std::u16string& name, uint32_t number) {
    RegistryValue value;
    value.type = RegistryType::Dword;
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<uint8_t>(number >> shift));
    return setRegistryValue(key, name, value);
}

std::optional<RegistryValue> registryValue(const std::u16string& key, const std::u16string& name) {
    RegistryState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    (void)refresh(s);  // an unreadable store reads as empty: the value is not there
    auto found = s.store.find(lookupKey(key, name));
    if (found == s.store.end()) {
        setLastError(kErrorFileNotFound);
        return std::nullopt;
    }
    return found->second.value;
}

bool deleteRegistryValue(const std::u16string& key, const std::u16string& name) {
    return update([&](Store& store) {
        if (store.erase(lookupKey(key, name)) == 0) {
            setLastError(kErrorFileNotFound);
            return false;
        }
        return true;
    });
}

}  // namespace platform
