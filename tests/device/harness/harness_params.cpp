// The params command of shell-harness over the shell's own parameters (ShellState).
// The engines' hand-over goes through the bound table: a command that bound nothing skips it.

#include "tests/device/harness/harness_params.h"

#include <iostream>

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/core/parameter_files.h"
#include "shell/core/parameter_line.h"
#include "shell/core/volume_hand_over.h"

// Arguments are checked before anything is loaded, so a bad one returns 2 and leaves the
// parameters untouched. The load fills the shell's shared Parameters, and both the listing and the
// optional save then work on that same object. Results go to out and complaints to err.
int runParamsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool save = false;
    for (const std::string& arg : args) {
        if (arg != "--save") {
            err << "params: unknown argument " << arg << "\nusage: params [--save]\n";
            return 2;
        }
        save = true;
    }
    shell::Parameters& parameters = shell::shellState().parameters;
    shell::loadParameters(parameters, shell::boundHandOver());
    out << shell::formatParameterLine(parameters) << '\n';
    // Labels pair with pathFields by index alone, so the order here must follow that function's
    // order, with a label for every path.
    const char* names[] = {"currentFolder", "currentFileName", "lastBookPath", "lastDocumentName",
                           "lastDocumentFolder"};
    const auto paths = shell::pathFields(parameters);
    for (std::size_t i = 0; i < paths.size(); ++i)
        out << names[i] << '=' << utf16ToUtf8(shell::pathFieldText(*paths[i])) << '\n';
    // The listing is already out when a save fails, so only the status 1 and err tell of it.
    if (save && !shell::saveParameters(parameters)) {
        err << "params: save failed\n";
        return 1;
    }
    return 0;
}

int runParamsCommand(const std::vector<std::string>& args) {
    return runParamsCommand(args, std::cout, std::cerr);
}
