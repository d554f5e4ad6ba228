// fv-doc: opens book documents as the book library does (the common services bound from the
// root, caches in VTemp) and prints them as JSON Lines. Commands and kinds are tables.

#include <cstdio>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "platform/base/options.h"
#include "player/documents/xml_document.h"
#include "tools/fv-doc/doc_tool.h"

namespace {

std::string usageText(const platform::Options& options) {
    std::string text =
        "usage: fv-doc [--root DIR] [--verbosity N] [--fresh] [--summary] COMMAND "
        "[command options] FILE...\ncommands:\n";
    for (const fvdoc::DocCommand& command : fvdoc::docCommands())
        text += std::string("  ") + command.name + " " + command.usage + "\n";
    text += "kinds (--kind):";
    for (const fvdoc::DocKind& kind : fvdoc::docKinds())
        text += std::string(" ") + kind.name;
    text += "\n" + options.usage();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    fvdoc::RunSettings settings;
    int verbosity = 1;
    platform::Options options;
    options.stopAtFirstOperand();
    options.add("--verbosity", "N", "report log level (default 1)",
                [&verbosity](const std::string& value, std::string& error) {
                    try {
                        std::size_t used = 0;
                        verbosity = std::stoi(value, &used);
                        if (used == value.size())
                            return true;
                    } catch (...) {
                    }
                    error = "--verbosity needs a number, not '" + value + "'";
                    return false;
                });
    options.addFlag("--fresh", "parse each document afresh, replacing its cache",
                    [&settings] { settings.fresh = true; });
    options.addFlag("--summary", "node counts on the document line in place of node lines",
                    [&settings] { settings.summary = true; });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error)) {
        std::fprintf(stderr, "fv-doc: %s\n%s", error.c_str(), usageText(options).c_str());
        return fvdoc::kExitUsage;
    }
    if (options.helpRequested()) {
        std::printf("%s", usageText(options).c_str());
        return fvdoc::kExitSuccess;
    }
    if (rest.empty()) {
        std::fprintf(stderr, "fv-doc: no command\n%s", usageText(options).c_str());
        return fvdoc::kExitUsage;
    }
    const fvdoc::DocCommand* command = fvdoc::findCommand(rest[0]);
    if (!command) {
        std::fprintf(stderr, "fv-doc: unknown command '%s'\n%s", rest[0].c_str(),
                     usageText(options).c_str());
        return fvdoc::kExitUsage;
    }
    if (!loadCommonLibrary()) {
        std::fprintf(stderr,
                     "fv-doc: no common services in the root "
                     "(FlashDisk/Vondrel/libUlmet.so)\n");
        releaseCommonLibrary();
        return fvdoc::kExitUsage;
    }
    g_ulmet.ul_initReporting(verbosity, "\\FlashDisk\\Vondrel\\Reports.log",
                             "\\FlashDisk\\Vondrel\\Errors.log");
    fvdoc::CommandCall call;
    call.arguments.assign(rest.begin() + 1, rest.end());
    call.settings = settings;
    setDocumentCacheFresh(settings.fresh);
    const int status = command->run(call);
    g_ulmet.ul_closeReporting();
    releaseCommonLibrary();
    return status;
}
