// The reader's key loop: the pending key first, then a fresh key, the key lock, the menu, and
// the key table (book_reader_keys). Keys the table lacks go to the global keys.

#include "shell/reading/book_reader.h"

#include "shell/core/app_keys.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_menu.h"

namespace shell {

namespace {

constexpr int kLockedMessage = 174;
constexpr int kUnlockedMessage = 175;
constexpr int kMenuClosedMessage = 237;
constexpr int kLockHoldMs = 1000;
// The keys that still work while the keys are locked: pause, items, element, mode, and leaving
// with the book playing on.
constexpr uint16_t kUnlockedCodes[] = {0x8000, 0x5000, 0x4000, 0x1000, 0x809E, 0x8082};

bool passesLock(int key) {
    if (isEntryKey(key, KeySlot::kmSleep))
        return true;
    for (uint16_t code : kUnlockedCodes)
        if (static_cast<uint16_t>(key) == code)
            return true;
    return false;
}

int pressTime() {
    const KeyboardTable& keyboard = shellState().boundFunctions.keyboard;
    return keyboard.getc_klaw_press_time ? keyboard.getc_klaw_press_time() : 0;
}

class ReaderRun {
public:
    void run() {
        ShellState& state = shellState();
        pauseBookForSpeech();
        resumeBookAfterSpeech();
        state.book.bookmarkReached = nullptr;
        int key = 0;
        while (!isEntryKey(key, KeySlot::kmBack) && state.keys.sleepRequested == 0 &&
               !isEntryKey(key, KeySlot::kmSleep)) {
            key = nextKey();
            key = throughMenu(key);
            if (key != 0 && !runBookReaderKey(key) && handleGlobalKey(key))
                key = 0;
            state.book.bookmarkReached = nullptr;
        }
    }

private:
    // The key that cut speech comes as it is (never locked); else a fresh key, locked or not.
    int nextKey() {
        int key = takePendingKey();
        if (key != 0 && static_cast<uint16_t>(key) != static_cast<uint16_t>(pauseKey())) {
            stopSpeechAndWait();
            return key;
        }
        key = getKey(kKeyWaitMs);
        const int hold = pressTime();
        if (isEntryKey(key, KeySlot::kmKeyLock) && hold > kLockHoldMs) {
            m_locked = !m_locked;
            saySystemMessage(m_locked ? kLockedMessage : kUnlockedMessage);
            return 0;
        }
        if (isEntryKey(key, KeySlot::kmSleep))
            shellState().keys.sleepRequested = 1;
        if (m_locked && !passesLock(key))
            return 0;
        return key;
    }

    static int pauseKey() { return shellState().keyMap.slot(KeySlot::kmPauseResume); }

    int throughMenu(int key) {
        if (isEntryKey(key, KeySlot::kmMenu)) {
            m_menuOpen = !m_menuOpen;
            if (m_menuOpen) {
                m_menuOpen = openBookPlayerMenu();
            } else {
                pauseBookForSpeech();
                speakCachedMessage(kMenuClosedMessage);
                resumeBookAfterSpeech();
                return 0;
            }
        }
        if (m_menuOpen && !isEntryKey(key, KeySlot::kmBack))
            return runBookPlayerMenu(key);
        return key;
    }

    bool m_locked = false;
    bool m_menuOpen = false;
};

}  // namespace

void runBookReader(int) {
    ReaderRun().run();
}

}  // namespace shell
