#include "shell/reading/recording_place.h"

#include <VStrings>
#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/storage/attributes.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "shell/core/error_log.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/storage_roots.h"

namespace shell {

namespace {

constexpr int kMessageRecordingsWord = 513;
constexpr int kBuiltInDiskKey = 6;  // code 6: record on the built-in disk whatever has room

bool isFolder(const std::u16string& path) {
    const uint32_t attributes = platform::fileAttributes(path.c_str());
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeFolder) != 0;
}

bool freeBytes(const std::u16string& folder, uint64_t& bytes) {
    platform::DiskSpace space;
    if (!platform::diskSpace(folder.c_str(), space))
        return false;
    bytes = std::min<uint64_t>(space.freeToCaller, kMaxCountedFreeBytes);
    return true;
}

// The key's character when it is a letter (it has a case), else 0.
char16_t letterOf(int key) {
    if (key <= 0 || key > 0xFF)
        return 0;
    const char16_t c = cp1250ByteToUtf16(static_cast<unsigned char>(key));
    const char16_t lower = foldCase(c);
    return lower != toUpperCase(c) ? lower : 0;
}

}  // namespace

std::u16string recordingsWord() {
    const char16_t* text = cachedMessageText(kMessageRecordingsWord);
    std::u16string word = text ? text : u"";
    while (!word.empty() && (word.back() == u' ' || word.back() == u'.'))
        word.pop_back();
    return word;
}

int64_t secondsOfRoom(const std::u16string& folder, uint32_t byteRate) {
    uint64_t bytes = 0;
    if (byteRate == 0 || !freeBytes(folder, bytes))
        return kRoomUnknown;
    return static_cast<int64_t>(bytes / byteRate);
}

bool makeBuiltInRecordingsFolder() {
    const std::u16string word = recordingsWord();
    if (word.empty()) {
        logError(__FILE_NAME__, __LINE__, "recordings folder: message %d, its name, is missing",
                 kMessageRecordingsWord);
        return false;
    }
    const std::u16string folder = storageRoots()[0] + word;
    if (isFolder(folder))
        return true;
    if (platform::createDirectory(folder.c_str()))
        return true;
    logError(__FILE_NAME__, __LINE__, "recordings folder %s cannot be made (error %u)",
             utf16ToUtf8(folder).c_str(), platform::lastError());
    return false;
}

int chooseRecordingsFolder(int key) {
    const std::u16string word = recordingsWord();
    if (word.empty())
        return 0;
    int best = -1;
    uint64_t bestFree = 0;
    for (int i = 0; i < kStorageRootCount; ++i) {
        const std::u16string root = storageRoots()[i];
        uint64_t bytes = 0;
        if (!freeBytes(root, bytes) || !isFolder(root + word))
            continue;
        if (best < 0 || bytes > bestFree) {
            best = i;
            bestFree = bytes;
        }
    }
    if (best < 0)
        return 0;
    if (key == kBuiltInDiskKey) {
        if (!isFolder(storageRoots()[0] + word))
            return 0;
        best = 0;
    }
    setPathField(shellState().parameters.currentFolder,
                 std::u16string(storageRoots()[best]) + word + u"\\");
    return 1;
}

std::u16string recordingsSubfolder(const std::u16string& folder, int key) {
    const char16_t letter = letterOf(key);
    if (!letter)
        return folder;
    platform::FileSearch search;
    platform::FindData entry;
    const std::u16string pattern = folder + letter + u"*";
    for (bool found = search.start(pattern.c_str(), entry); found; found = search.next(entry)) {
        if (entry.attributes & platform::kAttributeFolder)
            return folder + entry.name + u"\\";
    }
    return folder;
}

std::u16string nextRecordingPath(const std::u16string& folder, const std::u16string& word) {
    for (long long n = 0;; ++n) {
        std::u16string path = folder + word + numberToTcs(n) + u".wav";
        if (platform::fileAttributes(path.c_str()) == platform::kInvalidAttributes)
            return path;
    }
}

}  // namespace shell
