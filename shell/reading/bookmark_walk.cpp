// The sequential readers of the bookmark and list browsers over the prompt calls.

#include "shell/reading/bookmark_walk.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kEndMessage = 189;
constexpr int kRepeatEntry = 139;
constexpr int kToLastEntry = 55;
constexpr int kCyclicEntry = 140;
constexpr int kAllEntry = 88;
constexpr int kAllCyclicEntry = 141;
constexpr int kKeyPollMs = 10;

// After one item: its speech waited for; a key that came when it had ended is taken too, so a
// reader over silent items still stops.
bool keyArrived() {
    waitSpeechOrKey();
    if (!hasPendingKey())
        if (const int key = readKeyNow(kKeyPollMs))
            setPendingKey(key);
    return hasPendingKey() != 0;
}

// From `from` to the last item; false when a key stopped it.
bool readOnward(void* from, const ItemWalk& walk) {
    for (void* item = from; item != nullptr; item = walk.next(item)) {
        walk.speak(item);
        if (keyArrived())
            return false;
    }
    speakCachedMessage(kEndMessage);
    return !keyArrived();
}

}  // namespace

bool isKeyEntry(int key, int entry) {
    return isEntryKey(key, static_cast<KeySlot>(entry));
}

bool runItemReader(int key, void* current, const ItemWalk& walk) {
    if (isKeyEntry(key, kRepeatEntry)) {
        do
            walk.speak(current);
        while (!keyArrived());
    } else if (isKeyEntry(key, kToLastEntry)) {
        readOnward(current, walk);
    } else if (isKeyEntry(key, kCyclicEntry)) {
        while (readOnward(current, walk)) {
        }
    } else if (isKeyEntry(key, kAllEntry)) {
        readOnward(walk.first(), walk);
    } else if (isKeyEntry(key, kAllCyclicEntry)) {
        while (readOnward(walk.first(), walk)) {
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace shell
