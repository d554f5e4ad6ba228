// Copying, moving and removing files and folder trees so that no file is ever lost: a target is
// only replaced by a whole copy, a move across drives deletes its source only once the copy has
// been read back equal, and hidden entries travel with their attributes. No speech here, except
// the questions of a folder copy merged into an existing folder.
#pragma once

#include <string>

namespace shell {

// Copies a file or a whole folder (hidden entries and attributes too) to `target`. An absent
// target is made; a copy that fails part-way is removed again. An existing target is left alone
// unless `replace`: a file is then replaced by a safe copy, a folder copied beside it under a
// temporary name and swapped in, so the old target stays whole until the copy is.
bool copyEntryTo(const std::u16string& source, const std::u16string& target, bool replace);

// Within one drive a rename (folders too); an existing target is renamed aside first and dropped
// only once the move is done. Across drives: copyEntryTo, every file read back and compared,
// then the source removed; a copy that is not whole leaves the source as it was.
bool moveEntryTo(const std::u16string& source, const std::u16string& target, bool replace);

// True when every folder and file under `source` (hidden ones too) is in `target` with the
// same bytes; for a file, the two files' bytes.
bool sameContents(const std::u16string& source, const std::u16string& target);

// Removes a file or a folder with everything in it without asking (read-only entries too): for
// what the user already chose to give up. True when nothing is left.
bool removeEntry(const std::u16string& path);

// The merge of a marked folder into `target`: an existing target folder asks (target, message
// 864): yes sets overwriteAll, back ends with false, other keys go on and each existing file
// asks (name, 352). With overwriteAll every existing file is replaced. False at the first failure.
bool copyFolderTree(const std::u16string& source, const std::u16string& target, bool& overwriteAll);

}  // namespace shell
