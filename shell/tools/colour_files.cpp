// The colour files: loading with the factory copies, and every change through a pair save.

#include "shell/tools/colour_files.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include <VStrings>

#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/tools/colour_names.h"

namespace shell {

// Keeps the colour table and the colour names in two files and in the one ColourState they are
// loaded into. Record n of the table belongs to line n of the names, so the two files are replaced
// as a pair. loadColours and loadColourNames fill the state and fall back on the factory copies.
// saveTaughtColour and deleteColour write the files first and touch the memory only when that
// succeeded. saveCalibration changes files alone, so its caller has to load the table again.
const char16_t kFactoryColoursPath[] = u"\\Flashdisk\\Vondrel_parametry\\colors_org.ini";

namespace {

constexpr uint32_t kReadLimit = 1u << 20;  // far above 600 lines of either file

std::u16string inLanguageFolder(const char16_t* name) {
    return shellState().speech.languageFolder + name;
}

// Read straight into a string of the file's size, so a load makes one allocation and no copies.
std::optional<std::string> readWhole(const std::u16string& path) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return std::nullopt;
    uint64_t size = 0;
    // One byte over the size: a read of nothing there ends the loop without a second buffer.
    std::string bytes(file.size(size) ? std::min<uint64_t>(size, kReadLimit) + 1 : 8192, '\0');
    std::size_t filled = 0;
    for (;;) {
        // The buffer is full here when the size was unknown, the file grew or it passes the limit.
        // It then doubles up to kReadLimit, and what lies beyond is left unread.
        if (filled == bytes.size()) {
            if (bytes.size() >= kReadLimit)
                break;
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kReadLimit));
        }
        uint32_t done = 0;
        // A failed read gives no text at all, not the part read so far. An empty file is no
        // failure and gives an empty string.
        if (!file.read(&bytes[filled], static_cast<uint32_t>(bytes.size() - filled), &done))
            return std::nullopt;
        // For a 500-byte file the buffer has 501 bytes, so after the last byte there is still room
        // for the read that returns 0.
        if (done == 0)
            break;
        filled += done;
    }
    bytes.resize(filled);
    return bytes;
}

std::u16string namesText() {
    const ColourState& s = colourState();
    return s.names ? std::u16string(s.names.get()) : std::u16string();
}

bool savePair(const std::string& table, const std::u16string& names, const char* what) {
    const std::u16string tablePath = colourTablePath();
    const std::u16string namesPath = colourNamesPath();
    // The table is already bytes, while the names are UTF-16 in memory and must be turned into
    // little-endian bytes for the file.
    if (platform::replaceFilePair(tablePath.c_str(), table, namesPath.c_str(),
                                  utf16ToUtf16le(names)))
        return true;
    logError(__FILE_NAME__, __LINE__, "colour files not saved (%s): error %u", what,
             platform::lastError());
    playWarningSound();
    return false;
}

// Keeps `names` as the names text in memory, as a loaded text is kept (terminated).
void keepNames(const std::u16string& names) {
    // calloc zeroes one unit more than the text needs; the copy leaves it alone, and it is the
    // terminator namesText relies on.
    auto* text = static_cast<char16_t*>(std::calloc(names.size() + 1, sizeof(char16_t)));
    if (!text)
        return;  // the files are right; the next load reads them
    std::copy(names.begin(), names.end(), text);
    colourState().names.reset(text);
}

}  // namespace

ColourState& colourState() {
    // Created at the first call and then shared by all callers, so a change made through one
    // reference is seen through the others.
    static ColourState state;
    return state;
}

std::u16string colourTablePath() {
    return inLanguageFolder(u"colors.ini");
}

std::u16string colourNamesPath() {
    return inLanguageFolder(u"colors_names.vdl");
}

std::u16string factoryNamesPath() {
    return inLanguageFolder(u"colors_names_ini.vdl");
}

