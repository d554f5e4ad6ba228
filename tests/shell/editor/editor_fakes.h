// What the editor's and the file manager's unit tests share: keys from a script and the speech
// said, captured through the bound keyboard and speech exports, over the generated message text
// ("mN.").
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/core/key_names.h"

namespace test {

struct EditorIo {
    std::deque<int> keys;  // the script; 0 once it has run out
    // Texts as UTF-8 ("R:" first when said on a set reading stream) and messages as "mN.".
    std::vector<std::string> spoken;
    std::vector<int> speeds;  // values given to the voice's speed parameter
};

// Installs the fakes and a fresh shell key and prompt state while it lives.
class FakeEditorIo {
public:
    // sleepWhenDry: a script run out also asks the shell to sleep, which ends a loop waiting for
    // keys; without it the key readers see "no key" and their idle limit.
    explicit FakeEditorIo(bool sleepWhenDry = true);
    ~FakeEditorIo();
    FakeEditorIo(const FakeEditorIo&) = delete;
    FakeEditorIo& operator=(const FakeEditorIo&) = delete;

    EditorIo& io();
    // The code of a key-map slot, as the key scripts hold keys.
    static int key(shell::KeySlot slot);
};

}  // namespace test
