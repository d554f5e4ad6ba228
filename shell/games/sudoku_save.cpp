// The save file through the platform's files; the old game stays whole until the new one is.

#include "shell/games/sudoku_save.h"

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/error_log.h"
#include "shell/core/sound_cues.h"

namespace shell {

bool sudokuSaveExists() {
    const uint32_t attributes = platform::fileAttributes(kSudokuSavePath);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttributeFolder) == 0;
}

std::string readSudokuSave() {
    platform::File file = platform::File::open(kSudokuSavePath, platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    std::string bytes(kSudokuSaveBytes, '\0');
    uint32_t total = 0;
    uint32_t done = 0;
    while (file.isOpen() && total < bytes.size() &&
           file.read(&bytes[total], static_cast<uint32_t>(bytes.size()) - total, &done) && done > 0)
        total += done;
    bytes.resize(total);
    return bytes;
}

bool writeSudokuSave(const SudokuGrid& grid) {
    if (platform::replaceFile(kSudokuSavePath, sudokuSaveBytes(grid)))
        return true;
    logError(__FILE_NAME__, __LINE__, "Cannot save the Sudoku game: error %u",
             static_cast<unsigned>(platform::lastError()));
    playWarningSound();
    return false;
}

void deleteSudokuSave() {
    static_cast<void>(platform::deleteFile(kSudokuSavePath));
}

}  // namespace shell
