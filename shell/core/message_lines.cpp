// System message lines and their cache over ShellState's message text and buffers.
// Line taking is text_lines; the cache is emptied by whoever binds the book library.

#include "shell/core/message_lines.h"

#include <VStrings>

#include <bitset>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "shell/core/shell_state.h"
#include "shell/core/error_log.h"
#include "shell/core/text_lines.h"

namespace shell {

namespace {

// Fetches system messages by line number, through a cache for the low numbers, and logs each lack
// once. cachedMessageText looks in the cache first, then has getMessageText fill the shared line
// buffer, and copies that into the entry. copyOfMessageLine stays apart from this path, with a
// buffer of its own.
static_assert(std::is_same<MessageLineBuffer, MessageCache::Entry>::value,
              "a cache entry holds one message line");

constexpr int kLineNumbers = std::numeric_limits<uint16_t>::max() + 1;

// One log line per missing message, however often a prompt asks for it. Main thread only.
void reportMissing(int message) {
    static std::bitset<kLineNumbers> reported;
    static bool reportedOutOfRange = false;
    if (message >= 0 && message < kLineNumbers) {
        if (reported.test(static_cast<std::size_t>(message)))
            return;
        reported.set(static_cast<std::size_t>(message));
    } else {
        // Numbers out of range share one flag: after -1 is logged, 70000 passes silently.
        if (reportedOutOfRange)
            return;
        reportedOutOfRange = true;
    }
    logError(__FILE_NAME__, __LINE__, "message %d missing", message);
}

}  // namespace

std::u16string missingLineWords(int line) {
    return u"komunikat " + utf8ToUtf16(std::to_string(line));
}

void reportMissingLine(const char16_t* text, int line) {
    const MenuTexts& texts = shellState().menuTexts;
    // The text is recognised by its address, so a null text counts as the system messages while
    // those are not loaded.
    if (text == texts.systemComments.get()) {
        reportMissing(line);
        return;
    }
    // Keyed by address and line, so a text reloaded elsewhere in memory can be logged again.
    static std::set<std::pair<const char16_t*, int>> reported;  // main thread only
    if (!reported.insert({text, line}).second)
        return;
    const char16_t* name = u"a language text";
    for (const MenuFile& file : kMenuFiles) {
        // Without the null test, a null text would match a file that is not loaded and be logged
        // under its name.
        if (text && text == (texts.*file.text).get())
            name = file.fileName;
    }
    logError(__FILE_NAME__, __LINE__, "line %d missing from %s", line, utf16ToUtf8(name).c_str());
}

std::u16string copyOfMessageLine(int message) {
    MessageLineBuffer line{};
    const bool copied = message >= 0 && message < kLineNumbers &&
                        copyTextLine(shellState().menuTexts.systemComments.get(),
                                     static_cast<uint16_t>(message), line) == 1;
    return copied ? std::u16string(line.data()) : std::u16string();
}

int getMessageText(int message) {
    ShellState& state = shellState();
    const bool copied =
        message >= 0 && message < kLineNumbers &&
        copyTextLine(state.menuTexts.systemComments.get(), static_cast<uint16_t>(message)) == 1;
    if (copied)
        return 1;
    // Clears what an earlier message may have left, for callers that read the buffer despite the
    // 0.
    state.spokenTexts.messageLineBuffer[0] = 0;
    reportMissing(message);
    return 0;
}

const char16_t* cachedMessageText(int message) {
    ShellState& state = shellState();
    MessageCache& cache = state.messageCache;
    const bool cacheable = message >= 0 && message < MessageCache::kEntries;
    if (cacheable && !cache.isEmpty(message))
        return cache.entries[static_cast<std::size_t>(message)].data();
    if (getMessageText(message) == 0)
        return nullptr;
    // From 500 up the pointer leads into the shared buffer, so the next getMessageText overwrites
    // its text.
    if (!cacheable)
        return state.spokenTexts.messageLineBuffer.data();
    MessageCache::Entry& entry = cache.entries[static_cast<std::size_t>(message)];
    entry = state.spokenTexts.messageLineBuffer;
    return entry.data();
}

}  // namespace shell
