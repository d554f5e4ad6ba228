// A colors.ini and a colors_names.vdl of any shape. What must hold: the table keeps at most its
// 600 records; each record written back as its line reads back to the same line, so a save that
// rewrites the table (a colour deleted) keeps every other record; the nearest colour is one of
// the table's within the tolerance; the names' edits touch only the line they name. Then the
// pair as the device loads it from its language folder, with one colour deleted and the pair
// loaded again: one record fewer, the others unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include <VStrings>

#include "shell/core/shell_state.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_names.h"
#include "shell/tools/colour_table.h"
#include "tests/fuzz/fuzz_root.h"
#include "tests/fuzz/root_file.h"

namespace {

using fuzz::require;
using namespace shell;

class ColourRoot : public fuzz::TempRoot {
public:
    ColourRoot() : TempRoot("colour_files") {
        std::filesystem::create_directories(folder() + "/FlashDisk/Lang");
        std::filesystem::create_directories(folder() + "/FlashDisk/Vondrel_parametry");
        shellState().speech.languageFolder = u"\\FlashDisk\\Lang\\";
    }
    void write(const char* name, const std::string& bytes) const {
        fuzz::putRootFile(*this, std::string("FlashDisk/Lang/") + name, bytes);
    }
};

std::string linesOf(const ColourTable& table, int from = 0) {
    std::string text;
    for (int i = from; i < table.count; ++i)
        text += colourLine(table.records[static_cast<std::size_t>(i)]);
    return text;
}

std::size_t lineFeeds(std::u16string_view text) {
    std::size_t n = 0;
    for (char16_t c : text)
        n += c == u'\n' ? 1 : 0;
    return n;
}

bool hasAny(std::u16string_view text, std::u16string_view units) {
    return text.find_first_of(units) != std::u16string_view::npos;
}

void checkTable(const std::string& bytes, int tolerance) {
    static ColourTable table;
    static ColourTable again;
    const int count = readColourTable(bytes, table);
    require(count == table.count && count >= 0 && count <= kMaxColours);
    const std::string lines = linesOf(table);
    require(readColourTable(lines, again) == count);
    require(linesOf(again) == lines);

    if (count > 0) {
        const ColourRecord& first = table.records[0];
        const ColourRecord measured = colourOf(first.red, first.green, first.blue);
        const int found = nearestColour(table, count, measured, tolerance);
        require(found == kNoColour || (found >= 0 && found < count));
        if (found != kNoColour) {
            require(shareDistance(table.records[static_cast<std::size_t>(found)], measured) <
                    static_cast<float>(tolerance));
        }
    }
}

void checkNames(const std::u16string& names, int n) {
    // Line n goes with its line feed, and the line after it takes its number.
    const std::u16string without = withoutLine(names, n);
    require(without.size() <= names.size());
    require(lineFeeds(without) + 1 >= lineFeeds(names) && lineFeeds(without) <= lineFeeds(names));
    if (n >= 1 && without.size() < names.size())
        require(nameOnLine(names, n + 1) == nameOnLine(without, n));
    require(!hasAny(nameOnLine(names, n), u"\n"));

    const std::optional<std::u16string> label = factoryLabel(names, n);
    if (label)
        require(label->size() <= kLabelLimit && !hasAny(*label, u"\t"));

    const std::u16string name = names.substr(0, std::min<std::size_t>(names.size(), 20));
    const std::u16string taught = withTaughtName(names, name);
    require(taught.compare(0, names.size(), names) == 0);
    if (!hasAny(name, u"\r\n\t")) {
        const std::size_t last = lineFeeds(taught) - 1;
        require(nameOnLine(taught, static_cast<int>(last)) == name + u".");
    }
}

// The pair loaded, one colour deleted and the pair loaded again.
void checkFiles(const ColourRoot& root, const std::string& table, const std::string& names, int n) {
    root.write("colors.ini", table);
    root.write("colors_names.vdl", names);
    ColourState& state = colourState();
    state = ColourState{};
    loadColours();
    if (!loadColourNames())
        return;
    const int count = state.table.count;
    if (count < 2)
        return;
    n %= count;
    std::string kept;
    for (int i = 0; i < count; ++i) {
        if (i != n)
            kept += colourLine(state.table.records[static_cast<std::size_t>(i)]);
    }
    const std::u16string keptNames = withoutLine(std::u16string(state.names.get()), n);
    require(deleteColour(n));
    state = ColourState{};
    loadColours();
    require(state.table.count == count - 1 && linesOf(state.table) == kept);
    require(loadColourNames() && std::u16string(state.names.get()) == keptNames);
}

}  // namespace

// Bytes 0-1: where the table's bytes end and the names' begin; byte 2: a line number and the
// tolerance.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ColourRoot root;
    if (size < 3 || size > 64 * 1024)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t split = (data[0] | data[1] << 8) % (rest.size() + 1);
    const std::string table = rest.substr(0, split);
    const std::string namesBytes = rest.substr(split);
    const int n = data[2] % 16;
    checkTable(table, 1 + data[2] % 10);
    checkNames(utf16leToUtf16(namesBytes), n);
    checkFiles(root, table, namesBytes, n);
    return 0;
}
