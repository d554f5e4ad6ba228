// The harness's book opening over the bound library and ShellState's book words.

#include "tests/device/harness/book_open.h"

#include <cstdio>

#include <VStrings>

#include "platform/base/clock.h"
#include "shell/core/book_state.h"
#include "shell/core/shell_state.h"
#include "shell/core/start_up.h"

namespace harness {

namespace {

constexpr uint32_t kOpenPollMs = 50;
constexpr uint32_t kOpenWaitMs = 30000;  // device ms; an open settles well within it
constexpr int16_t kBookOpenOutsideReader = 3;

}  // namespace

// The option counts only as the first argument. Without it the arguments and path stay as they
// were and the result is still true, so a caller that passes in an empty path can tell by it that
// no book was asked for.
bool takeOpenOption(CommandArguments& arguments, std::string& path) {
    if (arguments.empty() || arguments[0] != "--open")
        return true;
    if (arguments.size() < 2)
        return false;
    path = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    return true;
}

bool openBook(const std::string& path) {
    shell::ShellState& state = shell::shellState();
    const shell::BookPlayerTable& book = state.boundFunctions.bookPlayer;
    const std::u16string devicePath = utf8ToUtf16(path);
    shell::initializeBookLibrary();  // the harness's boot leaves it to the program's start-up
    shell::resetBookState();
    // fv_isOpen is tested along with fv_openDTBook because the loop below calls it without a check
    // of its own. A zero from fv_openDTBook skips the wait.
    bool open = book.fv_openDTBook && book.fv_isOpen && book.fv_openDTBook(devicePath.c_str()) != 0;
    // The wait is counted in sleeps, not read from a clock: 600 sleeps of 50 ms bring waited to
    // 30000, and a book still not open then counts as failed.
    for (uint32_t waited = 0; open && book.fv_isOpen() == 0; waited += kOpenPollMs) {
        if (waited >= kOpenWaitMs)
            open = false;
        else
            platform::sleep(kOpenPollMs);
    }
    if (!open) {
        std::printf("open: failed\n");
        std::fflush(stdout);
        return false;
    }
    // Reached only with the book open, so a failed open leaves the stored last path alone.
    state.neighbours.flags.bookCallbackState = kBookOpenOutsideReader;
    shell::setPathField(state.parameters.lastBookPath, devicePath);
    shell::setPathField(state.book.openedBookPath, devicePath);
    return true;
}

}  // namespace harness
