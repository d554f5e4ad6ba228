// Unpacking a whole archive onto a folder, refusing before anything is written when an item
// would land outside it or the items would not fit. The archive itself is read by zip_archive.h.
#pragma once

#include <string>

namespace shell {

enum class ArchiveCheck { Fits, CannotOpen, UnsafeName, TooLarge };

// Opens the archive and walks every name and size: UnsafeName when any item would leave the
// folder, TooLarge when their total exceeds the folder's drive's free space.
ArchiveCheck checkArchive(const char16_t* archive, const char16_t* folder);

// Extracts every item, in order, under the folder, the busy tick sounding meanwhile. 1 when
// every item was written and the whole set flushed to the drive, so the archive may go; 0 when
// the archive cannot be opened, fails the check (then nothing is written), an item fails (the
// walk stops there; that item leaves nothing behind) or the flush fails (the items written may
// not survive a power cut: keep the archive). Speaks nothing: the callers say what happened.
int unzipArchiveToFolder(const char16_t* archive, const char16_t* folder);

}  // namespace shell