int loadColours() {
    ColourState& s = colourState();
    const std::u16string path = colourTablePath();
    // Done before either file is read, so that a pair save cut short is completed and table and
    // names belong together. A failure is only logged, and loading goes on.
    if (!platform::finishFilePair(path.c_str(), colourNamesPath().c_str()))
        logError(__FILE_NAME__, __LINE__, "colour files: a saved pair not completed: error %u",
                 platform::lastError());
    std::optional<std::string> text = readWhole(path);
    if (!text) {
        if (!platform::copyFile(kFactoryColoursPath, path.c_str(), false))
            logError(__FILE_NAME__, __LINE__, "colors.ini not made from the factory list: error %u",
                     platform::lastError());
        text = readWhole(path);
    }
    // Cleared first, so that when neither read gave a text the old records do not pass for loaded
    // ones.
    s.table.count = 0;
    if (text)
        readColourTable(*text, s.table);
    // A table shorter than the factory list counts as not loaded, because taught colours are
    // looked for from index kFactoryColours on.
    return s.table.count >= kFactoryColours ? 1 : 0;
}

int loadColourNames() {
    ColourState& s = colourState();
    const std::u16string folder = shellState().speech.languageFolder;
    s.names = loadTextResource(u"colors_names.vdl", folder.c_str());
    // Without a names file the factory names are copied into its place and loaded from there; 0 is
    // returned only when that fails too.
    if (!s.names) {
        if (platform::copyFile(factoryNamesPath().c_str(), colourNamesPath().c_str(), true))
            s.names = loadTextResource(u"colors_names.vdl", folder.c_str());
    }
    return s.names ? 1 : 0;
}

bool saveTaughtColour(const std::u16string& name) {
    ColourState& s = colourState();
    if (s.table.count >= kMaxColours)
        return false;
    const std::string line = colourLine(s.lastMeasured);
    // The new line is added to the text in the file, whose earlier lines stay as they are;
    // deleteColour instead writes the whole table anew from the records in memory.
    std::string table = readWhole(colourTablePath()).value_or(std::string());
    if (!table.empty() && table.back() != '\n')
        table += "\r\n";  // the last record stays a line of its own
    const std::u16string names = withTaughtName(namesText(), name);
    if (!savePair(table + line, names, "a colour taught"))
        return false;
    // The check of count at the top makes sure this slot exists.
    s.table.records[static_cast<std::size_t>(s.table.count++)] = s.lastMeasured;
    keepNames(names);
    return true;
}

bool deleteColour(int n) {
    ColourState& s = colourState();
    if (n < 0 || n >= s.table.count)
        return false;
    std::string table;
    for (int i = 0; i < s.table.count; ++i) {
        if (i != n)
            table += colourLine(s.table.records[static_cast<std::size_t>(i)]);
    }
    // The name's line goes together with its record, so the names after it move up by one just as
    // the records do.
    const std::u16string names = withoutLine(namesText(), n);
    if (!savePair(table, names, "a colour deleted"))
        return false;
    auto& records = s.table.records;
    // With 5 records and n = 2, records 3 and 4 move to 2 and 3, and the count becomes 4.
    std::move(records.begin() + n + 1, records.begin() + s.table.count, records.begin() + n);
    --s.table.count;
    keepNames(names);
    return true;
}

bool saveCalibration(const std::string& factoryText) {
    if (!platform::replaceFile(kFactoryColoursPath, factoryText)) {
        logError(__FILE_NAME__, __LINE__, "factory colour list not saved: error %u",
                 platform::lastError());
        return false;
    }
    // Read and written back as raw bytes, so the names need no conversion here, unlike in
    // savePair.
    std::optional<std::string> names = readWhole(factoryNamesPath());
    if (!names) {
        logError(__FILE_NAME__, __LINE__, "colors_names_ini.vdl unreadable: error %u",
                 platform::lastError());
        return false;
    }
    const std::u16string tablePath = colourTablePath();
    const std::u16string namesPath = colourNamesPath();
    // The user's table gets the same text as the factory list and the names file the factory
    // names, so taught colours leave both files together.
    if (!platform::replaceFilePair(tablePath.c_str(), factoryText, namesPath.c_str(), *names)) {
        logError(__FILE_NAME__, __LINE__, "colour files not saved (calibration): error %u",
                 platform::lastError());
        return false;
    }
    return true;
}

}  // namespace shell
