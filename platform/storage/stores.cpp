// The storage manager over the device root: which card folders are present, and the partition
// state each card keeps in <root>/.platform/stores (a card not listed there has one mounted
// partition). Mounts, dismounts and formats are written to the board log.

#include "platform/storage/stores.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/board/board_internal.h"
#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/disk_space.h"
#include <VStrings>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kFlashStore[] = u"FlashDisk";
constexpr std::array<const char16_t*, 4> kCardStores = {u"SD Card", u"MMC Card", u"USB HD",
                                                        u"USB HD2"};
constexpr char16_t kDefaultPartitionName[] = u"PART00";
constexpr uint64_t kSectorBytes = 512;

struct PartitionState {
    bool present = true;
    std::u16string name = kDefaultPartitionName;
    bool mounted = true;
};

std::mutex g_mutex;  // one change of the state file at a time
std::atomic<bool> g_failNext{false};

bool failFromEnvironment() {
    static const bool fail = [] {
        const char* value = std::getenv("VONDREL_FAIL_STORE_CHANGE");
        return value != nullptr && std::string(value) == "1";
    }();
    return fail;
}

// A format or partition creation the test hook makes fail.
bool changeRefused() {
    if (g_failNext.exchange(false) || failFromEnvironment()) {
        setLastError(kErrorGeneralFailure);
        return true;
    }
    return false;
}

std::string stateFile() {
    return platformFilesFolder() + "/stores";
}

// "<store>\t<1 present|0>\t<name>\t<1 mounted|0>" per line, UTF-8.
std::map<std::u16string, PartitionState> readStates() {
    std::map<std::u16string, PartitionState> states;
    std::ifstream in(stateFile());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string store, present, name, mounted;
        if (!std::getline(fields, store, '\t') || !std::getline(fields, present, '\t') ||
            !std::getline(fields, name, '\t') || !std::getline(fields, mounted))
            continue;  // a damaged line: that card keeps its default state
        states[utf8ToUtf16(store)] =
            PartitionState{present == "1", utf8ToUtf16(name), mounted == "1"};
    }
    return states;
}

bool writeStates(const std::map<std::u16string, PartitionState>& states) {
    std::error_code error;
    fs::create_directories(platformFilesFolder(), error);
    const std::string path = stateFile();
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [store, state] : states) {
            out << utf16ToUtf8(store) << '\t' << (state.present ? 1 : 0) << '\t'
                << utf16ToUtf8(state.name) << '\t' << (state.mounted ? 1 : 0) << '\n';
        }
        if (!out.flush()) {
            setLastError(kErrorGeneralFailure);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        setLastError(kErrorGeneralFailure);
        return false;
    }
    return true;
}

PartitionState stateOf(const std::u16string& store) {
    const auto states = readStates();
    const auto found = states.find(store);
    return found == states.end() ? PartitionState{} : found->second;
}

bool sameName(const std::u16string& a, const char16_t* b) {
    return compareNoCase(a.c_str(), b) == 0;
}

// The store's own spelling when it is a store present now; empty otherwise.
std::u16string presentStore(const std::u16string& store, bool cardsOnly) {
    std::vector<const char16_t*> names(kCardStores.begin(), kCardStores.end());
    if (!cardsOnly)
        names.insert(names.begin(), kFlashStore);
    for (const char16_t* name : names) {
        if (!sameName(store, name))
            continue;
        const auto path = resolveDevicePath(u"\\" + std::u16string(name));
        if (path && path->exists && path->isFolder)
            return name;
    }
    return {};
}

uint64_t sectorsOf(const std::u16string& store) {
    DiskSpace space;
    if (!diskSpace((u"\\" + store).c_str(), space))
        return 0;
    return space.total / kSectorBytes;
}

// Applies a change to a present card's partition state and saves it.
template <typename Change>
bool changeState(const std::u16string& store, Change change) {
    const std::u16string name = presentStore(store, false);
    if (name.empty()) {
        setLastError(kErrorFileNotFound);
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    auto states = readStates();
    auto found = states.find(name);
    PartitionState state = found == states.end() ? PartitionState{} : found->second;
    if (!change(state))
        return false;
    states[name] = state;
    return writeStates(states);
}

}  // namespace

std::vector<StoreInfo> listStores() {
    std::vector<StoreInfo> stores;
    for (const char16_t* name :
         {kFlashStore, kCardStores[0], kCardStores[1], kCardStores[2], kCardStores[3]}) {
        StoreInfo info;
        if (readStoreInfo(name, info))
            stores.push_back(info);
    }
    return stores;
}

bool readStoreInfo(const std::u16string& store, StoreInfo& info) {
    const std::u16string name = presentStore(store, false);
    if (name.empty()) {
        setLastError(kErrorFileNotFound);
        return false;
    }
    const PartitionState state = stateOf(name);
    info = StoreInfo{name, name, sectorsOf(name), state.present ? 1u : 0u,
                     state.present && state.mounted ? 1u : 0u};
    return true;
}

bool findFirstPartition(const std::u16string& store, PartitionInfo& partition) {
    const std::u16string name = presentStore(store, false);
    if (name.empty()) {
        setLastError(kErrorFileNotFound);
        return false;
    }
    const PartitionState state = stateOf(name);
    if (!state.present) {
        setLastError(kErrorNoMoreFiles);
        return false;
    }
    partition = PartitionInfo{state.name, sectorsOf(name), state.mounted};
    return true;
}

bool createPartition(const std::u16string& store, const std::u16string& name, uint64_t) {
    return changeState(store, [&](PartitionState& state) {
        if (state.present) {
            setLastError(kErrorAlreadyExists);
            return false;
        }
        if (changeRefused())
            return false;
        state = PartitionState{true, name, false};
        return true;
    });
}

bool deletePartition(const std::u16string& store) {
    return changeState(store, [](PartitionState& state) {
        state = PartitionState{false, u"", false};
        return true;
    });
}

bool mountPartition(const std::u16string& store) {
    return changeState(store, [&](PartitionState& state) {
        if (!state.present) {
            setLastError(kErrorNoMoreFiles);
            return false;
        }
        state.mounted = true;
        internal::addBoardLogLine("mount " + utf16ToUtf8(store));
        return true;
    });
}

bool dismountPartition(const std::u16string& store) {
    return changeState(store, [&](PartitionState& state) {
        if (!state.present) {
            setLastError(kErrorNoMoreFiles);
            return false;
        }
        state.mounted = false;
        internal::addBoardLogLine("dismount " + utf16ToUtf8(store));
        return true;
    });
}

bool formatStore(const std::u16string& store) {
    const std::u16string name = presentStore(store, true);
    if (name.empty()) {
        setLastError(kErrorAccessDenied);
        return false;
    }
    if (changeRefused())
        return false;
    const auto folder = resolveDevicePath(u"\\" + name);
    if (!folder || !folder->isFolder) {
        setLastError(kErrorFileNotFound);
        return false;
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder->host, error)) {
        const std::string relative = folder->relative + "/" + entry.path().filename().string();
        fs::remove_all(entry.path(), error);  // a link is removed, never followed
        if (error)
            break;
        (void)internal::forgetAttributes(relative);
    }
    if (error) {
        setLastError(kErrorGeneralFailure);
        return false;
    }
    internal::addBoardLogLine("format " + utf16ToUtf8(name));
    return true;
}

namespace sim {

void failNextStoreChange() {
    g_failNext = true;
}

}  // namespace sim

}  // namespace platform
