// DAISY 2.02 books as publishers make them, timed whole (Release: build/tests/bench/):
// - a book whose content document holds 2.5 million characters, opened by fv-play through the
//   book library and moved to its last heading, beside Debian's daisy-player parsing and listing
//   the same book (`daisy-player BOOK -v </dev/null`; skipped when it is not installed): wall
//   time, and the peak memory of each process;
// - `fv-doc --fresh --summary tree` over about 20 MB of NCC and SMIL files, beside a raw Expat
//   parse of the same files (whole-file reads, one counting handler, the UTF-16 Expat our
//   front end uses): the ratio is the figure.
// The books are written once by make-daisy-book into a temporary root holding the device image.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr int kBigSections = 40;  // headings of the large book
constexpr char kDaisyPlayer[] = "/usr/bin/daisy-player";

struct Books {
    test::TempDeviceRoot root;
    std::string big;                 // host folder of the 2.5 M-character book
    std::string large;               // host folder of the ~20 MB NCC + SMIL book
    std::vector<std::string> files;  // the large book's NCC and SMIL files
    std::string error;
};

bool make(Books& books, const std::vector<std::string>& options) {
    std::vector<std::string> args = {MAKE_DAISY_BOOK};
    args.insert(args.end(), options.begin(), options.end());
    const test::ProgramRun made = test::runProgram(args, books.root.path(), 600000);
    if (made.status != 0)
        books.error = "make-daisy-book: " + made.err;
    return made.status == 0;
}

Books& books() {
    static std::unique_ptr<Books> made = [] {
        auto b = std::make_unique<Books>();
        b->root.makeFolder("FlashDisk/Vondrel");
        for (const char* library :
             {"libUlmet.so", "libTamblo.so", "libFaroven.so", "libplatform.so.1"})
            std::filesystem::copy_file(std::string(DEVICE_IMAGE_DIR) + "/" + library,
                                       b->root.host(std::string("FlashDisk/Vondrel/") + library));
        b->big = b->root.host("FlashDisk/Books/big");
        b->large = b->root.host("FlashDisk/Books/large");
        if (!make(*b, {"--smil", std::to_string(kBigSections), "--pars", "60", "--pages", "--text",
                       "content", "--content-chars", "2500000", "--pretty", b->big}) ||
            !make(*b, {"--smil", "400", "--pars", "250", "--pretty", "--mp3", "none", b->large}))
            return b;
        b->files.push_back(b->large + "/ncc.html");
        for (int s = 1; s <= 400; ++s) {
            char name[32];
            std::snprintf(name, sizeof name, "/s%04d.smil", s);
            b->files.push_back(b->large + name);
        }
        return b;
    }();
    return *made;
}

struct Measured {
    int status = -1;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    long peakKiB = 0;
};

// Runs a program with stdin from `input` (a file, or /dev/null) and its output discarded: its
// wall time and its peak resident memory.
Measured measure(const std::vector<std::string>& args, const std::string& input) {
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m.peakKiB = usage.ru_maxrss;
    m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return m;
}

// Runs the program once per iteration: wall time as the iteration's time, and counters for the
// peak memory (the highest of the runs) and the CPU time (user and system) of the last run.
// `mayEndWithOne`: a run that did its work may end with status 1 too.
void timeProgram(benchmark::State& state, const std::vector<std::string>& args,
                 bool mayEndWithOne = false) {
    Measured last;
    long peak = 0;
    for (auto _ : state) {
        last = measure(args, "/dev/null");
        state.SetIterationTime(last.seconds);
        peak = std::max(peak, last.peakKiB);
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
    state.counters["cpu_ms"] = last.cpuSeconds * 1000.0;
    if (last.status != 0 && !(mayEndWithOne && last.status == 1))
        state.SkipWithError(("exit status " + std::to_string(last.status)).c_str());
}

// Opens the large-content book and goes to its last heading, then ends (fv-play closes it).
void BM_OpenBigContentBookToLastHeading(benchmark::State& state) {
    Books& b = books();
    if (!b.error.empty())
        return state.SkipWithError(b.error.c_str());
    const std::string script = b.root.host("open-big.txt");
    std::ofstream(script) << "open \\FlashDisk\\Books\\big\\ncc.html\nheading " << kBigSections
                          << "\nwhere\n";
    timeProgram(state, {FV_PLAY, "--root", b.root.path(), "--audio", "null", "--cps", "0", script});
}
BENCHMARK(BM_OpenBigContentBookToLastHeading)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Debian's daisy-player on the same book: it parses the book, lists it and ends at the end of
// its input (with status 1 on a machine without a sound card, after the listing).
void BM_DaisyPlayerListsBigContentBook(benchmark::State& state) {
    Books& b = books();
    if (!b.error.empty())
        return state.SkipWithError(b.error.c_str());
    if (::access(kDaisyPlayer, X_OK) != 0)
        return state.SkipWithError("daisy-player is not installed");
    timeProgram(state, {kDaisyPlayer, b.big, "-v"}, true);
}
BENCHMARK(BM_DaisyPlayerListsBigContentBook)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// fv-doc, every document parsed afresh (its cache replaced), counts only.
void BM_FvDocFreshTreeOfLargeBook(benchmark::State& state) {
    Books& b = books();
    if (!b.error.empty())
        return state.SkipWithError(b.error.c_str());
    std::vector<std::string> args = {FV_DOC,    "--root",    b.root.path(),
                                     "--fresh", "--summary", "tree"};
    args.insert(args.end(), b.files.begin(), b.files.end());
    timeProgram(state, args);
}
BENCHMARK(BM_FvDocFreshTreeOfLargeBook)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

std::size_t g_elements = 0;
void XMLCALL countElement(void*, const XML_Char*, const XML_Char**) {
    ++g_elements;
}

// The floor: the same files read whole and parsed by Expat with one counting handler.
void BM_RawExpatOfLargeBook(benchmark::State& state) {
    Books& b = books();
    if (!b.error.empty())
        return state.SkipWithError(b.error.c_str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        g_elements = 0;
        bytes = 0;
        for (const std::string& file : b.files) {
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            std::string text(static_cast<std::size_t>(in.tellg()), '\0');
            in.seekg(0);
            in.read(&text[0], static_cast<std::streamsize>(text.size()));
            bytes += text.size();
            XML_Parser parser = XML_ParserCreateNS(nullptr, u'|');
            XML_SetElementHandler(parser, countElement, nullptr);
            XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
            XML_ParserFree(parser);
        }
    }
    state.counters["book_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["elements"] = static_cast<double>(g_elements);
}
BENCHMARK(BM_RawExpatOfLargeBook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
