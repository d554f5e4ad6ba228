// The scheduler's alarm thread body: at each minute of the device clock it announces today's
// timed events whose reminder lead has begun, with the "terminarz.wav" cue. The core owns the
// thread (start-up starts it, power-off and the program's end stop and join it).
#pragma once

namespace shell {

constexpr char16_t kSchedulerCue[] = u"\\Flashdisk\\Vondrel\\Sounds\\terminarz.wav";

// True when a record is announced at `minuteOfDay`: timed, and 1 <= its time - now < its lead.
struct EventRecord;
bool isEventDue(const EventRecord& record, int minuteOfDay);

// Runs until stopSchedulerAlarm; a list of another date than the device clock's is read anew
// before a scan. One body at a time.
void schedulerAlarmThread();
// Asks the body to end and wakes its waits; the caller joins the thread.
void stopSchedulerAlarm();

}  // namespace shell
