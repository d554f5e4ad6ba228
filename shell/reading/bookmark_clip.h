// A bookmark's voice clip: its file name (made safe to use as a path part), recording it with
// the recorder neighbour and playing it with the WAV player neighbour.
// When a clip is recorded or played is bookmark_edits' and bookmark_speech's.
#pragma once

#include <string>

#include "Faroven.h"

namespace shell {

constexpr std::size_t kClipNameMaxLength = 100;  // without ".wav"

// The bookmark's unique identifier, else its label, else its number, made a plain file name:
// letters, digits, blank, '-' and '_' kept, every other character '_' (so no dot, no separator),
// at most 100 characters; then ".wav". So a typed label never leaves the recordings folder.
std::u16string clipFileName(FvBookmark* bookmark);
// The rule alone, over one text.
std::u16string safeClipName(const std::u16string& text);
// folder and name with one backslash between them.
std::u16string joinClipPath(const std::u16string& folder, const std::u16string& name);

// Plays the file in the WAV player; the key it ended with becomes the pending key, except a
// back key, which only left the player. Without the WAV player: logged and cued as not built.
void playClipFile(const std::u16string& path);
// Records folder + name with the recorder: true when a recording is there afterwards (a new
// file, or the old one replaced). Without the recorder: logged and cued, false.
bool recordClipFile(const std::u16string& folder, const std::u16string& name);

}  // namespace shell
