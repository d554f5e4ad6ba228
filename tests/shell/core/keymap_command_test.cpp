// The harness's keymap command: what it prints for no file, for one file and for two folders
// loaded in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/core/shell_state.h"
#include "tests/device/harness/harness_keymap.h"
#include "tests/support/temp_device_root.h"

namespace {

// The command loads into the shared key map, so the map is put back to its built-in codes before
// the next case. A failed exit code is reported without leaving early, which lets the capture end
// and the map be reset.
std::string keymapOutput(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, runKeymapCommand(args));
    std::string out = testing::internal::GetCapturedStdout();
    shell::shellState().keyMap = shell::KeyMap();
    return out;
}

// The added leading newline lets the first line match too. With newlines on both sides, "e1
// 0x0071" cannot match inside a longer line.
bool hasLine(const std::string& out, const std::string& line) {
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

TEST(KeymapCommand, PrintsEveryEntryAndNamedSlot) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;  // host folder, short_keys.vdl
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    // Codes fill the entries in file order, and entries past the end of a file keep their value:
    // kmNext stays 0x009E after three codes. In #00a5 the lower-case a counts as zero, giving
    // 0x0005. Folder arguments work with or without a closing backslash.
    const Case cases[] = {
        {"no file",
         {},
         {},
         {"e0 0x008E", "e191 0x0018", "kmNext 0x009E", "kmLongPress 0x2012", "kmPower 0x001A",
          "kmTeachColour 0x0009", "KEY_PAUSE 0x8000"}},
        {"the Polish folder by default",
         {{"FlashDisk/Vondrel/Languages/Polish", "#008E #0071 #00a5"}},
         {},
         {"e1 0x0071", "kmBack 0x0071", "e2 0x0005", "kmPrevious 0x0005", "kmNext 0x009E"}},
        {"a shorter second file keeps the first one's later entries",
         {{"FlashDisk/A", "#0101#0102#0103"}, {"FlashDisk/B", "#0201"}},
         {"\\FlashDisk\\A\\", "\\FlashDisk\\B"},
         {"e0 0x0201", "e1 0x0102", "e2 0x0103", "kmMenu 0x0201", "kmPrevious 0x0103"}},
    };
    for (const Case& c : cases) {
        // A new root for each case keeps one case's files from being found by the next.
        test::TempDeviceRoot root;
        for (const auto& [folder, text] : c.files)
            root.writeFile(folder + "/short_keys.vdl", text);
        const std::string out = keymapOutput(c.args);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(out, line)) << c.label << ": " << line << "\n" << out;
        // One line for each of e0 to e191 and one per named slot, so a lost or extra line fails
        // even when no case lists it.
        EXPECT_EQ(192u + shell::kNamedKeySlots.size(),
                  static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')))
            << c.label;
    }
}

}  // namespace
