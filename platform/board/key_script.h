// The key-script language: one line at a time into timed steps. Internal to libplatform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::internal {

struct KeyStep {
    enum class Kind { Down, Up, UpAll, Board };
    double at = 0;  // device ms on the script's timeline
    Kind kind = Kind::Board;
    uint8_t dots = 0;     // bit (dot - 1)
    uint16_t extras = 0;  // the extra-key bits of KeyCode.h
    std::function<void()> board;
};

class KeyScriptParser {
public:
    // Typed keys start a gap after the timeline, so a reader that starts late still sees them
    // go down rather than finding them held already.
    explicit KeyScriptParser(bool terminal) : m_terminal(terminal), m_cursor(terminal ? 60 : 0) {}

    // Appends the line's steps; false with the reason for a bad line (nothing appended).
    bool parseLine(const std::string& line, std::vector<KeyStep>& steps, std::string& reason);
    // Terminal lines start no earlier than `ms` (now on the timeline).
    void catchUp(double ms);
    // Board lines seen before the first wait or key line: they apply before the program runs.
    bool beforeStart() const { return !m_started; }
    // Where the timeline stands after the lines so far: a trailing wait's end.
    double end() const { return m_cursor; }

private:
    bool m_terminal;
    bool m_started = false;
    double m_cursor;
};

}  // namespace platform::internal
