// rh-say: speaks one text through the speech manager as the shell does: Nivla and Rhodal loaded
// from the root, the handle handed over, the start-up folders, a stream on the chosen voice; then
// waits for the end of speech (100 ms, then rh_isSpeaking every 100 ms), destroys the stream,
// releases the manager and prints "result R".

#include <Rhodal.h>

#include <VStrings>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "platform/base/library_loader.h"
#include "platform/base/named_file.h"
#include "platform/base/options.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxLine = 65535;  // the message call takes the line as 16 bits
constexpr uint32_t kWaitStepMs = 100;
constexpr char kReportLog[] = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr char kErrorLog[] = "\\FlashDisk\\Vondrel\\Errors.log";

// Filled by parseArguments and, for the message text, by checkInput; speak then picks one source
// in the order message, character, text.
struct Settings {
    // -1 means no --voice was given; main turns it into voice 0, and a voice name given as well
    // wins over the number.
    int voice = -1;
    std::string voiceName;
    int level = -1;  // -1: no filtering
    bool caps = false;
    std::string filtering = "character_filtering.vdl";
    std::string dictionary = "character_dictionary.vdl";
    std::string character;
    std::string messageFile;
    std::u16string message;  // the message file's text, read before anything starts
    int line = -1;
    int verbosity = 0;
    std::string text;
};

// Rhodal's exports as the shell takes them, by name.
struct Rhodal {
    platform::LibraryHandle module = nullptr;
    // Looks the name up afresh at each call and hands back whatever the loader returns, with no
    // check for null, which is why main tests the export names before the first call.
    template <typename Fn>
    Fn get(const char* name) const {
        return reinterpret_cast<Fn>(platform::librarySymbol(module, name));
    }
};
// Takes both the function type and the lookup string from one identifier, so the cast cannot drift
// from the declaration in Rhodal.h: RH(rh, rh_release)() looks up "rh_release" and calls it with
// that function's own signature.
#define RH(rhodal, name) (rhodal).get<decltype(&::name)>(#name)

// Accepts decimal digits alone, so "-1", "+5" and " 7" are refused, and leaves out untouched on
// failure.
bool number(const std::string& value, int& out) {
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Too many digits is a usage error, not an exception out of main.
    errno = 0;
    // strtol reports overflow only through errno, hence the reset before it. Where long has 64
    // bits, 3000000000 parses without an error and the INT_MAX test is what refuses it.
    const long parsed = std::strtol(value.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed > INT_MAX)
        return false;
    out = static_cast<int>(parsed);
    return true;
}

// A message file: UTF-16LE with BOM, else UTF-8 (with or without BOM). False with the reason
// for a missing file, a folder or a failed read.
bool readMessageFile(const std::string& path, std::u16string& text, std::string& error) {
    std::string all;
    if (!platform::readNamedFile(path, all, error))
        return false;
    if (all.size() >= 2 && static_cast<unsigned char>(all[0]) == 0xFF &&
        static_cast<unsigned char>(all[1]) == 0xFE) {
        text = utf16leToUtf16(all.substr(2));
        return true;
    }
    // A file shorter than three bytes compares unequal here, so an empty one gives skip 0 and an
    // empty text.
    const std::size_t skip = all.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    text = utf8ToUtf16(all.substr(skip));
    return true;
}

// Returns 0 to carry on, -1 when help was asked for and printed, or kExitUsage; main turns the
// negative value into exit code 0.
int parseArguments(int argc, char** argv, Settings& s) {
    platform::Options options;
    auto text = [](std::string& out) {
        return [&out](const std::string& value, std::string&) {
            out = value;
            return true;
        };
    };
    auto count = [](int& out, const char* name) {
        return [&out, name](const std::string& value, std::string& error) {
            if (number(value, out))
                return true;
            error = std::string(name) + " takes a number";
            return false;
        };
    };
    options.add("--voice", "N", "speak with voice N (default 0)", count(s.voice, "--voice"));
    options.add("--voice-name", "NAME", "speak with the voice of that name", text(s.voiceName));
    options.add("--level", "L", "filter punctuation at level 0..3", count(s.level, "--level"));
    options.addFlag("--caps", "announce capitals", [&] { s.caps = true; });
    options.add("--filtering", "FILE", "the languages' filtering file name", text(s.filtering));
    options.add("--dictionary", "FILE", "the languages' dictionary file name", text(s.dictionary));
    options.add("--char", "C", "speak one character's description",
                [&s](const std::string& value, std::string& error) {
                    // The size below counts UTF-16 units, as speak passes on just the first one. A
                    // letter of two UTF-8 bytes makes one unit and passes; a character beyond
                    // U+FFFF makes two and is refused.
                    s.character = value;
                    if (isUtf8(value) && utf8ToUtf16(value).size() == 1)
                        return true;
                    error = "--char takes one character, not '" + value + "'";
                    return false;
                });
    options.add("--message", "FILE", "a message file (UTF-8 or UTF-16LE with BOM)",
                text(s.messageFile));
    options.add("--line", "N", "the message line to speak (0..65535)",
                [&s](const std::string& value, std::string& error) {
                    if (number(value, s.line) && s.line <= kMaxLine)
                        return true;
                    error = "--line takes a number from 0 to 65535, not '" + value + "'";
                    return false;
                });
    options.add("--verbosity", "N", "report log level (default 0)",
                count(s.verbosity, "--verbosity"));
    std::vector<std::string> rest;
    std::string error;
    const bool parsed = options.parse(argc, argv, rest, error);
    // Asked only after a successful parse without --help, so a help request is not reported as
    // missing text. An empty TEXT argument counts as given here; with no other source, checkInput
    // refuses it later with exit code 1 instead of 2.
    if (parsed && !options.helpRequested() && rest.empty() && s.character.empty() &&
        s.messageFile.empty())
        error = "no TEXT, --char or --message given";
    if (!parsed || !error.empty() || options.helpRequested() || rest.size() > 1) {
        if (!error.empty())
            std::fprintf(stderr, "rh-say: %s\n", error.c_str());
        std::fprintf(options.helpRequested() ? stdout : stderr,
                     "usage: rh-say [options] [TEXT]\n%s", options.usage().c_str());
        return options.helpRequested() && error.empty() ? -1 : kExitUsage;
    }
    if (!rest.empty())
        s.text = rest[0];
    if (!s.messageFile.empty() && s.line < 0) {
        std::fprintf(stderr, "rh-say: --message needs --line\n");
        return kExitUsage;
    }
    if (!isUtf8(s.text)) {
        std::fprintf(stderr, "rh-say: the text is not UTF-8\n");
        return kExitUsage;
    }
    return 0;
}

