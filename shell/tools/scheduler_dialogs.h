// The scheduler's spoken dialogs: adding an event, editing one of a day list, and the question
// of the weekday that a weekly event's file needs. Each reads the user's keys; back cancels.
#pragma once

#include <string>

#include "shell/tools/event_files.h"

namespace shell {

constexpr int kWriteErrorMessage = 395;
constexpr int kCancelledMessage = 269;

// The add dialog: 1 when a record was written. Cancelled: message 269, nothing written; a
// refused or failed write: message 395 and an error entry.
int addEvent();
// The edit dialog on a copy of a record: false (record untouched) when the user backed out.
// A weekly kind chosen anew asks its weekday into *weeklyDigit ('1'..'7').
bool editEventDialog(EventRecord& record, char16_t* weeklyDigit);
// Message 887, then the weekdays one after another: '1'..'6', '7' for Sunday; 0 when cancelled.
char16_t askWeekday();
// The file of `kind` for a day name (resolved, nine characters); a one-time file carries the
// weekday of its own date.
std::u16string eventPathOfKind(const std::u16string& dayName, int kind, char16_t weeklyDigit);
// Says message 395 and logs what failed.
void reportEventWriteError(const char* what, const std::u16string& path);

}  // namespace shell
