// Timed scenarios of the core's applications (Release build): unpacking a 20 MB archive of 500
// files beside `unzip -q`, the archive's name walk, emptying a card of 10,000 files, saving a
// full places file, and a help step over 20,000 bytes up to the speech call.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/stores.h"
#include "shell/core/shell_state.h"
#include "shell/system/help_viewer.h"
#include "shell/core/places.h"
#include "shell/reading/unzip_archive.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/reading/zip_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The floating-point duration keeps fractions of a millisecond, which the help figures, printed to
// three decimals, depend on.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's vector keeps the order of the runs. At least one value is
// required, since an empty vector would be indexed at 0. With 5 runs it gives the third smallest,
// with 21 the eleventh; an even count gives the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 500 files of 40 KB of mildly compressible bytes: 20 MB unpacked.
void writeArchive(const std::string& host) {
    // The fixed seed makes the archive's contents the same at every run, so figures from different
    // builds can be compared.
    std::mt19937 random(7);
    test::ZipItems items;
    std::string content(40000, ' ');
    for (int i = 0; i < 500; ++i) {
        // Sixteen equally likely letters carry 4 bits in each 8-bit byte, so compression can save
        // about half and no more.
        for (char& c : content)
            c = static_cast<char>('a' + random() % 16);
        // i / 50 spreads the files over ten folders, d0 to d9, of 50 files each. All lie under
        // Nowy, the one folder benchArchive removes before a run.
        items.emplace_back("Nowy/d" + std::to_string(i / 50) + "/plik" + std::to_string(i) + ".txt",
                           content);
    }
    if (!test::writeZip(host, items))
        std::printf("archive not written\n");
}

void benchArchive(const test::TempDeviceRoot& root) {
    root.makeFolder("SD Card");
    const std::string archive = root.host("SD Card/u.zip");
    writeArchive(archive);
    std::vector<double> ours, theirs, walk;
    for (int run = 0; run < 5; ++run) {
        // Done before the clock starts. Without it, every run after the first would overwrite
        // existing files instead of creating them; on the first run there is nothing to remove,
        // which is no error.
        fs::remove_all(root.host("SD Card/Nowy"));
        // The unpack ends with a flush of the whole drive: each side starts with nothing left
        // unwritten by the other or by the run before.
        ::sync();
        auto start = Clock::now();
        if (shell::checkArchive(u"\\SD Card\\u.zip", u"\\SD Card\\") != shell::ArchiveCheck::Fits)
            std::printf("archive check failed\n");
        walk.push_back(msSince(start));
        // The clock is restarted here so that the extraction's time leaves out the separate name
        // walk measured above.
        start = Clock::now();
        if (shell::unzipArchiveToFolder(u"\\SD Card\\u.zip", u"\\SD Card\\") != 1)
            std::printf("unzip failed\n");
        ours.push_back(msSince(start));
        const std::string host = root.path() + "/unzip-host";
        fs::remove_all(host);
        fs::create_directories(host);
        ::sync();
        start = Clock::now();
        // The quotes keep the space in "SD Card" inside one argument, and -o stops unzip from
        // waiting for an answer about overwriting. The time measured includes starting the shell
        // and the process.
        const std::string command = "unzip -q -o '" + archive + "' -d '" + host + "'";
        if (std::system(command.c_str()) != 0)
            std::printf("unzip -q failed\n");
        theirs.push_back(msSince(start));
    }
    std::printf(
        "extract 500 files, 20 MB: %.1f ms (unzip -q %.1f ms, ratio %.2f); name walk %.2f ms "
        "(%.1f %%)\n",
        median(ours), median(theirs), median(ours) / median(theirs), median(walk),
        100.0 * median(walk) / median(ours));
}

