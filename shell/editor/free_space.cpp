// speakFreeSpace: the drive's free bytes split into binary units, each with its own word.

#include "shell/editor/free_space.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/storage/disk_space.h"
#include "shell/core/count_words.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

constexpr int kFreeSpaceMessage = 161;
constexpr int kSpaceUnreadableMessage = 888;
constexpr char16_t kFlashFolder[] = u"\\Flashdisk\\";

// "\SD Card\Ksiazki\" is said "SD Card"; a dot in the drive's name is said as a blank.
std::u16string driveName(const std::u16string& folder) {
    const std::size_t start = folder.empty() || folder[0] != u'\\' ? 0 : 1;
    std::u16string name = folder.substr(start, folder.find(u'\\', start) - start);
    std::replace(name.begin(), name.end(), u'.', u' ');
    return name;
}

}  // namespace

void speakFreeSpace(const char16_t* folder) {
    ShellState& state = shellState();
    std::u16string spoken = folder != nullptr ? folder : u"";
    // The drive is what has free space: a folder gone from it does not matter.
    const std::u16string drive = spoken.substr(0, spoken.find(u'\\', 1));
    platform::DiskSpace space;
    if (!platform::diskSpace(drive.c_str(), space)) {
        spoken = kFlashFolder;
        if (!platform::diskSpace(spoken.c_str(), space)) {
            speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(),
                         kSpaceUnreadableMessage);
            return;
        }
        state.parameters.currentFolder.fill(0);
        std::copy(spoken.begin(), spoken.end(), state.parameters.currentFolder.begin());
    }
    clearSpeechBuffer();
    appendMessage(kFreeSpaceMessage);
    appendToSpeechBuffer(driveName(spoken).c_str());
    const uint64_t bytes = space.freeToCaller;
    const std::array<std::pair<uint64_t, CountUnit>, 4> parts = {{
        {bytes >> 30, kGigabytesUnit},
        {(bytes >> 20) & 0x3FF, kMegabytesUnit},
        {(bytes >> 10) & 0x3FF, kKilobytesUnit},
        {bytes & 0x3FF, kBytesUnit},
    }};
    for (const auto& [count, unit] : parts) {
        if (count != 0)
            appendToSpeechBuffer(countWords(static_cast<int64_t>(count), unit).c_str());
    }
    speakText(state.speech.systemStream, state.spokenTexts.speechBuffer.text.data());
}

}  // namespace shell
