// The one command-line parser of the device's programs. The common options (--root,
// --time-scale, --clock, --free, --power-cut-after) are built in; a program or a later facility
// adds its own. Options win over the environment (VONDREL_ROOT, VONDREL_TIME_SCALE,
// VONDREL_CLOCK, VONDREL_POWER_CUT_AFTER).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

class PLATFORM_API Options {
public:
    // Applies the value; returns false with a message for a bad value.
    using Handler = std::function<bool(const std::string& value, std::string& error)>;

    // With the common options already registered.
    Options();

    void add(const std::string& name, const std::string& valueName, const std::string& help,
             Handler handler);
    void addFlag(const std::string& name, const std::string& help, std::function<void()> handler);

    // Consumes the options it knows ("--name value" or "--name=value"); everything else stays
    // in `rest`, in order, and everything after "--" whatever it looks like. "--help" sets
    // helpRequested(). False with a message on bad usage: an unknown "--name", a bad value, or
    // an environment value (VONDREL_TIME_SCALE, ...) that cannot be used and no option replaced.
    bool parse(int argc, char** argv, std::vector<std::string>& rest, std::string& error);
    bool helpRequested() const { return m_help; }
    // For a program whose first operand is a command with arguments of its own: from the first
    // operand on, everything stays in `rest`, whatever it looks like.
    void stopAtFirstOperand() { m_stopAtOperand = true; }
    std::string usage() const;

private:
    struct Option {
        std::string name;
        std::string valueName;  // empty for a flag
        std::string help;
        Handler handler;
        std::function<void()> flag;
    };
    std::vector<Option> m_options;
    bool m_help = false;
    bool m_stopAtOperand = false;
};

}  // namespace platform
