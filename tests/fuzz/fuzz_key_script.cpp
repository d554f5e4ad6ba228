// Key-script and terminal lines of any shape: parsed, never run. A line either gives steps or
// a reason, and steps never go back in time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/board/board_internal.h"
#include "platform/board/key_script.h"

// The board's log lives inside the platform library, out of this target's reach; the steps
// parsed here are never carried out, so a signal or mark step never writes it.
void platform::internal::addBoardLogLine(const std::string&) {
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (bool terminal : {false, true}) {
        platform::internal::KeyScriptParser parser(terminal);
        std::vector<platform::internal::KeyStep> steps;
        std::istringstream in(text);
        double last = -1;
        for (std::string line; std::getline(in, line);) {
            std::string reason;
            std::size_t before = steps.size();
            if (!parser.parseLine(line, steps, reason) &&
                (reason.empty() || steps.size() != before))
                std::abort();
            for (std::size_t i = before; i < steps.size(); ++i) {
                if (steps[i].at >= 0 && steps[i].at < last &&
                    steps[i].kind != platform::internal::KeyStep::Kind::Up)
                    std::abort();
                if (steps[i].at >= 0 && steps[i].kind != platform::internal::KeyStep::Kind::Up)
                    last = steps[i].at;
            }
        }
    }
    return 0;
}
