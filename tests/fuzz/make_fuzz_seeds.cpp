// Writes the seeds that start the key-map, short_keys.vdl and places targets from whole files
// as the device has them: the built-in key map written out entry by entry, and a places table
// saved as the device saves it. Made at build time so they follow the code.
// Usage: make-fuzz-seeds OUT_FOLDER (writes OUT_FOLDER/<target>/...).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/core/key_map.h"
#include "shell/core/places.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.good();
}

// The 192 built-in entries, one "#XXXX" line each, as a language folder's short_keys.vdl.
std::string builtInKeyMap() {
    std::string text = "Key map: one entry a line, in entry order.\r\n";
    char line[16];
    for (uint16_t code : shell::kDefaultKeyMapEntries) {
        std::snprintf(line, sizeof line, "#%04X\r\n", code);
        text += line;
    }
    return text;
}

void setField(char16_t* field, std::size_t units, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size() && i + 1 < units; ++i)
        field[i] = text[i];
}

shell::PlaceTable placesOf(int count) {
    shell::PlaceTable table{};
    for (int i = 0; i < count; ++i) {
        const std::u16string number(1, static_cast<char16_t>(u'A' + i % 26));
        shell::PlaceRecord& record = table[static_cast<std::size_t>(i)];
        setField(record.path.data(), record.path.size(),
                 u"\\SD Card\\Książki\\Rozdział " + number + u".txt");
        setField(record.name.data(), record.name.size(), u"Rozdział " + number);
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds OUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string keys = builtInKeyMap();
    bool written = writeFile(out / "key_map" / "built_in.vdl", keys) &&
                   writeFile(out / "short_keys" / "built_in.vdl", keys) &&
                   writeFile(out / "places_file" / "three.vdl", shell::encodePlaces(placesOf(3))) &&
                   writeFile(out / "places_file" / "full.vdl",
                             shell::encodePlaces(placesOf(shell::kPlaceCount)));
    if (!written)
        std::fprintf(stderr, "make-fuzz-seeds: cannot write under %s\n", argv[1]);
    return written ? 0 : 1;
}
