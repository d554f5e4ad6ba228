// make-colours ROOT: writes the factory colours into a device root, as
// ROOT/FlashDisk/Vondrel_parametry/colors_org.ini and
// ROOT/FlashDisk/Vondrel/Languages/Polish/colors_names_ini.vdl.
// make-colours --list: prints each colour's label, sensor values, shares, brightness and name.

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/tools/colour_table.h"
#include "tools/make-colours/factory_colours.h"
#include "tools/output_file.h"

namespace {

void printList() {
    for (const colours::FactoryColour& colour : colours::factoryColours()) {
        const shell::ColourRecord record =
            shell::colourOf(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue));
        std::printf("%s\t%d\t%d\t%d\t%s\t%s\t%s\t%s\t%s\n", colour.label.c_str(), colour.red,
                    colour.green, colour.blue, shell::shareText(record.red).c_str(),
                    shell::shareText(record.green).c_str(), shell::shareText(record.blue).c_str(),
                    shell::brightnessText(record.brightness).c_str(), colour.name.c_str());
    }
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::string error;
    if (tools::writeOutputFile(path.string(), bytes, error))
        return true;
    std::fprintf(stderr, "make-colours: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage =
        "usage: make-colours ROOT | --list\n"
        "Writes the factory colour list and names into the device root ROOT, or lists them.\n";
    const std::string first = argc == 2 ? argv[1] : "";
    if (first == "--help") {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (first == "--list") {
        printList();
        return 0;
    }
    if (argc != 2 || first.empty() || first[0] == '-') {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const std::filesystem::path root = first;
    const bool ok =
        write(root / "FlashDisk/Vondrel_parametry/colors_org.ini", colours::factoryListText()) &&
        write(root / "FlashDisk/Vondrel/Languages/Polish/colors_names_ini.vdl",
              colours::factoryNamesText());
    return ok ? 0 : 1;
}
