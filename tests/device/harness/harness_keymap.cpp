// The harness's keymap command: successive loads into ShellState's key map, printed whole.
// What a load reads and which slot an entry fills are the key map's (shell/core/key_map.h).

#include "tests/device/harness/harness_keymap.h"

#include <VStrings>
#include <cstdio>

#include "shell/core/shell_state.h"

int runKeymapCommand(const std::vector<std::string>& args) {
    std::vector<std::u16string> folders;
    for (const std::string& arg : args) {
        std::u16string folder = utf8ToUtf16(arg);
        if (folder.empty() || folder.back() != u'\\')
            folder += u'\\';
        folders.push_back(folder);
    }
    if (folders.empty())
        folders.push_back(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
    for (const std::u16string& folder : folders)
        shell::loadKeyMap(folder);

    const shell::KeyMap& map = shell::shellState().keyMap;
    for (int k = 0; k < shell::kKeyMapEntries; ++k)
        std::printf("e%d 0x%04X\n", k, map.entry(k));
    for (const shell::NamedKeySlot& named : shell::kNamedKeySlots)
        std::printf("%s 0x%04X\n", named.name, map.slot(named.slot));
    std::fflush(stdout);
    return 0;
}
