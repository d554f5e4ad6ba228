// deleteTree over the platform's folder search; the questions go through the shell's prompts
// and keys.

#include "shell/editor/folder_tree.h"

#include <vector>

#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/editor/file_questions.h"

namespace shell {

namespace {

// Deletes folder trees by two functions that call each other: deleteTree asks and removes the
// folder, deleteFolderContents empties it and hands subfolders back to deleteTree. The consent is
// kept in the shared deleteTreeConfirmed flag, so one yes covers the nested folders too. Neither
// function clears that flag.
constexpr int kDeleteTreeQuestion = 488;
constexpr int kReadOnlyQuestion = 861;

std::u16string withSlash(std::u16string folder) {
    if (folder.empty() || folder.back() != u'\\')
        folder += u'\\';
    return folder;
}

// Collected in full before anything is deleted, so the search is not running while its folder
// changes. The folder must already end in a slash.
std::vector<platform::FindData> entriesOf(const std::u16string& folder) {
    std::vector<platform::FindData> entries;
    platform::FileSearch search;
    platform::FindData entry;
    for (bool found = search.start((folder + u"**").c_str(), entry); found;
         found = search.next(entry))
        entries.push_back(entry);
    return entries;
}

}  // namespace

int deleteFolderContents(const std::u16string& folder) {
    const std::u16string base = withSlash(folder);
    bool all = true;
    for (const platform::FindData& entry : entriesOf(base)) {
        const std::u16string path = base + entry.name;
        if ((entry.attributes & platform::kAttributeFolder) != 0) {
            // deleteTree stands left of && so that later subfolders are still tried after a
            // failure.
            all = deleteTree((path + u'\\').c_str()) == 1 && all;
            continue;
        }
        // Without a yes the attribute stays as it is, and the result of deleteFile then decides
        // whether the file counts as gone.
        if ((entry.attributes & platform::kAttributeReadOnly) != 0 &&
            isYesKey(askMessage(kReadOnlyQuestion, entry.name)))
            (void)platform::setFileAttributes(path.c_str(), platform::kAttributeNormal);
        all = platform::deleteFile(path.c_str()) && all;
    }
    return all ? 1 : 0;
}

int deleteTree(const char16_t* folder) {
    if (folder == nullptr || folder[0] == 0)
        return 0;
    const std::u16string base = withSlash(folder);
    std::atomic<uint8_t>& confirmed = shellState().neighbours.flags.deleteTreeConfirmed;
    // An empty folder is removed without a question.
    if (!entriesOf(base).empty()) {
        if (confirmed == 0 && isYesKey(askMessage(kDeleteTreeQuestion)))
            confirmed = 1;
        // If anything inside remains, the folder is kept and removeDirectory is not tried.
        if (confirmed == 0 || deleteFolderContents(base) == 0)
            return 0;
    }
    const std::u16string path = base.substr(0, base.size() - 1);
    return platform::removeDirectory(path.c_str()) ? 1 : 0;
}

}  // namespace shell
