// rh-voices: loads the built-in voice and the speech manager from the device image as the shell
// does (Nivla, then Rhodal, the handle handed over, the start-up folders), and prints one line
// per voice: index, voice name, speaker, LCID, ISO code, language, output rate.

#include <Rhodal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "platform/base/library_loader.h"
#include "platform/base/options.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// An even number, which the median in timeInitialize relies on; the --time help text spells out
// the same 20, so the two change together.
constexpr int kTimedRuns = 20;
constexpr char kReportLog[] = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr char kErrorLog[] = "\\FlashDisk\\Vondrel\\Errors.log";

// The shell's start-up texts.
constexpr char16_t kNvlFolder[] = u"\\Flashdisk\\TTS-DATA\\NVL\\";
constexpr char16_t kVoicesFolder[] = u"\\FlashDisk\\TTS-DATA\\Acapela_voices";
constexpr char16_t kLanguagesFolder[] = u"\\FlashDisk\\Vondrel\\Languages";
constexpr char16_t kFilteringFile[] = u"character_filtering.vdl";
constexpr char16_t kDictionaryFile[] = u"character_dictionary.vdl";

struct Settings {
    bool nivla = true;
    bool time = false;
    int verbosity = 0;
    std::u16string voicesFolder = kVoicesFolder;
};

// Function types come from the Rhodal.h declarations. The pointers stay null until bind fills
// them, and may be called only after bind has returned true.
struct Exports {
    decltype(&set_g_hNivlaInstance) setNivla = nullptr;
    decltype(&rh_initialize) initialize = nullptr;
    decltype(&rh_release) release = nullptr;
    decltype(&rh_getVoicesCount) count = nullptr;
    decltype(&rh_getVoiceName) name = nullptr;
    decltype(&rh_getVoiceSpeakerName) speaker = nullptr;
    decltype(&rh_getVoiceLanguage) language = nullptr;
    decltype(&rh_getVoiceISOCode) iso = nullptr;
    decltype(&rh_getVoiceLanguageName) languageName = nullptr;
    decltype(&rh_getVoiceOutputSampleFreq) rate = nullptr;
};

// Stores the symbol with the type of the field it is given, and names a missing one on stderr.
template <typename Fn>
bool take(platform::LibraryHandle library, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(platform::librarySymbol(library, name));
    if (!out)
        std::fprintf(stderr, "rh-voices: Rhodal has no %s\n", name);
    return out != nullptr;
}

// Stops at the first missing export, leaving the later fields null. Each name string is matched to
// its field by hand: the compiler would accept a wrong pairing, and the call would then go through
// the wrong signature.
bool bind(platform::LibraryHandle rhodal, Exports& e) {
    return take(rhodal, "set_g_hNivlaInstance", e.setNivla) &&
           take(rhodal, "rh_initialize", e.initialize) && take(rhodal, "rh_release", e.release) &&
           take(rhodal, "rh_getVoicesCount", e.count) && take(rhodal, "rh_getVoiceName", e.name) &&
           take(rhodal, "rh_getVoiceSpeakerName", e.speaker) &&
           take(rhodal, "rh_getVoiceLanguage", e.language) &&
           take(rhodal, "rh_getVoiceISOCode", e.iso) &&
           take(rhodal, "rh_getVoiceLanguageName", e.languageName) &&
           take(rhodal, "rh_getVoiceOutputSampleFreq", e.rate);
}

// Shared by the first start and the timed runs so that both use the same folders and files; 0
// means failure.
int initialize(const Exports& e, const Settings& settings) {
    return e.initialize(kNvlFolder, settings.voicesFolder.c_str(), kLanguagesFolder, kFilteringFile,
                        kDictionaryFile);
}

