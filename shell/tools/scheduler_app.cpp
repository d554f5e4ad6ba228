// The scheduler's key loop: today's events first, then the user's keys on the current day, in
// the plain mode or through the menu of "sheduler_menu.vdl".

#include "shell/tools/scheduler_app.h"

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/scheduler_dialogs.h"
#include "shell/tools/scheduler_speech.h"
#include "shell/tools/scheduler_today.h"

namespace shell {

namespace {

// Runs the scheduler over one DateRecord, whose path names the current day's file and which
// stepping replaces. The speakers hand back the key that cut them, and the loop takes it as the
// next command before it waits for a new one. In menu mode Space is turned into the chosen item's
// plain key, so both modes end in the same handlers. Leaving the loop reloads today's list, which
// brings the session's changes into the shared copy.
constexpr int kMenuClosedMessage = 237;
constexpr int kNoEventsMessage = 400;
constexpr int kNoEarlierDayMessage = 401;
constexpr int kNoLaterDayMessage = 402;
constexpr int kSchedulerMessage = 405;
constexpr int kRemindersOnMessage = 407;
constexpr int kRemindersOffMessage = 408;
constexpr char16_t kHelpFile[] = u"sheduler_help.txt";

// The index here is also the line number spoken from the menu text, so the order must match that
// text.
constexpr KeySlot kMenuItems[] = {KeySlot::kmAdd,     KeySlot::kmPrevious, KeySlot::kmNext,
                                  KeySlot::kmConfirm, KeySlot::kmToggle,   KeySlot::kmHelp,
                                  KeySlot::kmBack};
constexpr int kMenuLines = static_cast<int>(sizeof(kMenuItems) / sizeof(kMenuItems[0]));

int g_menuPosition = 0;

int slotKey(KeySlot slot) {
    return static_cast<int16_t>(shellState().keyMap.slot(slot));
}

// A key returned by a speaker (1 and 0 say it ended without one).
int keyOf(int result) {
    return result == 0 || result == 1 ? 0 : result;
}

// The full stop is put back because appendMessagePiece strips it from the line.
int sayMessagePolled(int message) {
    std::u16string text;
    appendMessagePiece(text, message);
    return speakAndPoll(text + u'.');
}

// The date and events of a day; message 400 when it has none. The key that cut it, else 0.
int speakDay(DateRecord& day) {
    const int key = speakEventDate(day.path);
    if (key != 0)
        return key;
    // Three results meet here: 0 is an empty day, 1 is a day said to its end, anything else is the
    // key that cut it.
    const int result = speakDayEvents(day, true);
    if (result == 0)
        return sayMessagePolled(kNoEventsMessage);
    return keyOf(result);
}

// The search works on a copy of the path, so the day changes only when a neighbour is found.
// Otherwise the "no day" message is followed by the current day again.
int stepDay(DateRecord& day, bool forward) {
    std::u16string path = day.path;
    const EventDate today = clockEventDate();
    const bool found =
        forward ? findNextEventFile(path, today) : findPreviousEventFile(path, today);
    if (found) {
        day.path = path;
        const int key = speakEventDate(day.path);
        return key != 0 ? key : keyOf(speakDayEvents(day, true));
    }
    const int key = sayMessagePolled(forward ? kNoLaterDayMessage : kNoEarlierDayMessage);
    return key != 0 ? key : speakDay(day);
}

int browseDay(DateRecord& day) {
    if (!browseEvents(day))
        return sayMessagePolled(kNoEventsMessage);
    const int key = speakEventDate(day.path);
    return key != 0 ? key : sayMessagePolled(kSchedulerMessage);
}

// One key of the plain mode: the next key when a speech was cut by one, else 0.
int handleKey(int key, DateRecord& day) {
    if (isEntryKey(key, KeySlot::kmAdd)) {
        addEvent();
        return sayMessagePolled(kSchedulerMessage);
    }
    if (isEntryKey(key, KeySlot::kmPrevious))
        return stepDay(day, false);
    if (isEntryKey(key, KeySlot::kmNext))
        return stepDay(day, true);
    if (isEntryKey(key, KeySlot::kmToggle)) {
        // fetch_xor returns the value before the flip: an old 0 means the flag is now 1, so the
        // reminders have just been muted.
        const bool muted = remindersMuted().fetch_xor(1) == 0;
        saySystemMessage(muted ? kRemindersOffMessage : kRemindersOnMessage);
        return 0;
    }
    if (isEntryKey(key, KeySlot::kmHelp)) {
        showHelp(kHelpFile);
        return 0;
    }
    if (isEntryKey(key, KeySlot::kmConfirm) || key == kSpaceKey)
        return browseDay(day);
    offerGlobalKey(key);
    return 0;
}

}  // namespace

// Each field is tested against its own range, without checking the day against the month's length.
bool isSystemTimeValid() {
    const platform::SystemTime now = platform::localTime();
    return now.day >= 1 && now.day <= 31 && now.dayOfWeek < 7 && now.minute < 60 &&
           now.second < 60 && now.hour < 24 && now.month >= 1 && now.month <= 12 &&
           now.year >= 1601 && now.year <= 3000;
}

// Moves wrap round the seven items: back from 0 gives (0 + 6) % 7 = 6, and forward from 6 gives 0.
// The menu key counts as forward because the key that opens the menu passes through here as well.
int schedulerMenuKey(int key) {
    const bool back = isEntryKey(key, KeySlot::kmPrevious);
    if (back || isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmMenu)) {
        g_menuPosition = (g_menuPosition + (back ? kMenuLines - 1 : 1)) % kMenuLines;
        ShellState& state = shellState();
        speakMessage(state.speech.systemStream, state.menuTexts.schedulerMenu.get(),
                     g_menuPosition);
        return 0;
    }
    if (key == kSpaceKey)
        return slotKey(kMenuItems[g_menuPosition % kMenuLines]);
    return key;
}

void runScheduler() {
    if (!isSystemTimeValid())
        return;
    DateRecord day;
    addDaysToDate(&day, 0);
    const int result = speakDayEvents(day, true);
    int key = result == 0 ? sayMessagePolled(kNoEventsMessage) : keyOf(result);
    g_menuPosition = 0;
    bool menu = false;
    for (;;) {
        if (key == 0)
            key = getKey(kKeyWaitMs);
        if (key == 0)
            break;  // a sleep request: the main loop sleeps
        if (isEntryKey(key, KeySlot::kmMenu)) {
            menu = !menu;
            if (!menu) {
                saySystemMessage(kMenuClosedMessage);
                key = 0;
                continue;
            }
            g_menuPosition = kMenuLines - 1;  // the first step says line 0
        }
        // This stands before the back test, so the menu's back item, once turned into its key,
        // ends the loop like the key itself.
        if (menu) {
            key = schedulerMenuKey(key);
            if (key == 0)
                continue;
            menu = false;  // an item chosen, or a key of its own
        }
        if (isEntryKey(key, KeySlot::kmBack))
            break;
        key = handleKey(key, day);
    }
    // Both ways out of the loop, back and a sleep request, come through here.
    reloadTodayEvents();
}

}  // namespace shell
