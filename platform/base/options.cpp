// Option parsing and the common options, which apply through the same setters tests use.

#include "platform/base/options.h"

#include <VStrings>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/audio/audio_settings.h"
#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/power_cut.h"
#include "platform/board/key_source.h"
#include "platform/base/settings.h"
#include "platform/board/serial_port.h"
#include "platform/base/settings_internal.h"
#include "platform/logs/transcript.h"

namespace platform {
namespace {
// Holds the --keys value between its handler and the end of parse(). It is one string for the
// process, not one per Options object.
std::string& pendingKeyScript() {
    static std::string path;
    return path;
}

// An option naming a file the program writes: one that cannot be opened is refused at start,
// not found missing once the run is over.
Options::Handler writtenFile(bool (*open)(const std::string&), std::string name) {
    // Captures by copy because the handler is stored in m_options and runs long after this
    // function has returned.
    return [open, name](const std::string& value, std::string& error) {
        if (open(value))
            return true;
        // The reason is taken from errno, so `open` must return with the errno of its failure
        // still in place.
        error = name + ": cannot write " + value + ": " + std::strerror(errno);
        return false;
    };
}

// An option whose setter refuses values it does not know; the error quotes the value.
Options::Handler refusable(bool (*set)(const std::string&), std::string before, std::string after) {
    // The value goes between the two texts: "--module-type 5", if refused, reads "--module-type
    // needs za61, 2, 8, 9 or 17, not '5'".
    return [set, before, after](const std::string& value, std::string& error) {
        if (set(value))
            return true;
        error = before + value + after;
        return false;
    };
}
}  // namespace

// Registers the common options in the order usage() prints them; their handlers run only in
// parse(). An Options object should exist before anything configures the platform, because
// environment errors found earlier have already gone to stderr.
Options::Options() {
    // Whatever configures the platform first, the environment's errors are now this parser's.
    internal::reportEnvironmentErrorsAsUsage();
    add("--root", "DIR", "folder that stands for the device's file system (default ./device)",
        [](const std::string& value, std::string& error) {
            // "--root=" reaches this handler with an empty value.
            if (value.empty()) {
                error = "--root needs a folder";
                return false;
            }
            sim::setRoot(value);
            return true;
        });
    add("--time-scale", "N",
        "run device time N times faster (default 1), or step: moved only "
        "when the device waits",
        [](const std::string& value, std::string& error) {
            // With VONDREL_STEPPED_CLOCK=1 in the environment the value is not examined:
            // "--time-scale 4" still selects the stepped clock.
            if (internal::isSteppedScale(value) || internal::steppedClockRequested()) {
                sim::setSteppedClock(true);
                return true;
            }
            auto scale = internal::parseTimeScale(value);
            if (!scale) {
                error = "--time-scale needs a positive number or step, not '" + value + "'";
                return false;
            }
            sim::setTimeScale(*scale);
            return true;
        });
    add("--clock", "\"YYYY-MM-DD HH:MM:SS\"", "set the device's local time at start",
        [](const std::string& value, std::string& error) {
            auto time = internal::parseClockText(value);
            // Text that parses can still be refused by setLocalTime(); both cases give the same
            // message.
            if (!time || !setLocalTime(*time)) {
                error = "--clock needs \"YYYY-MM-DD HH:MM:SS\", not '" + value + "'";
                return false;
            }
            return true;
        });
    add("--free", "DRIVE=BYTES",
        "give a drive BYTES of free space (\"SD Card=1000\"); writes past them fail as on a "
        "full drive",
        [](const std::string& value, std::string& error) {
            // Splits at the last '=', so a drive name may itself contain one. "SD Card=1000"
            // splits at index 7 into "SD Card" and 1000, while "=1000" has no drive name and is
            // refused.
            std::size_t equals = value.rfind('=');
            auto bytes = equals == std::string::npos || equals == 0
                             ? std::nullopt
                             : internal::parseByteCount(value.substr(equals + 1));
            if (!bytes) {
                error = "--free needs DRIVE=BYTES, not '" + value + "'";
                return false;
            }
            sim::setFreeSpace(utf8ToUtf16(value.substr(0, equals)), *bytes);
            return true;
        });
    add("--power-cut-after", "BYTES",
        "end the program with status 91, as a power cut would, once BYTES are written to the "
        "device's files",
        [](const std::string& value, std::string& error) {
            // Plain decimal digits only: "1k" and "-1" are refused, and 0 is accepted.
            auto bytes = internal::parseByteCount(value);
            if (!bytes) {
                error = "--power-cut-after needs a number of bytes, not '" + value + "'";
                return false;
            }
            sim::setPowerCutAfter(*bytes);
            return true;
        });
    add("--seed", "N", "seed every random draw with N (0..4294967295) instead of the clock",
        [](const std::string& value, std::string& error) {
            auto seed = internal::parseSeed(value);
            if (!seed) {
                error = "--seed needs a number up to 4294967295, not '" + value + "'";
                return false;
            }
            // Applied at once, and it replaces a seed that VONDREL_SEED fixed, since parse() reads
            // the environment before any option.
            sim::setFixedSeed(*seed);
            return true;
        });
    add("--audio", "SINK", "null, null:paced, wav:DIR, wav:DIR,instant, real or auto",
        [](const std::string& value, std::string& error) {
            std::string reason;
            if (sim::setAudioSink(value, reason))
                return true;
            // The setter can fail without giving a reason, in which case the message quotes the
            // value instead.
            error = reason.empty() ? "bad --audio value: " + value : "--audio: " + reason;
            return false;
        });
    add("--audio-in", "FILE", "16-bit mono PCM WAV that wave-in device 0 records from",
        [](const std::string& value, std::string& error) {
            // Refused at start: a recorder finding no device later would say nothing of why.
            std::string reason;
            if (sim::setAudioInput(value, reason))
                return true;
            error = "--audio-in " + value + ": " + reason;
            return false;
        });
    add("--module-type", "za61|2|8|9|17", "the processor module the board carries (default za61)",
        refusable(sim::setModuleType, "--module-type needs za61, 2, 8, 9 or 17, not '", "'"));
    add("--keys", "FILE|-", "key script driving the keyboard, or - for the terminal",
        [](const std::string& value, std::string& error) {
            // Given twice, the last --keys wins, because only one path is kept.
            pendingKeyScript() = value;  // loaded once the board is set up (parse's end)
            return true;
        });
    add("--board-log", "FILE", "write board outputs, I2C and window writes to FILE",
        writtenFile(sim::setBoardLogFile, "--board-log"));
    add("--serial", "sim|pty", "COM1: to the simulated Bluetooth module or a pseudo-terminal",
        refusable(sim::setSerialBackend, "--serial needs sim or pty, not '", "'"));
    add("--serial-log", "FILE", "write the bytes sent and received on COM1: to FILE",
        writtenFile(sim::setSerialLogFile, "--serial-log"));
    add("--transcript", "FILE", "write every spoken text and sound cue to FILE",
        writtenFile(sim::setTranscriptFile, "--transcript"));
}

// Names are not checked for duplicates. parse() uses the last one registered, so a program can
// replace a common option by adding its name again, though usage() then lists both.
void Options::add(const std::string& name, const std::string& valueName, const std::string& help,
                  Handler handler) {
    m_options.push_back(Option{name, valueName, help, std::move(handler), nullptr});
}

// A non-empty `flag` is what tells parse() that the option takes no value, so `handler` must be
// callable.
void Options::addFlag(const std::string& name, const std::string& help,
                      std::function<void()> handler) {
    m_options.push_back(Option{name, "", help, nullptr, std::move(handler)});
}

// Options take effect one by one as they are met, so when a later argument fails the earlier ones
// stay applied. `rest` is appended to, not cleared.
bool Options::parse(int argc, char** argv, std::vector<std::string>& rest, std::string& error) {
    ensureConfigured();  // the environment first, so options override it
    // Names of the known options that were used, needed at the end to decide which environment
    // errors still count.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {  // the rest are operands, even those that look like options
            rest.insert(rest.end(), argv + i + 1, argv + argc);
            break;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option later on the line still makes parse()
            // return false.
            m_help = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        std::size_t equals = arg.find('=');
        // Only arguments starting with "--" are split, at the first '='. "--free=SD Card=1000"
        // gives the name "--free" and the value "SD Card=1000", and an operand such as "a=b" stays
        // whole.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const Option* option = nullptr;
        // The loop has no early exit, so the last option registered under a name is the one used.
        for (const Option& candidate : m_options) {
            if (candidate.name == name)
                option = &candidate;
        }
        // Only names beginning with "--" can be unknown options. "-" and "-x" fall through to the
        // operands.
        if (!option && name.size() > 2 && name.rfind("--", 0) == 0) {
            error = "unknown option " + name;
            return false;
        }
        if (!option) {
            rest.push_back(arg);
            if (m_stopAtOperand) {  // a command's own arguments follow it
                rest.insert(rest.end(), argv + i + 1, argv + argc);
                break;
            }
            continue;
        }
        given.insert(name);
        if (option->flag) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            option->flag();
            continue;
        }
        // The next argument is taken whatever it looks like, which lets "--keys -" work, but also
        // makes "--root --seed" use "--seed" as the folder. An inline "--root=" has a value,
        // though an empty one, and takes nothing from the next argument.
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs " + option->valueName;
                return false;
            }
            value = argv[++i];
        }
        if (!option->handler(value, error))
            return false;
    }
    // The environment's unusable values are usage errors too, unless an option replaced them.
    for (const internal::EnvironmentError& bad : internal::environmentErrors()) {
        // With VONDREL_SEED=abc the run is refused unless --seed was given. The match is on the
        // option name, so refuse() must be passed exactly the name registered here.
        if (!given.count(bad.option)) {
            error = bad.message;
            return false;
        }
    }
    std::string keys;
    // Swapping empties the shared string, so a later parse() doesn't load the same script again.
    // Loading waits until here so that the other options are in force wherever --keys stood on the
    // line.
    keys.swap(pendingKeyScript());
    return keys.empty() || sim::setKeyScriptFile(keys, error);
}

std::string Options::usage() const {
    std::string text;
    for (const Option& option : m_options) {
        std::string left =
            "  " + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        // Help starts at column 34: "  --seed N" has 10 characters and gets 24 spaces. A longer
        // left part gets two spaces and pushes its help to the right.
        if (left.size() < 34)
            left.resize(34, ' ');
        else
            left += "  ";
        text += left + option.help + "\n";
    }
    return text;
}

}  // namespace platform
