// Clip names and the clip's recorder and player calls through the neighbour table.
// The recorder's safe save and the player's keys are theirs.

#include "shell/reading/bookmark_clip.h"

#include <cstdint>

#include "platform/storage/file_stamp.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

bool isKeptInClipName(char16_t c) {
    if (c == u' ' || c == u'-' || c == u'_')
        return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    // Letters beyond ASCII (Polish among them); none of them is a path separator or wildcard.
    return c >= 0xC0 && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xD7 && c != 0xF7;
}

struct FileState {
    bool exists = false;
    uint64_t size = 0;
    int64_t stamp = 0;
};

FileState fileState(const std::u16string& path) {
    FileState state;
    state.exists = platform::fileSizeAndStamp(path.c_str(), state.size, state.stamp);
    return state;
}

}  // namespace

std::u16string safeClipName(const std::u16string& text) {
    std::u16string name;
    for (char16_t c : text) {
        if (name.size() == kClipNameMaxLength)
            break;
        name += isKeptInClipName(c) ? c : u'_';
    }
    return name;
}

std::u16string clipFileName(FvBookmark* bookmark) {
    const BookPlayerTable& book = shellState().boundFunctions.bookPlayer;
    std::u16string source;
    if (const char16_t* id = book.fv_getBookmarkUniqueIdentifier
                                 ? book.fv_getBookmarkUniqueIdentifier(bookmark)
                                 : nullptr)
        source = id;
    if (source.empty())
        if (const char16_t* label =
                book.fv_getBookmarkLabel ? book.fv_getBookmarkLabel(bookmark) : nullptr)
            source = label;
    std::u16string name = safeClipName(source);
    if (name.empty()) {
        const int32_t number = book.fv_getBookmarkNum ? book.fv_getBookmarkNum(bookmark) : 0;
        for (char c : std::to_string(number))
            name += static_cast<char16_t>(c);
    }
    return name + u".wav";
}

std::u16string joinClipPath(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty() || folder.back() == u'\\')
        return folder + name;
    return folder + u'\\' + name;
}

void playClipFile(const std::u16string& path) {
    ReadingServices& reading = shellState().neighbours.reading;
    if (!reading.runWavPlayer) {
        applicationNotBuilt("runWavPlayer");
        return;
    }
    const int key = reading.runWavPlayer(path.c_str());
    // The back key left the player only; another key goes on to the caller.
    if (key != 0 && !isEntryKey(key, KeySlot::kmBack))
        setPendingKey(key);
}

bool recordClipFile(const std::u16string& folder, const std::u16string& name) {
    ReadingServices& reading = shellState().neighbours.reading;
    if (!reading.runRecorder) {
        applicationNotBuilt("runRecorder");
        return false;
    }
    // The recorder records into folder + name: the folder ends in its backslash.
    const std::u16string into = joinClipPath(folder, u"");
    const std::u16string path = into + name;
    const FileState before = fileState(path);
    const int recorded = reading.runRecorder(into.c_str(), name.c_str());
    const FileState after = fileState(path);
    return recorded == 1 && after.exists && after.size > 0 &&
           (!before.exists || after.stamp != before.stamp || after.size != before.size);
}

}  // namespace shell