// Measured once, because the format uses up the card it was given. The 10,000 files lie in folders
// f0 to f99, each made when i reaches a multiple of 100, before its first file is written.
void benchFormat(const test::TempDeviceRoot& root) {
    root.makeFolder("MMC Card");
    for (int i = 0; i < 10000; ++i) {
        const std::string folder = "MMC Card/f" + std::to_string(i / 100);
        if (i % 100 == 0)
            root.makeFolder(folder);
        root.writeFile(folder + "/p" + std::to_string(i) + ".txt", "x");
    }
    const auto start = Clock::now();
    const bool done = platform::formatStore(u"MMC Card");
    std::printf("format of 10,000 files: %.1f ms (%s)\n", msSince(start), done ? "done" : "failed");
}

void benchPlaces(const test::TempDeviceRoot& root) {
    root.makeFolder("FlashDisk/Vondrel_parametry");
    shell::PlaceTable& table = shell::shellState().places.table;
    for (int i = 0; i < shell::kPlaceCount; ++i) {
        const std::u16string path =
            u"\\Ksiazki\\k" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".txt";
        // Only the path's own characters are copied, with no terminator, so this counts on the
        // rest of the field being zero already.
        std::copy(path.begin(), path.end(), table[static_cast<std::size_t>(i)].path.begin());
        table[static_cast<std::size_t>(i)].name[0] = u'k';
    }
    std::vector<double> times;
    // An odd count makes the median a time that was really measured; the maximum is printed beside
    // it to show the slowest save.
    for (int run = 0; run < 21; ++run) {
        const auto start = Clock::now();
        if (shell::savePlaces() != 1)
            std::printf("savePlaces failed\n");
        times.push_back(msSince(start));
    }
    std::printf("savePlaces (78,000 bytes): median %.2f ms, max %.2f ms\n", median(times),
                *std::max_element(times.begin(), times.end()));
}

int g_spoken = 0;
// Holds the time of the latest call only. A run that spoke nothing would be measured against an
// earlier run's time and come out negative.
Clock::time_point g_spokenAt;
int fakeSpeak(SpeechStreamInfo*, const char16_t*) {
    ++g_spoken;
    g_spokenAt = Clock::now();
    return 1;
}

void benchHelp() {
    test::FakeCharClasses classes;
    shell::shellState().boundFunctions.speech.rh_stopAndSpeak = fakeSpeak;
    // 10,000 characters (20,000 bytes) of words without a sentence end until the last.
    std::u16string text;
    // Whole words are added until the length reaches 10,002, then the cut to 9,999 leaves room for
    // the full stop that makes 10,000.
    while (text.size() < 9999)
        text += u"slowo ";
    text.resize(9999);
    text += u'.';
    std::vector<double> moves, times;
    for (int run = 0; run < 21; ++run) {
        const auto start = Clock::now();
        // The only sentence end is the last character, so this move has to go through the whole
        // text, the longest case for its length.
        const std::size_t to = shell::nextSentencePosition(text, 0);
        // The check for 0 keeps the unsigned subtraction from wrapping round to a huge position.
        const std::size_t word = shell::previousWordPosition(text, to > 0 ? to - 1 : 0);
        moves.push_back(msSince(start));
        int consumed = 0;
        shell::speakHelpPosition(text.c_str() + word, &consumed, 2);
        // Ends at the time fakeSpeak noted, not at the return, so what speakHelpPosition does
        // after the voice call is left out. The two moves are included, since both figures share
        // one start.
        times.push_back(std::chrono::duration<double, std::milli>(g_spokenAt - start).count());
    }
    std::printf("help moves over 20,000 bytes (a sentence forward, a word back): median %.3f ms\n",
                median(moves));
    shell::shellState().boundFunctions.speech.rh_stopAndSpeak = nullptr;
    std::printf(
        "help step to the voice's call, speakText's two codec writes and settles included: "
        "median %.3f ms (%d spoken)\n",
        median(times), g_spoken);
}

}  // namespace

// FlashDisk is made first because benchPlaces puts its folder under it. Failures are only printed
// and the exit status stays 0, so the output has to be read before the figures are used.
int main() {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk");
    benchArchive(root);
    benchFormat(root);
    benchPlaces(root);
    benchHelp();
    return 0;
}
