// Application kit: the shell's applications may include this header.
// Small helpers the core's applications share: comparing a key with a key-map entry, waiting
// for the system voice after a global key, saying a composed utterance on the system stream.
// The applications' own steps are in their files.
#pragma once

#include <cstdint>

#include "shell/core/key_names.h"

namespace shell {

// The space key, and how long one key read waits.
constexpr char16_t kSpaceKey = u' ';
constexpr int kKeyWaitMs = 1000;

// True when key is the code of key-map entry (slot) `entry`; key 0 never is.
bool isEntryKey(int key, KeySlot entry);
// Offers the key to handleGlobalKey; when it took it, waits in 100 ms steps until the system
// stream is silent and gives 0, else the key itself.
int offerGlobalKey(int key);
// Interrupts: the speech buffer on the system stream.
void speakComposed();
// Interrupts: system message N alone on the system stream.
void saySystemMessage(int message);

// True when `code` starts an entry of the outside games library that was not bound (the library
// is absent, or lacks that entry); false for every other code.
bool outsideGameMissing(uint32_t code);
// What a menu says for an item whose outside game is missing, and the menu stays: the warning
// cue, then system message N.
void sayOutsideGameMissing(int message);

}  // namespace shell
