// shell-harness keys [--long N] [--cpu] [--open PATH]: boots the shell, says messages 134-136 as
// prompts a key can cut short, then answers each key getUnhandledKey gives with its key-map
// message and its code. --cpu lets the prompts end first and prints the CPU time of the key loop
// at its end. --open registers the neighbours and opens the book after the boot (book_open.h).

#include <KeyCode.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/neighbour_registration.h"
#include "tests/device/harness/book_open.h"
#include "tests/device/harness/cpu_meter.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

constexpr int kFirstPrompt = 134;
constexpr int kLastPrompt = 136;
constexpr int kKeyWaitMs = 1000;
constexpr int kLongWords = 24;

// Message N made long enough to be spoken over: "mN" and words, in its cache entry.
bool lengthenMessage(const std::string& number) {
    int message = -1;
    try {
        message = std::stoi(number);
    } catch (const std::exception&) {
        return false;
    }
    if (message < 0 || message >= shell::MessageCache::kEntries)
        return false;
    std::u16string text = u"m";
    for (char c : std::to_string(message))
        text += static_cast<char16_t>(c);
    for (int w = 0; w < kLongWords; ++w)
        text += u" dalej";
    shell::MessageCache::Entry& entry =
        shell::shellState().messageCache.entries[static_cast<std::size_t>(message)];
    entry.fill(0);
    text.copy(entry.data(), entry.size() - 1);
    return true;
}

void answerKey(int key) {
    const auto code = static_cast<uint16_t>(key);
    std::printf("key 0x%04X\n", code);
    std::fflush(stdout);
    shell::clearSpeechBuffer();
    const int entry = lowestEntryOf(code);
    if (entry >= 0)
        shell::appendMessage(entry);
    shell::appendNumber(static_cast<int16_t>(code));
    shell::speakSpeechBuffer();
}

}  // namespace

int runKeys(const CommandArguments& arguments) {
    std::string longMessage;
    bool cpu = false;
    std::string book;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--long" && i + 1 < arguments.size() && longMessage.empty()) {
            longMessage = arguments[++i];
        } else if (arguments[i] == "--cpu") {
            cpu = true;
        } else if (arguments[i] == "--open" && i + 1 < arguments.size() && book.empty()) {
            book = arguments[++i];
        } else {
            std::fprintf(stderr,
                         "shell-harness: keys takes only --long N, --cpu and --open PATH\n");
            return kExitUsage;
        }
    }
    if (!book.empty())
        shell::registerShellNeighbours();  // the book's callbacks and keys
    if (const int status = bootShell())
        return status;
    if (!book.empty() && !openBook(book)) {
        releaseShell();
        return kExitFailure;
    }
    if (!longMessage.empty() && !lengthenMessage(longMessage)) {
        releaseShell();
        std::fprintf(stderr, "shell-harness: --long wants a message below %d\n",
                     shell::MessageCache::kEntries);
        return kExitUsage;
    }
    // The script counts from the end of the boot, whose length depends on the host's load.
    platform::sim::restartKeyTimeline();
    for (int message = kFirstPrompt; message <= kLastPrompt; ++message)
        shell::speakCachedMessage(message);
    return runKeyLoop("keys", cpu);
}

int runKeyLoop(const char* command, bool cpu) {
    if (cpu)
        waitForSilence();  // the figure is the idle wait, not the prompts
    const CpuMeter meter;
    int keys = 0;
    for (;;) {
        const int key = shell::getUnhandledKey(kKeyWaitMs);
        if (key != 0 && static_cast<uint16_t>(key) != kExtraKeyPower) {
            ++keys;
            answerKey(key);
            continue;
        }
        if (cpu)
            meter.print();
        if (key == 0) {
            releaseShell();
            std::printf("%s: sleep requested\n", command);
            return kExitSuccess;
        }
        waitForSilence();
        return saveAndEnd(command, keys);
    }
}

}  // namespace harness
