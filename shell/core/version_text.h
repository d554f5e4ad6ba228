// Application kit: the shell's applications may include this header.
// The software version the status page says and the upgrade compares with: the number, then
// the build's day, month and year. Kept apart so start-up can take it over as its own.
#pragma once

namespace shell {

constexpr char16_t kVersionText[] = u"9.3 24 10 2023";

}  // namespace shell
