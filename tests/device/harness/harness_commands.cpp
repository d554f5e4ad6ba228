// The table of shell-harness subcommands: a new one adds a row here and a file of its own.
// What each does is in its file.

#include "tests/device/harness/harness_commands.h"

#include <cstring>

#include "tests/device/harness/harness_keymap.h"
#include "tests/device/harness/harness_params.h"

namespace harness {

namespace {

const HarnessCommand kCommands[] = {
    {"bind", "", runBind},
    {"params", "[--save]", runParamsCommand},
    {"keymap", "[FOLDER...]", runKeymapCommand},
    {"echo", "", runEcho},
    {"busy", "MS [--runs N] [--tick zegar1|zegar2|bookmark] [--keeper] [--cpu]", runBusy},
    {"say", "TEXT", runSay},
    {"keys", "[--long N] [--cpu] [--open PATH]", runKeys},
    {"edit", "[--text T] [--mask M] [--first-key K]", runEdit},
    {"doc", "[--line-length L] [--page-length P] SCRIPT", runDoc},
    {"braille", "[--grade N] [--txt] [--table N=FILE]... line|typed TEXT", runBraille},
    {"clock", "", runClock},
    {"datetime", "", runDateTime},
    {"suspend", "[--power-key]", runSuspend},
    {"poweroff", "[--low]", runPowerOff},
    {"bspupdate", "", runBspUpdate},
    {"registry", "[--set KEY\\NAME=DATA]...", runRegistry},
    {"tone", "NOTE MS [--dotted] [--closed]", runTone},
    {"music", "[--from N | --note N | --names] TEXT", runMusic},
    {"app",
     "[--open PATH] settings|tools|places|help|status|format|upgrade|wavplayer|recorder|"
     "docreader|mp3player|bookmarks|bookmarklists [FOLDER FILE]",
     runApp},
    {"choose", "EXT [FOLDER]", runChoose},
    {"reviewer", "TEXT CAPACITY CLASS", runReviewer},
    {"calc", "[--room N] TEXT | --format VALUE...", runCalc},
    {"wifi", "reconnect", runWifi},
    {"events", "YYYY-MM-DD", runEvents},
    {"bt",
     "enter|list SLOT|close-all|close SLOT|load|save|volume N|table|connect SLOT|"
     "select SLOT|type FOLDER NAME|import SLOT...",
     runBluetooth},
};

}  // namespace

const HarnessCommand* findCommand(const std::string& name) {
    for (const HarnessCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string commandsUsage() {
    std::string text;
    for (const HarnessCommand& command : kCommands) {
        text += std::string("  ") + command.name;
        if (*command.usage)
            text += std::string(" ") + command.usage;
        text += "\n";
    }
    return text;
}

}  // namespace harness
