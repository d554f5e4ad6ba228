// What the file manager's and the editor's unit tests share: keys from a script and the speech
// said, captured through the bound keyboard and speech exports, over the generated message text
// ("mN.").
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/core/key_names.h"

namespace test {

struct FileManagerIo {
    std::deque<int> keys;  // the script; once empty, the shell is asked to sleep
    // Texts (ASCII, others as '?'; "R:" first when said on a set reading stream) and messages
    // as "mN.".
    std::vector<std::string> spoken;
};

// Installs the fakes and a fresh shell key and prompt state while it lives.
class FakeFileManagerIo {
public:
    FakeFileManagerIo();
    ~FakeFileManagerIo();
    FakeFileManagerIo(const FakeFileManagerIo&) = delete;
    FakeFileManagerIo& operator=(const FakeFileManagerIo&) = delete;

    FileManagerIo& io();
    // The code of a key-map slot, as the key scripts hold keys.
    static int key(shell::KeySlot slot);
};

}  // namespace test
