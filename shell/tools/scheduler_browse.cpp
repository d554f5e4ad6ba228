// Browsing a day: the records stepped by time, each edit written where its record lies (in
// place, or to its new kind's file before it leaves the old one), each delete from its file.

#include <algorithm>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/scheduler_app.h"
#include "shell/tools/scheduler_dialogs.h"
#include "shell/tools/scheduler_speech.h"
#include "shell/tools/scheduler_today.h"

namespace shell {

namespace {

// Steps through a day's records by time and writes each change straight to the file the record
// came from. The table holds records and their sources under the same index, and a source gives
// the path and position that rewriting and deleting need. After an accepted edit or a successful
// delete the table is read again, since the old positions may no longer hold.
constexpr int kDeletedMessage = 406;
// Lies above the last minute of a day, 23 * 60 + 59 = 1439, so a later timed record beats it in
// the first comparison.
constexpr int kSearchLimit = 1500;

int minuteAt(const EventTable& events, int index) {
    return eventMinuteOfDay(events.records[static_cast<std::size_t>(index)]);
}

// A changed kind goes to its new file first: a cut in between leaves it twice, never lost.
void saveEdit(const EventTable& events, int index, const EventRecord& edited,
              const std::u16string& dayName, char16_t weeklyDigit) {
    const EventRecord& old = events.records[static_cast<std::size_t>(index)];
    const EventSource& source = events.sources[static_cast<std::size_t>(index)];
    if (edited.kind == old.kind) {
        if (!rewriteEventRecord(source.path, source.position, edited))
            reportEventWriteError("rewriting", source.path);
        return;
    }
    const std::u16string target = eventPathOfKind(dayName, edited.kind, weeklyDigit);
    // The old record is still untouched here, so a failed append loses nothing.
    if (!appendEventRecord(target, edited)) {
        reportEventWriteError("adding to", target);
        return;
    }
    if (!deleteEvent(source.path, source.position))
        reportEventWriteError("removing from", source.path);
}

}  // namespace

// With minutes {600, 540, 600, 480}, going back from index 2 visits 0, 1 and 3, then stays at 3.
// Records of the same minute are stepped by index first, or one of them would be skipped.
int previousEventIndex(const EventTable& events, int index) {
    const int now = minuteAt(events, index);
    for (int i = index - 1; i >= 0; --i)
        if (minuteAt(events, i) == now)
            return i;
    int best = index;
    int bestMinute = -1;
    for (int i = 0; i < events.count(); ++i) {
        const int minute = minuteAt(events, i);
        // The >= picks the highest index among equal minutes, so going back retraces
        // nextEventIndex in reverse.
        if (minute < now && minute >= bestMinute) {
            best = i;
            bestMinute = minute;
        }
    }
    return best;
}

int nextEventIndex(const EventTable& events, int index) {
    const int now = minuteAt(events, index);
    for (int i = index + 1; i < events.count(); ++i)
        if (minuteAt(events, i) == now)
            return i;
    int best = index;
    int bestMinute = kSearchLimit;
    for (int i = 0; i < events.count(); ++i) {
        const int minute = minuteAt(events, i);
        // The strict < keeps the lowest index among equal minutes; the loop above then steps
        // through the rest of them.
        if (minute > now && minute < bestMinute) {
            best = i;
            bestMinute = minute;
        }
    }
    return best;
}

bool browseEvents(DateRecord& day) {
    EventTable events;
    if (readEventDay(events, day, clockEventDate()) == 0)
        return false;
    const std::u16string dayName = eventNameOf(day.path);
    int index = 0;
    for (;;) {
        // The record is said again on each turn, so a key with no meaning here simply repeats it.
        const int spokenKey = speakEventRecord(events, index, true);
        const int key = spokenKey != 0 ? spokenKey : getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            break;
        if (isEntryKey(key, KeySlot::kmConfirm)) {
            EventRecord edited = events.records[static_cast<std::size_t>(index)];
            // A filler for the other kinds: the dialog replaces it whenever the kind changes to
            // weekly.
            char16_t weekly = u'7';
            if (editEventDialog(edited, &weekly)) {
                saveEdit(events, index, edited, dayName, weekly);
                readEventDay(events, day, clockEventDate());
            }
        } else if (isEntryKey(key, KeySlot::kmDelete)) {
            // This refers into the table, so it must not be used once readEventDay has refilled
            // it.
            const EventSource& source = events.sources[static_cast<std::size_t>(index)];
            if (deleteEvent(source.path, source.position)) {
                readEventDay(events, day, clockEventDate());
                speakMessageAndWait(shellState().speech.systemStream,
                                    shellState().menuTexts.systemComments.get(), kDeletedMessage);
            } else {
                reportEventWriteError("removing from", source.path);
            }
        } else if (isEntryKey(key, KeySlot::kmPrevious)) {
            index = previousEventIndex(events, index);
        } else if (isEntryKey(key, KeySlot::kmNext)) {
            index = nextEventIndex(events, index);
        }
        // Must come before the clamp, whose upper bound would be -1 for an empty table.
        if (events.count() == 0)
            break;
        // Deleting the last of three records leaves index 2 with a count of 2, and the clamp moves
        // it to 1.
        index = std::clamp(index, 0, events.count() - 1);
    }
    return events.count() > 0;
}

}  // namespace shell
