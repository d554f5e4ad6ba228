// Where the recorder writes: the recordings folder at a storage root (named by message 513), the
// room left on its drive, a subfolder picked by a letter and the dictaphone's next free name.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

constexpr uint32_t kMaxCountedFreeBytes = 0xFFFFFFFFu;  // more free space counts as this

// Message 513 with a trailing blank or full stop cut: the folder's name and the file prefix.
// Empty when the message is missing.
std::u16string recordingsWord();

// What chooseRecordingPlace and secondsOfRoom give when they find no room to count.
constexpr int64_t kPlaceEscaped = -1;        // the user escaped the choice
constexpr int64_t kNoRecordingsFolder = -2;  // none on any storage, and none could be made
constexpr int64_t kRoomUnknown = -3;         // the drive's free space could not be read

// Seconds of recording at the byte rate that fit on the drive holding the folder;
// kRoomUnknown when its free space cannot be read.
int64_t secondsOfRoom(const std::u16string& folder, uint32_t byteRate);

// The built-in disk's recordings folder, made when it is missing (a new device has none). False,
// with the reason logged, when it is not there and cannot be made.
bool makeBuiltInRecordingsFolder();

// 1 when some storage root holds a recordings folder (a folder, not a file): the current folder
// becomes the one on the root with the most free space (ties keep the earlier root), or with key
// code 6 the built-in disk's when it has one. 0 and the current folder unchanged otherwise.
int chooseRecordingsFolder(int key);

// The first subfolder of the folder whose name starts with the key's letter (either case),
// with its final backslash; the folder itself when the key is no letter or none matches.
std::u16string recordingsSubfolder(const std::u16string& folder, int key);

// folder + word + n + ".wav" for the smallest n from 0 that names nothing there.
std::u16string nextRecordingPath(const std::u16string& folder, const std::u16string& word);

// Seconds of recording at the byte rate that fit (recording_place_choice.cpp). With a folder:
// the room on its drive. Without one the user chooses by a key (the menu key opens the
// settings, previous says the time left, back escapes) and `path` becomes the dictaphone's
// next file there; the built-in disk's recordings folder is made when the choice would find
// none. Else one of the negative results above.
int64_t chooseRecordingPlace(uint32_t byteRate, const char16_t* folder, std::u16string& path);

}  // namespace shell
