// The temporary file a safe save writes beside its target: a name no other thread or process
// picks, hidden from the device's listings, renamed over the target on commit and removed
// otherwise. Internal to libplatform; device-path checks are the callers'.
#pragma once

#include <string>

namespace platform::internal {

// The host folder of a host path: all before the last '/', or "." when there is none.
std::string folderOf(const std::string& path);

// True for a name this platform gives its save temporaries (".~save-<pid>-<n>.tmp") and the
// files of a pair save (".~pair-...").
bool isSaveTemporary(const char* name);
// True for a save temporary whose process is gone: a cut or crashed save left it.
bool isStaleSaveTemporary(const char* name);
// Removes the stale save temporaries of a host folder.
void sweepStaleSaveTemporaries(const std::string& folder);

class TemporaryBeside {
public:
    TemporaryBeside() = default;
    ~TemporaryBeside() { discard(); }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // Creates an empty temporary in the folder of `target` (a host path); false with errno.
    bool create(const std::string& target);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // True once commit() renamed the temporary over the target (its folder sync may still fail).
    bool renamed() const { return m_renamed; }
    // Syncs the data, renames the temporary over the target and syncs the folder, so the
    // rename itself survives a power cut. False with errno; the temporary is gone either way.
    // Unsynced, only the rename is done: the caller flushes the drive later (store_flush.h).
    bool commit(bool synced = true);
    // Removes the temporary (nothing after a commit).
    void discard();

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_renamed = false;
};

}  // namespace platform::internal
