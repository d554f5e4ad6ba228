// A game's save file in the parameter folder: whether it is there, its first bytes, written anew
// through the safe save, deleted.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

bool gameSaveExists(const char16_t* path);
// Up to maxBytes of the file; empty when it cannot be read.
std::string readGameSave(const char16_t* path, std::size_t maxBytes);
// The old file stays whole until the new one is; a failure is logged (naming `game`) and warned
// of with the warning cue. True when saved.
bool writeGameSave(const char16_t* path, const std::string& bytes, const char* game);
void deleteGameSave(const char16_t* path);
// A save that does not read back whole: its bytes kept as NAME.bad (the file itself stays), and
// the user told that the saved game cannot be read, waited for.
void reportUnreadableGameSave(const char16_t* path);

}  // namespace shell