// Median of release + initialise, in milliseconds.
double timeInitialize(const Exports& e, const Settings& settings) {
    // Expects an initialised manager, as each round starts with a release, and leaves it
    // initialised again for main to release.
    std::vector<double> times;
    for (int i = 0; i < kTimedRuns; ++i) {
        e.release();
        // The clock starts after the release, so a sample covers the initialise call alone.
        const auto start = std::chrono::steady_clock::now();
        initialize(e, settings);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    // Of 20 sorted samples the middle two are at indexes 9 and 10; 41.0 and 43.0 there give 42.0.
    return (times[kTimedRuns / 2 - 1] + times[kTimedRuns / 2]) / 2;
}

// Returns 0 to go on, -1 after printed help, or kExitUsage. Stray arguments are refused too, with
// the usage text.
int parseArguments(int argc, char** argv, Settings& settings) {
    platform::Options options;
    options.addFlag("--no-nivla", "do not hand the built-in voice to the speech manager",
                    [&] { settings.nivla = false; });
    options.addFlag("--time", "print the median time of rh_initialize over 20 runs",
                    [&] { settings.time = true; });
    options.add("--verbosity", "N", "report log level (default 0)",
                [&](const std::string& value, std::string& error) {
                    errno = 0;
                    // The value is used only once the tests below pass: strtol alone would take
                    // "12x" as 12 and an empty string as 0.
                    const long parsed = std::strtol(value.c_str(), nullptr, 10);
                    if (value.empty() ||
                        value.find_first_not_of("0123456789") != std::string::npos ||
                        errno == ERANGE || parsed > INT_MAX) {
                        error = "--verbosity takes a number";
                        return false;
                    }
                    settings.verbosity = static_cast<int>(parsed);
                    return true;
                });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error) || options.helpRequested() || !rest.empty()) {
        if (!error.empty())
            std::fprintf(stderr, "rh-voices: %s\n", error.c_str());
        std::fprintf(options.helpRequested() ? stdout : stderr, "usage: rh-voices [options]\n%s",
                     options.usage().c_str());
        return options.helpRequested() && error.empty() ? -1 : kExitUsage;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (const int usage = parseArguments(argc, argv, settings))
        return usage < 0 ? 0 : usage;
    if (loadCommonLibrary())
        g_ulmet.ul_initReporting(settings.verbosity, kReportLog, kErrorLog);

    platform::LibraryHandle nivla = platform::loadLibrary(u"\\Flashdisk\\Vondrel\\Nivla.dll");
    // Nivla must load even with --no-nivla, which skips only the handing over further down.
    if (!nivla) {
        std::fprintf(stderr, "rh-voices: cannot load Nivla\n");
        return kExitFailure;
    }
    platform::LibraryHandle rhodal = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Rhodal.dll");
    Exports e;
    // The null test comes first, so bind does not look up names in a library that failed to load.
    // A missing export gives two lines on stderr: its name from take, then this one.
    if (!rhodal || !bind(rhodal, e)) {
        std::fprintf(stderr, "rh-voices: cannot load Rhodal\n");
        return kExitFailure;
    }
    if (settings.nivla)
        e.setNivla(nivla);
    if (!initialize(e, settings)) {
        std::fprintf(stderr, "rh-voices: rh_initialize failed\n");
        return kExitFailure;
    }
    // Voice indexes run from 0 to the count minus one, and the fields are separated by tabs.
    for (int i = 0; i < e.count(); ++i)
        std::printf("%d\t%s\t%s\t%d\t%s\t%s\t%d\n", i, e.name(i), e.speaker(i), e.language(i),
                    e.iso(i), e.languageName(i), e.rate(i));
    // Timing releases and restarts the manager 20 times, so it follows the listing, which thus
    // shows the first start.
    if (settings.time)
        std::printf("rh_initialize median %.2f ms over %d runs\n", timeInitialize(e, settings),
                    kTimedRuns);
    std::fflush(stdout);
    e.release();
    // The libraries stay loaded to the end, as in the shell, so leak reports can name them.
    return 0;
}
