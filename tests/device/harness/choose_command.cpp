// shell-harness choose EXT [FOLDER]: boots as app does, registers the neighbours, runs the file
// chooser (chooseFile) for files of extension EXT in FOLDER (empty: the file manager's own
// start), prints "choose: <key> <folder> <name>" (the key in hex) and ends as app does.

#include <array>
#include <cstdio>
#include <string>

#include <VStrings>

#include "platform/board/key_source.h"
#include "shell/core/help_and_files.h"
#include "shell/neighbour_registration.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

int runChoose(const CommandArguments& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        std::fprintf(stderr, "shell-harness: choose takes EXT [FOLDER]\n");
        return kExitUsage;
    }
    shell::registerShellNeighbours();
    if (const int status = bootShell())
        return status;
    std::array<char16_t, shell::kChosenPathUnits> name{};
    std::array<char16_t, shell::kChosenPathUnits> folder{};
    copyTcsInto(name.data(), name.size(), utf8ToUtf16(arguments[0]).c_str());
    if (arguments.size() == 2)
        copyTcsInto(folder.data(), folder.size(), utf8ToUtf16(arguments[1]).c_str());
    platform::sim::restartKeyTimeline();
    const int key = shell::chooseFile(name.data(), folder.data());
    std::printf("choose: 0x%X %s %s\n", static_cast<unsigned>(static_cast<uint16_t>(key)),
                utf16ToUtf8(folder.data()).c_str(), utf16ToUtf8(name.data()).c_str());
    std::fflush(stdout);
    waitForSilence();
    return saveAndEnd("choose", 0);
}

}  // namespace harness
