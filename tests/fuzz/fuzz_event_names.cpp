// The scheduler's event file names of any text: the first line a day's path, the others the
// files of the events folder. A name read from a path is its last nine characters before
// ".vdl", a digit name spells back to its own file, a pattern resolved or turned into a kind's
// file stays a name, and stepping from day to day in either direction only lands on the
// folder's files and ends before it has visited them all.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/tools/event_files.h"
#include "tests/fuzz/root_file.h"

namespace {

constexpr char kFolder[] = "Flashdisk/Vondrel_parametry/wydarzenia";
constexpr std::size_t kMostFiles = 12;
const shell::EventDate kToday{2024, 3, 14, 4};

std::u16string lowered(std::u16string text) {
    for (char16_t& c : text)
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    return text;
}

bool isName(const std::u16string& name) {
    shell::EventNameFields fields;
    return shell::parseEventName(name, fields);
}

void checkName(const std::u16string& path) {
    const std::u16string name = shell::eventNameOf(path);
    if (name.empty())
        return;
    fuzz::require(name.size() == static_cast<std::size_t>(shell::kEventNameLength));
    fuzz::require(lowered(path).size() >= 13 &&
                  lowered(path).substr(path.size() - 13) == lowered(name) + u".vdl");
    shell::EventNameFields fields;
    const bool valid = shell::parseEventName(name, fields);
    if (valid && fields.year >= 0 && fields.month >= 0 && fields.weekday >= 0 && fields.day >= 0)
        fuzz::require(shell::eventNameOf(shell::makeEventFileName(
                          fields.day, fields.weekday, fields.month, fields.year)) == name);
    std::u16string resolved = name;
    static_cast<void>(shell::resolveEventPattern(resolved, kToday));
    fuzz::require(resolved.size() == name.size() && resolved[6] == name[6] &&
                  (!valid || isName(resolved)));
    for (int kind = 0; kind < shell::kEventKinds; ++kind) {
        const std::u16string ofKind = shell::eventNameOfKind(name, kind, u'7');
        fuzz::require(ofKind.size() == name.size() && (!valid || isName(ofKind)));
    }
}

bool hostSafe(std::string_view name) {
    return !name.empty() && name.size() <= 40 && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '.' || c == '_' || c == '-';
           });
}

// Steps from the path until none is found: every landing is one of the files, and there are
// no more steps than files.
void step(const std::u16string& from, const std::set<std::u16string>& files, bool forward) {
    std::u16string path = from;
    std::size_t steps = 0;
    while (forward ? shell::findNextEventFile(path, kToday)
                   : shell::findPreviousEventFile(path, kToday)) {
        fuzz::require(++steps <= files.size());
        fuzz::require(files.count(shell::eventNameOf(path)) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("event-names");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const auto wide = [](std::string_view line) {
        return std::u16string(line.begin(), line.end());
    };
    for (std::string_view line : lines)
        checkName(wide(line));

    const std::filesystem::path folder = std::filesystem::path(root.folder()) / kFolder;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    std::set<std::u16string> files;
    for (std::size_t i = 1; i < lines.size() && files.size() < kMostFiles; ++i) {
        if (!hostSafe(lines[i]))
            continue;
        fuzz::putRootFile(root, std::string(kFolder) + "/" + std::string(lines[i]), "");
        const std::u16string name = shell::eventNameOf(wide(lines[i]));
        if (isName(name))
            files.insert(name);
    }
    const std::u16string path = wide(lines[0]);
    step(path, files, true);
    step(path, files, false);
    shell::EventTable day;
    shell::DateRecord date{path};
    fuzz::require(shell::readEventDay(day, date, kToday) == 0);
    return 0;
}
