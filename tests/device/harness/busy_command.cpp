// shell-harness busy MS [--runs N] [--tick zegar1|zegar2|bookmark] [--keeper] [--cpu]: binds the
// keyboard, then per run starts the key poller and the busy tick, prints "poll 0x%04X" per key,
// stops both after MS. --keeper runs the volume keeper meanwhile; --cpu prints the process's CPU
// time over the runs. The threads themselves are shell/core/background_threads.h.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"
#include "tests/device/harness/cpu_meter.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

constexpr char16_t kLanguageFolder[] = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";
constexpr uint32_t kSlotLookMs = 5;

// The defaults stand for options left out, except ms: parseBusy fails when no MS was given.
struct BusyOptions {
    uint32_t ms = 0;
    int runs = 1;
    shell::BusyTickSound tick = shell::BusyTickSound::Bookmark;
    bool keeper = false;
    bool cpu = false;
};

// Accepts text only when strtol consumes all of it, so "12x" and "" fail. The upper limit keeps
// the later casts to int and uint32_t lossless and also rejects numbers strtol had to clamp. On
// failure value may already be overwritten.
bool parseCount(const std::string& text, long low, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && value >= low && value <= 100000000;
}

// MS and the options may come in any order. An option that lacks its value, such as a final
// "--runs", matches no branch and makes the whole line invalid.
bool parseBusy(const CommandArguments& arguments, BusyOptions& options) {
    bool haveMs = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        long value = 0;
        if (argument == "--runs" && i + 1 < arguments.size()) {
            if (!parseCount(arguments[++i], 1, value))
                return false;
            options.runs = static_cast<int>(value);
        } else if (argument == "--tick" && i + 1 < arguments.size()) {
            const std::string& name = arguments[++i];
            if (name == "zegar1")
                options.tick = shell::BusyTickSound::Zegar1;
            else if (name == "zegar2")
                options.tick = shell::BusyTickSound::Zegar2;
            else if (name == "bookmark")
                options.tick = shell::BusyTickSound::Bookmark;
            else
                return false;
        } else if (argument == "--keeper") {
            options.keeper = true;
        } else if (argument == "--cpu") {
            options.cpu = true;
        } else if (!haveMs && parseCount(argument, 0, value)) {
            // Zero is a valid MS, while --runs needs at least 1. A second bare number fails, since
            // haveMs is already set.
            options.ms = static_cast<uint32_t>(value);
            haveMs = true;
        } else {
            return false;
        }
    }
    return haveMs;
}

// Prints and counts the key waiting in the slot, if any.
int takeKey(shell::BackgroundThreads& threads) {
    const int16_t key = threads.takeKeyPollKey();
    if (key == 0)
        return 0;
    // The cast through uint16_t stops sign extension: a key of -32767 prints as 0x8001, not
    // 0xFFFF8001.
    std::printf("poll 0x%04X\n", static_cast<unsigned>(static_cast<uint16_t>(key)));
    return 1;
}

// One run: both threads for `ms` device milliseconds; the keys taken.
int busyRun(const BusyOptions& options) {
    shell::BackgroundThreads& threads = shell::shellState().backgroundThreads;
    // -1 sets a poller that did not start apart from a run that took 0 keys. The tick has not been
    // started at this point, so there is nothing to stop.
    if (!threads.startKeyPoll())
        return -1;
    threads.startBusyTick(options.tick);
    int keys = 0;
    const uint32_t start = platform::tickCount();
    // Comparing the elapsed difference, not an end time, keeps the run length right if a 32-bit
    // tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. With MS 0 the body is skipped, yet both
    // threads are still started and stopped.
    while (platform::tickCount() - start < options.ms) {
        keys += takeKey(threads);
        platform::sleep(kSlotLookMs);
    }
    // The poller is stopped before the last look at the slot, so a key left there is counted in
    // this run and not in the next.
    threads.stopKeyPoll();
    threads.stopBusyTick();
    return keys + takeKey(threads);  // read while stopping: still this run's
}

}  // namespace

int runBusy(const CommandArguments& arguments) {
    BusyOptions options;
    if (!parseBusy(arguments, options)) {
        std::fprintf(
            stderr,
            "shell-harness: busy needs MS [--runs N] [--tick zegar1|zegar2|bookmark] [--keeper] "
            "[--cpu]\n");
        return kExitUsage;
    }
    using namespace shell;
    KeyboardTable& keyboard = shellState().boundFunctions.keyboard;
    // The keyboard library is bound only once the common one has loaded. Either failure takes the
    // same way out, releasing both.
    if (!loadCommonLibrary() || !bindKeyboardLibrary(platform::moduleType())) {
        std::fprintf(stderr, "shell-harness: busy: the keyboard library could not be bound\n");
        releaseKeyboardLibrary();
        releaseCommonLibrary();
        return kExitFailure;
    }
    keyboard.Open_GPIO();
    keyboard.Init_klaw(kLanguageFolder);

    BackgroundThreads& threads = shellState().backgroundThreads;
    // Started once, ahead of the runs, so the keeper works across all of them and through the gaps
    // between them.
    if (options.keeper) {
        threads.startVolumeKeeper();
        threads.volumeKeeperEnabled = 1;
    }
    // Created after the binding and keyboard set-up so that their cost stays out of the figure,
    // which is printed before anything is released.
    const CpuMeter cpu;
    int keys = 0;
    bool started = true;
    // A run that fails to start ends the loop. The keys of earlier runs were already printed one
    // by one, but the total is then left out.
    for (int run = 0; run < options.runs && started; ++run) {
        const int taken = busyRun(options);
        started = taken >= 0;
        keys += started ? taken : 0;
    }
    if (options.cpu)
        cpu.print();
    threads.stopVolumeKeeper();
    if (started)
        std::printf("busy: %d keys\n", keys);
    else
        std::fprintf(stderr, "shell-harness: busy: the key poller did not start\n");

    if (keyboard.Close_GPIO)
        keyboard.Close_GPIO();
    // Released in the reverse of the order they were loaded in, and only after the threads have
    // been stopped and Close_GPIO called.
    releaseKeyboardLibrary();
    releaseCommonLibrary();
    return started ? kExitSuccess : kExitFailure;
}

}  // namespace harness
