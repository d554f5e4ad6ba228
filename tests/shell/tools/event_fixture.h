// A scheduler record for the tools' tests, from its fields and text.
#pragma once

#include <string>

#include "shell/tools/event_record.h"

namespace test {

inline shell::EventRecord eventRecord(int hour, int minute, int lead, int kind,
                                      const std::u16string& text) {
    shell::EventRecord r;
    r.hour = static_cast<uint16_t>(hour);
    r.minute = static_cast<uint16_t>(minute);
    r.lead = static_cast<uint16_t>(lead);
    r.kind = static_cast<uint16_t>(kind);
    shell::setEventText(r, text);
    return r;
}

}  // namespace test
