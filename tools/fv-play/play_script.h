// fv-play's script: one command a line ('#' comments), each echoed "> line" and run against
// the runner; the end closes an open book and prints "end". The host prints what the book says.
#pragma once

#include <istream>
#include <string>

#include "tools/fv-play/play_host.h"
#include "tools/fv-play/play_runner.h"

namespace faroven {

// "open timeout" after this: the wait ends as soon as the open settles, so only a hung open
// waits it out, and a slow machine opening a large book does not fail the run.
constexpr uint32_t kOpenWaitMs = 300000;
constexpr uint32_t kCommandWaitMs = 5000;  // the longest wait for a command to be taken

// 0 when every line ran; 1 with `error` ("line N: reason") at the first bad line.
int runPlayScript(std::istream& script, PlayHost& host, PlayRunner& runner, std::string& error);

}  // namespace faroven
