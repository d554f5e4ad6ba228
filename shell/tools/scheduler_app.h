// The scheduler application: today's events, stepping to earlier and later days with events,
// adding, browsing (editing, deleting) a day's events, muting the reminders, and its help.
#pragma once

#include "shell/tools/event_files.h"

namespace shell {

// The application; returns on the back key (or a sleep request). Silent when the system time
// is no time.
void runScheduler();
// One key in the menu mode: the item's key on Space, 0 for a move (the line said), else the key.
int schedulerMenuKey(int key);
// A day's events, one at a time, with editing and deleting: true when the day still has events.
bool browseEvents(DateRecord& day);
// The index of the neighbouring record by time; the current one when there is none.
int previousEventIndex(const EventTable& events, int index);
int nextEventIndex(const EventTable& events, int index);
bool isSystemTimeValid();

}  // namespace shell
