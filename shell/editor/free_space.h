// Saying how much room is left on the drive that holds a folder. Reading the space is the
// platform's; choosing the folder is the caller's.
#pragma once

namespace shell {

// Message 161, the drive's name, then gigabytes, megabytes, kilobytes and bytes, each only when
// not zero and in the form its count takes (countWords), on systemStream. A drive whose space
// cannot be read is replaced by \Flashdisk\ (which becomes the current folder); when that fails
// too, message 888.
void speakFreeSpace(const char16_t* folder);

}  // namespace shell