// What must hold before the speech manager starts: 0, or the exit code with the reason said.
int checkInput(Settings& s) {
    // A message file takes precedence, so TEXT or --char beside it is not examined. Reading it
    // here means a bad path ends the program before a library is loaded.
    if (!s.messageFile.empty()) {
        std::string error;
        if (!readMessageFile(s.messageFile, s.message, error)) {
            std::fprintf(stderr, "rh-say: %s\n", error.c_str());
            return kExitFailure;
        }
        return 0;
    }
    if (s.character.empty() && s.text.empty()) {
        std::fprintf(stderr, "rh-say: no text to speak\n");
        return kExitFailure;
    }
    return 0;
}

// The first source present wins: message, then character, then text. The caps setting reaches the
// character and filtered calls alone; plain text goes through rh_stopAndSpeak without it.
int speak(const Rhodal& rh, SpeechStreamInfo* stream, const Settings& s) {
    if (!s.messageFile.empty())
        return RH(rh, przeczytaj_komentarz)(stream, s.message.c_str(),
                                            static_cast<unsigned short>(s.line));
    if (!s.character.empty())
        return RH(rh, rh_speakChar)(stream, utf8ToUtf16(s.character)[0], s.caps ? 1 : 0);
    const std::u16string text = utf8ToUtf16(s.text);
    // Level 0 is a real filtering level, so -1 alone selects the plain call.
    if (s.level >= 0)
        return RH(rh, rh_speakTextWithFiltering)(stream, text.c_str(), s.level, s.caps ? 1 : 0,
                                                 nullptr, nullptr);
    return RH(rh, rh_stopAndSpeak)(stream, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (const int usage = parseArguments(argc, argv, s))
        return usage < 0 ? 0 : usage;
    if (const int refused = checkInput(s))
        return refused;
    // Reporting is optional: without the common library the run goes on, and g_ulmet is not
    // touched.
    if (loadCommonLibrary())
        g_ulmet.ul_initReporting(s.verbosity, kReportLog, kErrorLog);
    platform::LibraryHandle nivla = platform::loadLibrary(u"\\Flashdisk\\Vondrel\\Nivla.dll");
    Rhodal rh;
    rh.module = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Rhodal.dll");
    if (!nivla || !rh.module) {
        std::fprintf(stderr, "rh-say: cannot load %s\n", nivla ? "Rhodal" : "Nivla");
        return kExitFailure;
    }
    // Bound as the shell binds: every export present, or nothing is called.
    for (const char* name : {RHODAL_EXPORT_NAMES}) {
        if (!platform::librarySymbol(rh.module, name)) {
            std::fprintf(stderr, "rh-say: Rhodal lacks %s\n", name);
            return kExitFailure;
        }
    }
    RH(rh, set_g_hNivlaInstance)(nivla);
    const std::u16string filtering = utf8ToUtf16(s.filtering);
    const std::u16string dictionary = utf8ToUtf16(s.dictionary);
    if (!RH(rh, rh_initialize)(
            u"\\Flashdisk\\TTS-DATA\\NVL\\", u"\\FlashDisk\\TTS-DATA\\Acapela_voices",
            u"\\FlashDisk\\Vondrel\\Languages", filtering.c_str(), dictionary.c_str())) {
        std::fprintf(stderr, "rh-say: rh_initialize failed\n");
        return kExitFailure;
    }
    SpeechStreamInfo* stream = !s.voiceName.empty()
                                   ? RH(rh, rh_createSpeechStreamForVoiceName)(s.voiceName.c_str())
                                   : RH(rh, rh_createSpeechStream)(s.voice < 0 ? 0 : s.voice);
    // The manager is already initialised at this point, so this exit has to release it.
    if (!stream) {
        std::fprintf(stderr, "rh-say: no stream for that voice\n");
        RH(rh, rh_release)();
        return kExitFailure;
    }
    const int result = speak(rh, stream, s);
    // Speech is polled, so its end is noticed up to one step late: speech lasting 250 ms is seen
    // to be over at about 300 ms.
    platform::sleep(kWaitStepMs);
    while (RH(rh, rh_isSpeaking)(stream))
        platform::sleep(kWaitStepMs);
    RH(rh, rh_destroySpeechStream)(stream);
    RH(rh, rh_release)();
    // The speak call's result is printed and does not affect the exit code, which is 0 once a
    // stream was made.
    std::printf("result %d\n", result);
    std::fflush(stdout);
    return 0;
}
