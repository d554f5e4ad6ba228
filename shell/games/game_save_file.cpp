// The save files through the platform's files.

#include "shell/games/game_save_file.h"

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {
// Wraps the platform's file calls for the games' saves, with paths and contents supplied by the
// caller. Bytes pass through unparsed: a game judges what readGameSave returned and calls
// reportUnreadableGameSave when it makes no sense of it. No state is kept here between calls.
constexpr int kUnreadableSaveMessage = 942;
}  // namespace

bool gameSaveExists(const char16_t* path) {
    const uint32_t attributes = platform::fileAttributes(path);
    // A folder with the save's name does not count as a save.
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeFolder) == 0;
}

std::string readGameSave(const char16_t* path, std::size_t maxBytes) {
    platform::File file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    std::string bytes(maxBytes, '\0');
    uint32_t total = 0;
    uint32_t done = 0;
    // One read may bring fewer bytes than asked, so reading goes on until the buffer is full, a
    // read fails or it brings nothing. A 300-byte file with maxBytes 1000 ends at total 300, and
    // the resize drops the unused zeros.
    while (file.isOpen() && total < bytes.size() &&
           file.read(&bytes[total], static_cast<uint32_t>(bytes.size()) - total, &done) && done > 0)
        total += done;
    bytes.resize(total);
    return bytes;
}

bool writeGameSave(const char16_t* path, const std::string& bytes, const char* game) {
    if (platform::replaceFile(path, bytes))
        return true;
    // The error code is fetched before the warning cue, whose own platform calls could replace it.
    logError(__FILE_NAME__, __LINE__, "Cannot save the %s game: error %u", game,
             static_cast<unsigned>(platform::lastError()));
    playWarningSound();
    return false;
}

void deleteGameSave(const char16_t* path) {
    static_cast<void>(platform::deleteFile(path));
}

void reportUnreadableGameSave(const char16_t* path) {
    // The bytes are kept before the message, which holds the caller until it has been spoken.
    keepUnreadableFile(path);
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(),
                        kUnreadableSaveMessage);
}

}  // namespace shell
