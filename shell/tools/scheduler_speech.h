// How the scheduler says its events and dates: one record, a day's records, tomorrow's
// whole-day-ahead reminders, the date of an event file, each waited for with the keyboard
// polled so a key cuts it short and is handed back.
#pragma once

#include <string>

#include "shell/tools/event_files.h"

namespace shell {

// Message N less its final full stop, after a blank when the text holds something; safe on any
// thread (a missing line says its number).
void appendMessagePiece(std::u16string& text, int message);
// "<hour word> <minute> <text>" (a whole-day record: the text alone); withKind adds the
// recurrence word of kinds 1..4.
std::u16string eventLine(const EventRecord& record, bool withKind);
// Interrupts: the text on the system stream, then waits while it speaks, polling the keyboard:
// the key that cut it (speech stopped), else 0.
int speakAndPoll(const std::u16string& text);

// The record: 0 and nothing said when it is invalid, or (all false) when its time is past.
int speakEventRecord(const EventTable& events, int index, bool all);
// The day's records one after another: the key that stopped them, 1 when all were said, 0 when
// the day has none.
int speakDayEvents(DateRecord& date, bool all);
// Tomorrow's records with a lead of 201 minutes or more as "394 <text>", up to the first
// invalid one: 1 when the day has records.
int announceTomorrowEvents(int daysAhead);
// The date a file name spells (a weekly pattern: its weekday): the key that cut it, else 0.
int speakEventDate(const std::u16string& path);

// The neighbour entries.
void speakDayEventsEntry(DateRecord* date, int flags);
void announceTomorrowEventsEntry(int daysAhead);
// Today's remaining events, nothing when there are none; a key that cut them is left pending.
void speakTodayEvents();

}  // namespace shell
