// The subcommands of shell-harness: one function each, found by name in one table
// (harness_commands.cpp). Each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace harness {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

using CommandArguments = std::vector<std::string>;

struct HarnessCommand {
    const char* name;
    const char* usage;  // the arguments after the name
    int (*run)(const CommandArguments& arguments);
};

// Null for an unknown name.
const HarnessCommand* findCommand(const std::string& name);
// One "  <name> <usage>" line per command.
std::string commandsUsage();

// The subcommands, each in its own file.
int runBind(const CommandArguments& arguments);
int runEcho(const CommandArguments& arguments);
int runBusy(const CommandArguments& arguments);
int runSay(const CommandArguments& arguments);
int runKeys(const CommandArguments& arguments);
int runEdit(const CommandArguments& arguments);
int runDoc(const CommandArguments& arguments);
int runBraille(const CommandArguments& arguments);
int runClock(const CommandArguments& arguments);
int runDateTime(const CommandArguments& arguments);
int runSuspend(const CommandArguments& arguments);
int runPowerOff(const CommandArguments& arguments);
int runBspUpdate(const CommandArguments& arguments);
int runRegistry(const CommandArguments& arguments);
int runApp(const CommandArguments& arguments);
int runTone(const CommandArguments& arguments);
int runMusic(const CommandArguments& arguments);
int runChoose(const CommandArguments& arguments);
int runReviewer(const CommandArguments& arguments);
int runCalc(const CommandArguments& arguments);
int runWifi(const CommandArguments& arguments);
int runEvents(const CommandArguments& arguments);
int runBluetooth(const CommandArguments& arguments);

// As start-up does: the module's link opened and, on a module not set up yet, its set-up script
// run with the module powered for it alone (app_command.cpp).
void openModuleLink();

// The keys command's loop after its prompts: getUnhandledKey answered until the power key
// (saves, "<command>: N keys") or a sleep request ("<command>: sleep requested"). With `cpu`
// the idle loop's CPU use is printed at its end.
int runKeyLoop(const char* command, bool cpu = false);

}  // namespace harness
