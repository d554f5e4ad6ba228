// File operations over the platform: copyFile is itself a safe save, moveFile a rename.

#include "shell/editor/file_operations.h"

#include <array>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/editor/file_paths.h"
#include "shell/editor/file_questions.h"
#include "shell/editor/folder_listing.h"

namespace shell {

namespace {

// Copies, moves, compares and removes files and folder trees through platform calls that report
// failure by a bool and the last error. copyEntryTo and moveEntryTo build new content with copyNew
// and, over an existing target, bring it in through swapIn, which needs both names on one drive.
// The last error is shared state: paths that clean up after a failure save it first and set it
// again. copyFolderTree stands apart: it merges entry by entry into the target, asking the user as
// it goes.
constexpr int kFolderExistsQuestion = 864;
constexpr int kReplaceFileQuestion = 352;
// sameFileBytes holds two buffers of this size, so its memory use does not grow with the files.
constexpr uint32_t kReadChunk = 64 * 1024;

// Hidden entries are included, so copies and removals cover them. The list is complete before the
// caller starts, so removeEntry can delete entries while it walks the result.
std::vector<ListedEntry> everyEntry(const std::u16string& folder) {
    return listFolder(withFinalSlash(folder), u"**", kSortByName, true);
}

// A name beside `path` that names nothing yet.
std::u16string unusedNameBeside(const std::u16string& path, const char16_t* tag) {
    // Without its final slash the path gives a sibling, not a child: for "\SD Card\a\" and ".~new"
    // the tries are "\SD Card\a.~new", "\SD Card\a.~new1", "\SD Card\a.~new2". A sibling shares
    // the drive, which swapIn's renames rely on.
    const std::u16string base = withoutFinalSlash(path);
    for (int n = 0;; ++n) {
        std::u16string candidate = base + tag;
        if (n > 0)
            candidate += std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
        if (!pathExists(candidate) || n > 50)
            return candidate;
    }
}

void copyAttributes(const std::u16string& source, const std::u16string& target) {
    const uint32_t attributes = platform::fileAttributes(source.c_str());
    // Bits outside kSettableAttributes, such as those that only describe the entry, are masked off
    // before the call. A failure here does not fail the copy.
    if (attributes != platform::kInvalidAttributes &&
        (attributes & platform::kSettableAttributes) != 0)
        (void)platform::setFileAttributes(target.c_str(),
                                          attributes & platform::kSettableAttributes);
}

// A fresh copy of a folder tree into a target that does not exist yet.
bool copyNewTree(const std::u16string& source, const std::u16string& target) {
    // Creating the folder comes first because each entry is copied into it. The first failure ends
    // the walk and leaves a partial tree, which copyNew clears away.
    if (!platform::createDirectory(target.c_str()))
        return false;
    for (const ListedEntry& entry : everyEntry(source)) {
        const std::u16string from = withFinalSlash(source) + entry.name;
        const std::u16string to = withFinalSlash(target) + entry.name;
        const bool copied = isFolderEntry(entry)
                                ? copyNewTree(from, to)
                                : platform::copyFile(from.c_str(), to.c_str(), true);
        if (!copied)
            return false;
    }
    // Last, so a read-only folder still takes its entries.
    copyAttributes(source, target);
    return true;
}

bool copyNew(const std::u16string& source, const std::u16string& target) {
    if (!isFolder(source))
        return platform::copyFile(source.c_str(), target.c_str(), true);
    if (copyNewTree(source, target))
        return true;
    // Saved before the cleanup, whose own platform calls could overwrite the reason the copy
    // failed.
    const uint32_t error = platform::lastError();
    if (pathExists(target))
        (void)removeEntry(target);  // nothing half-made stays behind
    platform::setLastError(error);
    return false;
}

bool sameFileBytes(const std::u16string& a, const std::u16string& b) {
    platform::File left = platform::File::open(a.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    platform::File right = platform::File::open(b.c_str(), platform::Access::Read,
                                                platform::Disposition::OpenExisting);
    uint64_t leftSize = 0, rightSize = 0;
    // Sizes are compared first, so files of different length are told apart without reading them.
    // A file that cannot be opened or measured counts as different.
    if (!left.isOpen() || !right.isOpen() || !left.size(leftSize) || !right.size(rightSize) ||
        leftSize != rightSize)
        return false;
    std::vector<char> one(kReadChunk), two(kReadChunk);
    // For 100,000 bytes the passes read 65,536 and then 34,464. Two empty files never enter the
    // loop and are equal.
    for (uint64_t done = 0; done < leftSize;) {
        uint32_t got = 0, got2 = 0;
        // A read of 0 bytes before the full size is reached counts as a difference; otherwise done
        // would stop growing and the loop would not end.
        if (!left.read(one.data(), kReadChunk, &got) ||
            !right.read(two.data(), kReadChunk, &got2) || got != got2 || got == 0 ||
            !std::equal(one.begin(), one.begin() + got, two.begin()))
            return false;
        done += got;
    }
    return true;
}

// Puts `fresh` (on the same drive) in place of `old`: old renamed aside, fresh renamed in, then
// the old removed. On a failed rename the old one is put back and `fresh` is left as it was.
bool swapIn(const std::u16string& fresh, const std::u16string& old) {
    const std::u16string aside = unusedNameBeside(old, u".~old");
    // The old entry must leave its name before the fresh one can take it. If this rename fails,
    // nothing has changed yet.
    if (!platform::moveFile(old.c_str(), aside.c_str()))
        return false;
    if (!platform::moveFile(fresh.c_str(), old.c_str())) {
        // Kept across the rename back, so the caller sees why the fresh entry could not go in.
        const uint32_t error = platform::lastError();
        (void)platform::moveFile(aside.c_str(), old.c_str());
        platform::setLastError(error);
        return false;
    }
    (void)removeEntry(aside);
    // Success depends on the two renames alone: the new entry is in place even if the old one
    // could not be removed.
    return true;
}

}  // namespace

bool removeEntry(const std::u16string& path) {
    const std::u16string bare = withoutFinalSlash(path);
    const uint32_t attributes = platform::fileAttributes(bare.c_str());
    // An absent path already meets the goal, so it counts as removed.
    if (attributes == platform::kInvalidAttributes)
        return true;
    // Cleared first because a read-only entry would refuse deletion. The folder test below still
    // uses the attributes read before this change.
    if ((attributes & platform::kAttributeReadOnly) != 0)
        (void)platform::setFileAttributes(bare.c_str(), platform::kAttributeNormal);
    if ((attributes & platform::kAttributeFolder) == 0)
        return platform::deleteFile(bare.c_str());
    bool all = true;
    // The call stands left of && so that it runs even after an earlier entry failed; as much as
    // possible is removed. The folder itself goes only when all its entries did.
    for (const ListedEntry& entry : everyEntry(bare))
        all = removeEntry(bare + u'\\' + entry.name) && all;
    return all && platform::removeDirectory(bare.c_str());
}

// The walk follows the source, so additional entries in the target do not make it false.
// Attributes are not compared, and an absent target gives false.
bool sameContents(const std::u16string& source, const std::u16string& target) {
    if (!isFolder(source))
        return !isFolder(target) && sameFileBytes(source, target);
    if (!isFolder(target))
        return false;
    for (const ListedEntry& entry : everyEntry(source))
        if (!sameContents(withFinalSlash(source) + entry.name, withFinalSlash(target) + entry.name))
            return false;
    return true;
}

bool copyEntryTo(const std::u16string& source, const std::u16string& target, bool replace) {
    if (!pathExists(target))
        return copyNew(source, target);
    if (!replace) {
        // Set explicitly because no platform call has failed here, and the caller may read the
        // last error to learn why.
        platform::setLastError(platform::kErrorAlreadyExists);
        return false;
    }
    // Only file over file goes straight to copyFile. If either side is a folder, the copy is built
    // beside the target and swapped in, which also covers a file replacing a folder or the
    // reverse.
    if (!isFolder(source) && !isFolder(target))
        return platform::copyFile(source.c_str(), target.c_str(), false);
    const std::u16string fresh = unusedNameBeside(target, u".~new");
    if (!copyNew(source, fresh))
        return false;
    if (swapIn(fresh, target))
        return true;
    (void)removeEntry(fresh);
    return false;
}

bool moveEntryTo(const std::u16string& source, const std::u16string& target, bool replace) {
    if (!pathExists(source))
        return false;
    const bool exists = pathExists(target);
    if (exists && !replace) {
        platform::setLastError(platform::kErrorAlreadyExists);
        return false;
    }
    if (onSameDrive(source, target)) {
        // A rename; over an existing target the old one goes aside until the move is done.
        return exists ? swapIn(source, target) : platform::moveFile(source.c_str(), target.c_str());
    }
    // Across drives: the copy is made whole and read back before the source goes.
    const std::u16string fresh = exists ? unusedNameBeside(target, u".~new") : target;
    if (!copyNew(source, fresh))
        return false;
    // The order matters: swapIn runs only after the copy compared equal, so a bad copy never
    // displaces the existing target.
    if (!sameContents(source, fresh) || (exists && !swapIn(fresh, target))) {
        const uint32_t error = platform::lastError();
        (void)removeEntry(fresh);
        // A difference in bytes is not a failed platform call and may leave the last error at 0; a
        // general failure is then reported instead.
        platform::setLastError(error == 0 ? platform::kErrorGeneralFailure : error);
        return false;
    }
    // False here means the target is complete but some of the source could not be removed.
    return removeEntry(source);
}

// overwriteAll is passed by reference through the recursion, so a yes given in a nested folder
// also holds for everything visited afterwards, including later siblings of its parents.
bool copyFolderTree(const std::u16string& source, const std::u16string& target,
                    bool& overwriteAll) {
    if (platform::createDirectory(target.c_str())) {
        copyAttributes(source, target);
    } else {
        // Only a folder that is already there leads to a merge. Another error, or a file under
        // that name, ends the copy.
        if (platform::lastError() != platform::kErrorAlreadyExists || !isFolder(target))
            return false;
        if (!overwriteAll) {
            const int key = askAfterName(target, kFolderExistsQuestion);
            if (isYesKey(key))
                overwriteAll = true;
            else if (isEntryKey(key, KeySlot::kmBack))
                return false;
        }
    }
    for (const ListedEntry& entry : everyEntry(source)) {
        const std::u16string from = withFinalSlash(source) + entry.name;
        const std::u16string to = withFinalSlash(target) + entry.name;
        // Stays true when the user declines to replace a file: a skipped file is not a failure and
        // the walk goes on.
        bool copied = true;
        if (isFolderEntry(entry))
            copied = copyFolderTree(from, to, overwriteAll);
        else if (!pathExists(to))
            copied = platform::copyFile(from.c_str(), to.c_str(), true);
        else if (overwriteAll || isYesKey(askAfterName(entry.name, kReplaceFileQuestion)))
            copied = platform::copyFile(from.c_str(), to.c_str(), false);
        if (!copied)
            return false;
    }
    return true;
}

}  // namespace shell
