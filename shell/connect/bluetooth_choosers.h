// The two choices asked of a paired device: its connection mode and its host kind. Main thread
// only.
#pragma once

namespace shell {

// Steps through the modes 0..5 from the slot's own (the hands-free modes 3 and 4 are skipped
// while the accessory value is 1) and stores the one chosen with Space or the confirm key.
// Returns 1 when stored; 0 when left with the back key, by a sleep request or the module going
// off, the slot unchanged. The key that ended it is kept for lastChooserKey.
int chooseProfileMode(int slot);
// The same over the host kinds 0..2.
int chooseHostKind(int slot);
// The key that ended the last chooser (0 when the session ended it).
int lastChooserKey();

// What a connection mode asks when it is chosen: the host kind (the modes with the keyboard,
// 0, 2, 4 and 5) and the phone book (the hands-free modes 3 and 4).
bool profileModeAsksHostKind(int mode);
bool profileModeImportsPhoneBook(int mode);
constexpr int kSearchedAudioSourceMode = 6;  // a device found by the active search

}  // namespace shell
