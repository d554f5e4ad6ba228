// nvl-say [--units DEVPATH] [--speed S --pitch P --volume V] [--events] TEXT: speaks a UTF-8
// text with the built-in voice through the platform's wave-out (--audio, --root, --time-scale
// as every program). --events prints each speak callback as "event value". The voice is the
// device's own \FlashDisk\Vondrel\Nivla.dll, bound by name as the speech manager binds it.
#include <Nivla.h>

#include <cstdio>
#include <string>
#include <vector>

#include <VStrings>

#include "platform/base/last_error.h"
#include "platform/base/options.h"
#include "synth/engine/binding.h"
#include "synth/front/front_end.h"
#include "synth/engine/unit_data.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Flushes after each line so that events show up as they come, even when the output is a pipe.
int printEvent(int event, int value, void*) {
    std::printf("%d %d\n", event, value);
    std::fflush(stdout);
    return 1;
}

// Accepts the whole signed 16-bit range, because speed and pitch are narrowed to int16_t before
// they are handed over: 32767 passes and 32768 is refused. On failure *out keeps its old value,
// and the message goes to the options parser.
bool parseLevel(const std::string& value, int* out, std::string& error) {
    long long n = 0;
    if (!tcsToNumber(utf8ToUtf16(value).c_str(), &n) || n < -32768 || n > 32767) {
        error = "not a number: " + value;
        return false;
    }
    *out = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string units = "\\Flashdisk\\TTS-DATA\\NVL\\";
    int speed = 50, pitch = 50, volume = 80;
    bool events = false;
    platform::Options options;
    options.add("--units", "DEVPATH",
                "folder of the unit files (default \\Flashdisk\\TTS-DATA\\NVL\\)",
                [&](const std::string& v, std::string&) {
                    units = v;
                    return true;
                });
    options.add("--speed", "S", "speed 0..100 (default 50)",
                [&](const std::string& v, std::string& e) { return parseLevel(v, &speed, e); });
    options.add("--pitch", "P", "pitch 0..100 (default 50)",
                [&](const std::string& v, std::string& e) { return parseLevel(v, &pitch, e); });
    options.add("--volume", "V", "volume 0..100 (default 80)",
                [&](const std::string& v, std::string& e) { return parseLevel(v, &volume, e); });
    options.addFlag("--events", "print every speak callback", [&] { events = true; });
    std::vector<std::string> rest;
    std::string error;
    const bool parsed = options.parse(argc, argv, rest, error);
    // Handled before the check on the number of texts, so help works without a TEXT.
    if (parsed && options.helpRequested()) {
        std::printf("usage: nvl-say [options] TEXT\n%s", options.usage().c_str());
        return 0;
    }
    if (parsed && rest.size() == 1 && !isUtf8(rest[0]))
        error = "the text is not UTF-8";
    // Three failures share this exit: bad options, a wrong number of texts and a text that is not
    // UTF-8. An empty error string here leaves only the wrong number, hence the "one TEXT
    // expected" message.
    if (!parsed || rest.size() != 1 || !error.empty()) {
        std::fprintf(stderr, "nvl-say: %s\nusage: nvl-say [options] TEXT\n%s",
                     error.empty() ? "one TEXT expected" : error.c_str(), options.usage().c_str());
        return kExitUsage;
    }
    const std::u16string text = utf8ToUtf16(rest[0]);
    // Measured after conversion, in UTF-16 units, so a letter that takes two bytes in UTF-8 counts
    // once.
    if (text.empty() || text.size() > static_cast<std::size_t>(nvl::kMaxTextChars)) {
        if (text.empty())
            std::fprintf(stderr, "nvl-say: no text to speak\n");
        else
            std::fprintf(stderr, "nvl-say: text too long (%zu characters, at most %d)\n",
                         text.size(), nvl::kMaxTextChars);
        return kExitFailure;
    }
    platform::LibraryHandle library = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
    nvl::NivlaBinding nvl;
    const char* missing = "";
    // Binding is tried only when the library has loaded; the message names a missing function only
    // in that case, since otherwise nothing was looked up.
    if (!library || !nvl::bindNivla(library, &nvl, &missing)) {
        std::fprintf(stderr,
                     "nvl-say: cannot bind \\FlashDisk\\Vondrel\\Nivla.dll (error %u%s%s)\n",
                     platform::lastError(), library ? ", missing " : "", library ? missing : "");
        return kExitFailure;
    }
    const std::u16string folder = utf8ToUtf16(units);
    NvlEngine* engine = nvl.init(0, folder.c_str());
    // A null engine does not tell why it failed, so the unit files are loaded again here just to
    // find the reason. A nonzero code is reported with the file concerned; if they load, the
    // message blames the audio.
    if (!engine) {
        nvl::UnitData data;
        std::string file;
        int code = nvl::loadUnitFiles(folder, &data, &file);
        if (code != 0)
            std::fprintf(stderr, "nvl-say: cannot load units from %s: %s (code %d)\n",
                         units.c_str(), file.c_str(), code);
        else
            std::fprintf(stderr, "nvl-say: cannot open audio\n");
        return kExitFailure;
    }
    // Parameters are passed by address, so the width of each variable matters: volume is 32 bits,
    // speed and pitch 16. Changing a type here changes what is read behind the pointer.
    int32_t volume32 = volume;
    int16_t speed16 = static_cast<int16_t>(speed), pitch16 = static_cast<int16_t>(pitch);
    nvl.setParameter(engine, kNvlVolume, &volume32);
    nvl.setParameter(engine, kNvlSpeed, &speed16);
    nvl.setParameter(engine, kNvlPitch, &pitch16);
    int spoken = nvl.speak(engine, text.c_str(), events ? printEvent : nullptr, nullptr);
    // The engine is ended before its library is freed, because terminate is itself a function of
    // that library.
    nvl.terminate(engine);
    platform::freeLibrary(library);
    if (!spoken)
        std::fprintf(stderr, "nvl-say: the voice did not speak the text\n");
    // A zero result from speak becomes exit status 1, after the engine and library have been
    // released.
    return spoken ? 0 : kExitFailure;
}
