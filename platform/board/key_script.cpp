// Key-script lines into steps.

#include "platform/board/key_script.h"

#include <KeyCode.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/board/board.h"
#include "platform/board/board_internal.h"
#include "platform/logs/transcript.h"
#include "platform/board/bluetooth_module_internal.h"
#include "platform/base/calendar_internal.h"

namespace platform::internal {
namespace {

// Hold of a press that names no time of its own, neither "for MS" nor a typed @MS.
constexpr double kDefaultHoldMs = 60;
// Pause left after a press before the next line's time, so that presses on successive lines don't
// touch: two plain presses from 0 go down at 0 and 120.
constexpr double kGapMs = 60;

// Base 0 lets strtol choose the base by prefix: 0x10 is 16, 010 is 8, and 08 fails because the 8
// is left over. The value may be written even on failure, so use it only after true.
bool parseNumber(const std::string& word, long& value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale error would otherwise refuse a
    // good number.
    errno = 0;
    value = std::strtol(word.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

// A time: a whole number of device ms, not negative.
bool parseTime(const std::string& word, double& ms, std::string& reason) {
    long value = 0;
    if (!parseNumber(word, value)) {
        reason = "bad time '" + word + "'";
        return false;
    }
    if (value < 0) {
        reason = "negative time " + word;
        return false;
    }
    ms = static_cast<double>(value);
    return true;
}

bool parseByte(const std::string& word, uint8_t& value, std::string& reason) {
    long number = 0;
    // The range is checked on the long, before the cast: 0x1FF would otherwise pass as 0xFF.
    if (!parseNumber(word, number) || number < 0 || number > 0xFF) {
        reason = "bad byte '" + word + "'";
        return false;
    }
    value = static_cast<uint8_t>(number);
    return true;
}

// KEYS: words from `first` up to the end or "for".
bool parseKeys(const std::vector<std::string>& words, std::size_t first, std::size_t last,
               uint8_t& dots, uint16_t& extras, std::string& reason) {
    // Each extra key has two spellings. The x forms are matched as plain words and never parsed as
    // numbers.
    static const struct {
        const char* name;
        uint16_t bit;
    } kExtras[] = {{"x1000", kExtraKeyNext},     {"next", kExtraKeyNext},
                   {"x4000", kExtraKeyPrevious}, {"prev", kExtraKeyPrevious},
                   {"x8000", kExtraKeyPause},    {"pause", kExtraKeyPause},
                   {"x2000", kExtraKeyPower},    {"power", kExtraKeyPower}};
    dots = 0;
    extras = 0;
    // Words add up by OR, so "14 5 next" is dots 1, 4 and 5 together with the next key, and a
    // repeated key changes nothing.
    for (std::size_t i = first; i < last; ++i) {
        const std::string& word = words[i];
        bool named = false;
        for (const auto& extra : kExtras) {
            if (word == extra.name) {
                extras |= extra.bit;
                named = true;
            }
        }
        if (named)
            continue;
        // Names had their turn above, so whatever still holds a non-digit is no key.
        if (word.find_first_not_of("0123456789") != std::string::npos) {
            reason = "unknown word '" + word + "'";
            return false;
        }
        // 0 and 9 pass the digit test above and are refused here, with a reason that names the
        // dot.
        for (char digit : word) {
            if (digit < '1' || digit > '8') {
                reason = std::string("dot ") + digit + " outside 1-8";
                return false;
            }
            // Dot 1 is bit 0 and dot 8 is bit 7: "145" gives 0x01 | 0x08 | 0x10 = 0x19.
            dots |= static_cast<uint8_t>(1u << (digit - '1'));
        }
    }
    // Reached with an empty word range too, as in "down" alone or "press for 100".
    if (!dots && !extras) {
        reason = "no keys";
        return false;
    }
    return true;
}

KeyStep keyStep(KeyStep::Kind kind, double at, uint8_t dots, uint16_t extras) {
    KeyStep step;
    step.kind = kind;
    step.at = at;
    step.dots = dots;
    step.extras = extras;
    return step;
}

// Board lines; false with a reason, or with an empty reason when the line is not one.
bool parseBoardLine(const std::vector<std::string>& w, std::function<void()>& action,
                    std::string& reason) {
    // The caller passes at least one word. Actions run later, when their step is applied, so they
    // capture by value; they run with the key source's mutex held and must not call anything that
    // takes it again.
    const std::string& verb = w[0];
    long a = 0, b = 0, c = 0;
    if (verb == "battery" && w.size() == 3) {
        static const struct {
            const char* name;
            sim::BatteryQuantity quantity;
        } kQuantities[] = {{"mv", sim::BatteryQuantity::Millivolts},
                           {"ma", sim::BatteryQuantity::Milliamperes},
                           {"percent", sim::BatteryQuantity::Percent},
                           {"temp", sim::BatteryQuantity::Temperature}};
        // An unknown quantity and a bad number both fall through to the one reason below.
        for (const auto& q : kQuantities) {
            if (w[1] == q.name && parseNumber(w[2], a)) {
                auto quantity = q.quantity;
                int value = static_cast<int>(a);
                action = [quantity, value] { sim::setBattery(quantity, value); };
                return true;
            }
        }
        reason = "battery needs mv|ma|percent|temp N";
        return false;
    }
    if (verb == "charger" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        bool on = w[1] == "on";
        action = [on] { sim::setCharger(on); };
        return true;
    }
    if (verb == "accessory" && w.size() == 2 && (w[1] == "none" || w[1] == "1" || w[1] == "2")) {
        int variant = w[1] == "none" ? 0 : w[1][0] - '0';
        action = [variant] { sim::setAccessory(variant); };
        return true;
    }
    // "colour R G B per MS": readings of an MS-millisecond integration (the gate scales them).
    long per = 0;
    // For "light" this stays false, so a six-word light line is refused. In the four-word colour
    // form per stays 0, and that 0 is handed on.
    const bool integration = verb == "colour" && w.size() == 6 && w[4] == "per" &&
                             parseNumber(w[5], per) && per >= 1 && per < 100000;
    if ((verb == "colour" || verb == "light") && (w.size() == 4 || integration) &&
        parseNumber(w[1], a) && parseNumber(w[2], b) && parseNumber(w[3], c) && a >= 0 && b >= 0 &&
        c >= 0 && a < 4096 && b < 4096 && c < 4096) {
        int x = static_cast<int>(a), y = static_cast<int>(b), z = static_cast<int>(c);
        int perMs = static_cast<int>(per);
        if (verb == "colour")
            action = [x, y, z, perMs] { sim::setColour(x, y, z, perMs); };
        else
            action = [x, y, z] { sim::setLight(x, y, z); };
        return true;
    }
    if (verb == "pin" && w.size() == 3 && parseNumber(w[1], a) && a >= 0 &&
        (w[2] == "high" || w[2] == "low")) {
        int pin = static_cast<int>(a);
        bool high = w[2] == "high";
        action = [pin, high] { sim::setInputPin(pin, high); };
        return true;
    }
    if (verb == "i2c" && (w.size() == 3 || w.size() == 4)) {
        uint8_t address = 0, reg = 0, value = 0;
        if (!parseByte(w[1], address, reason))
            return false;
        // The three-word form sets whether the chip answers, the four-word form sets one register.
        // Both need the address, so it is parsed first.
        if (w.size() == 3 && (w[2] == "absent" || w[2] == "present")) {
            bool present = w[2] == "present";
            action = [address, present] { sim::setChipPresent(address, present); };
            return true;
        }
        if (w.size() == 4 && parseByte(w[2], reg, reason) && parseByte(w[3], value, reason)) {
            action = [address, reg, value] { sim::setChipRegister(address, reg, value); };
            return true;
        }
        // parseByte has already given a reason for a bad register or value; this one covers a
        // third word that is neither absent nor present.
        if (reason.empty())
            reason = "i2c needs ADDR absent|present or ADDR REG VALUE";
        return false;
    }
    if (verb == "rtc") {
        int y, mo, d, h, mi, s, wd;
        char tail;
        // A wrong word count leaves the text empty, so sscanf fails and the format reason is
        // given.
        std::string text = w.size() == 4 ? w[1] + " " + w[2] + " " + w[3] : "";
        // Exactly seven conversions are wanted: an eighth means text after the weekday. The count
        // must be tested first, since the fields are unset when sscanf stops early.
        if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d %d%c", &y, &mo, &d, &h, &mi, &s, &wd,
                        &tail) != 7 ||
            y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h < 0 ||
            h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || wd < 1 || wd > 7) {
            reason = "rtc needs YYYY-MM-DD HH:MM:SS W";
            return false;
        }
        action = [=] { sim::setRtc(y, mo, d, h, mi, s, wd); };
        return true;
    }
    // A person's Ctrl-C or SIGTERM at a known device time, noted in the board log first.
    if (verb == "signal" && w.size() == 2 && (w[1] == "int" || w[1] == "term")) {
        const int number = w[1] == "int" ? SIGINT : SIGTERM;
        action = [number] {
            const char* line = number == SIGINT ? "signal SIGINT" : "signal SIGTERM";
            addBoardLogLine(line);
            transcriptEvent(line);
            ::kill(::getpid(), number);
        };
        return true;
    }
    // A test's own mark between what was said before and after it.
    if (verb == "mark" && w.size() == 2) {
        const std::string line = "mark " + w[1];
        action = [line] {
            addBoardLogLine(line);
            transcriptEvent(line);
        };
        return true;
    }
    // A known verb gets here when its form matched nothing above, such as "charger maybe". rtc
    // isn't listed because its branch returns in either case.
    static const char* const kBoardVerbs[] = {"battery", "charger", "accessory", "colour", "light",
                                              "pin",     "i2c",     "signal",    "mark"};
    for (const char* known : kBoardVerbs) {
        if (verb == known) {
            reason = "bad " + verb + " line";
            return false;
        }
    }
    return false;
}

}  // namespace

// The cursor only moves forward. With the cursor at 500, a line typed at 200 still queues behind
// the earlier ones; typed at 900, it starts at 900.
void KeyScriptParser::catchUp(double ms) {
    if (ms > m_cursor)
        m_cursor = ms;
}

bool KeyScriptParser::parseLine(const std::string& line, std::vector<KeyStep>& steps,
                                std::string& reason) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    if (w.empty())
        return true;
    // An empty reason later means "not a board line", so text left from an earlier line must go.
    reason.clear();
    uint8_t dots = 0;
    uint16_t extras = 0;
    const std::string& verb = w[0];
    // Steps gather here and the cursor moves only after a successful parse, so a bad line leaves
    // both the caller's list and the timeline as they were.
    std::vector<KeyStep> out;
    double hold = kDefaultHoldMs;
    std::size_t keysFrom = 1, keysTo = w.size();
    bool press = verb == "press";
    // "@3400 power" holds power for 3400 ms; the keys start at the second word.
    if (m_terminal && !press && verb[0] == '@') {
        if (!parseTime(verb.substr(1), hold, reason))
            return false;
        press = true;
    } else if (m_terminal && !press) {
        // A bare list of keys: dot digits or an extra key's name first.
        uint8_t d;
        uint16_t e;
        std::string ignored;
        bool digits = verb.find_first_not_of("0123456789") == std::string::npos;
        // Only the first word decides. Digits count even when they aren't valid dots, so "19" is
        // reported as a bad dot rather than an unknown word. The reason from this trial is dropped
        // because the word may still be another verb.
        if (digits || parseKeys(w, 0, 1, d, e, ignored)) {
            press = true;
            keysFrom = 0;
        }
    }
    if (press) {
        if (!m_terminal || verb == "press") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "for") {
                    // "for" must be the last word but one: in "press 1 for 200" it is word 2 of 4.
                    if (i + 2 != w.size()) {
                        reason = "press needs KEYS [for MS]";
                        return false;
                    }
                    if (!parseTime(w[i + 1], hold, reason))
                        return false;
                    keysTo = i;
                }
            }
        }
        if (!parseKeys(w, keysFrom, keysTo, dots, extras, reason))
            return false;
        // With the cursor at 1000, "press 145 for 200" goes down at 1000 and up at 1200, and the
        // next line starts at 1260.
        out.push_back(keyStep(KeyStep::Kind::Down, m_cursor, dots, extras));
        out.push_back(keyStep(KeyStep::Kind::Up, m_cursor + hold, dots, extras));
        m_cursor += hold + kGapMs;
        m_started = true;
    } else if (verb == "down" || (verb == "up" && !(w.size() == 2 && w[1] == "all"))) {
        if (!parseKeys(w, 1, w.size(), dots, extras, reason))
            return false;
        // The cursor stays put, so only a wait or a press puts time between down and up. Steps
        // with equal times keep their line order when the key source inserts them.
        out.push_back(keyStep(verb == "down" ? KeyStep::Kind::Down : KeyStep::Kind::Up, m_cursor,
                              dots, extras));
        m_started = true;
    } else if (verb == "up") {
        out.push_back(keyStep(KeyStep::Kind::UpAll, m_cursor, 0, 0));
        m_started = true;
    } else if (verb == "wait") {
        double ms = 0;
        if (w.size() != 2) {
            reason = "wait needs MS";
            return false;
        }
        if (!parseTime(w[1], ms, reason))
            return false;
        // A wait makes no step; it shows only in the times of later lines and in end().
        m_cursor += ms;
        m_started = true;
    } else {
        KeyStep step;
        const bool parsed = verb == "bt" ? parseBluetoothScriptLine(text, step.board, reason)
                                         : parseBoardLine(w, step.board, reason);
        if (!parsed) {
            if (reason.empty())
                reason = "unknown word '" + verb + "'";
            return false;
        }
        // The key source applies a step with a negative time as soon as it is appended, without
        // queueing it. After the first wait or key line, board steps take their place at the
        // cursor like keys.
        step.at = m_started ? m_cursor : -1;  // before the first wait or key: at once
        out.push_back(std::move(step));
    }
    for (KeyStep& step : out)
        steps.push_back(std::move(step));
    return true;
}

}  // namespace platform::internal
