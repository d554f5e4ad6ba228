// bench_book_reader_keys: the book reader and the MP3 player on a test root with the test voice,
// at time scale 1 (meaningful in the Release build), each the median of 20 from the key's release
// (the board log) to what it starts:
// - a reader key to its call in the book library's double (the doubles log, stamped);
// - a paused text book's next-sentence key (the real library) to the first sound of it;
// - the last-document key on a 1 MB DOCX to the first sound of its reading;
// - the MP3 player's seek keys to the engine's play line.

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/platform/standins/tamblo/mp3_fixture.h"
#include "tests/support/median.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using Stamps = std::vector<double>;

constexpr int kSamples = 20;
// Default key-map codes.
constexpr uint16_t kDaisyBook = 0x0064;     // entry 96
constexpr uint16_t kLastDocument = 0x74;    // entry 26
constexpr uint16_t kNextWord = 0x00E0;      // a reader move
constexpr uint16_t kNextSentence = 0x00E1;  // ... that reads the sentence
constexpr uint16_t kPauseResume = 0x0020;
constexpr uint16_t kNext = 0x9E;      // the MP3 player's seek forward
constexpr uint16_t kPrevious = 0x82;  // ... and back
constexpr uint16_t kBack = 0x1A;

struct Figures {
    const char* what;
    Stamps delays;
};

// A run of `program` at scale 1 on the device with the script, its board log and audio folder.
struct ScaleOneRun {
    std::string board;
    std::string audio;
};

ScaleOneRun runAtScaleOne(const test::TestDevice& device, const std::string& program,
                          const std::string& script, std::vector<std::string> tail) {
    const std::string folder = device.path() + "/.run";
    fs::create_directories(folder);
    const ScaleOneRun run{folder + "/board.log", folder + "/audio"};
    const std::string keys = folder + "/bench.keys";
    std::ofstream(keys) << script;
    std::vector<std::string> command = {
        program, "--root",  device.path(),      "--time-scale", "1",      "--keys",
        keys,    "--audio", "wav:" + run.audio, "--board-log",  run.board};
    command.insert(command.end(), tail.begin(), tail.end());
    const test::ProgramRun ran = test::runProgram(command, folder, 300000);
    if (ran.status != 0 && ran.status != 3)
        std::fprintf(stderr, "%s ended with %d: %s\n", program.c_str(), ran.status,
                     ran.err.c_str());
    return run;
}

// The release stamps of the board log from the `first`-th key on (the log's first "keys up" is
// the board's start: key n is release n).
Stamps releases(const ScaleOneRun& run, std::size_t first, std::size_t count) {
    const Stamps all = test::stampsWith(test::readHostFile(run.board), " keys up");
    Stamps out;
    for (std::size_t i = first; i < all.size() && out.size() < count; ++i)
        out.push_back(all[i]);
    return out;
}

// For each release, the time to the first stamp of `events` after it.
Stamps delaysTo(const Stamps& keys, const Stamps& events) {
    Stamps out;
    for (const double key : keys) {
        const auto next = std::upper_bound(events.begin(), events.end(), key);
        if (next != events.end())
            out.push_back(*next - key);
    }
    return out;
}

// orlam's limit: the script's time after a boot of any length.
std::vector<std::string> runFor(const std::string& keys) {
    return {"--run-for", std::to_string(test::scriptMs(keys) + 30000)};
}

// The stamps of the buffers written to the voices' outputs (the cues have their own).
Stamps voiceWrites(const ScaleOneRun& run) {
    Stamps out;
    for (const std::string& line :
         test::linesWith(test::readHostFile(run.audio + "/audio-events.log"), " write buffer="))
        if (line.find(" waveout") != std::string::npos)
            out.push_back(std::atof(line.c_str()));
    return out;
}

std::string script(const std::string& start, uint16_t key, int times, int gapMs) {
    std::string keys = start;
    for (int i = 0; i < times; ++i)
        keys += test::press(key, gapMs);
    return keys;
}

// The reader over the library's double: each next-word key to its library call.
Figures keyToLibraryCall() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    const std::string log = device.path() + "/.doubles.log";
    const test::ScopedEnv logged("VONDREL_DOUBLES_LOG", log);
    const test::ScopedEnv stamped("VONDREL_DOUBLES_LOG_STAMPS", "1");
    const test::ScopedEnv book("VONDREL_FAROVEN_DOUBLE", "open,progressing,fv_openLastDAISYBook=1");
    const std::string keys =
        script(std::string(test::kEverydayStart) + "wait 3000\n" + test::press(kDaisyBook, 2000),
               kNextWord, kSamples, 500);
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, keys, runFor(keys));
    return {"reader key to its library call",
            delaysTo(releases(run, 2, kSamples),
                     test::stampsWith(test::readHostFile(log), " fv_moveToNextWord"))};
}

// The paragraphs of about 1 MB of a document's text.
std::string megabyteDocx() {
    std::string body =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>";
    for (int i = 0; body.size() < 1000000; ++i)
        body += "<w:p><w:r><w:t>Akapit numer " + std::to_string(i) +
                " opowiada dalej o tym, co bylo. Drugie zdanie akapitu.</w:t></w:r></w:p>";
    return body + "</w:body></w:document>";
}

// The real library on a 1 MB DOCX: the last-document key to the first sound of its reading
// (the first voice buffer written; the book's cues go to their own output).
Figures documentToSpeech() {
    const test::TestDevice device{{.imageBookLibrary = true, .testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().makeFolder("FlashDisk/Docs");
    test::writeZip(device.root().host("FlashDisk/Docs/big.docx"),
                   {{"[Content_Types].xml", "<Types/>"},
                    {"_rels/.rels",
                     "<Relationships><Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "officeDocument\" Target=\"/word/document.xml\"/></Relationships>"},
                    {"word/document.xml", megabyteDocx()}});
    device.root().writeFile("FlashDisk/Vondrel_parametry/ksiazki.vdl",
                            test::bookPaths(u"\\FlashDisk\\Docs\\", u"big.docx"));
    // Each opening reads from the start again: the back key ends the reader, which deletes the
    // converted text, and the next key converts the document anew.
    std::string keys = std::string(test::kEverydayStart) + "wait 3000\n";
    for (int i = 0; i < kSamples; ++i)
        keys += test::press(kLastDocument, 3000) + test::press(kBack, 2000);
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, keys, runFor(keys));
    Stamps opened;
    const Stamps all = releases(run, 1, 2 * kSamples);
    for (std::size_t i = 0; i < all.size(); i += 2)
        opened.push_back(all[i]);
    return {"last-document key on a 1 MB DOCX to its first sound",
            delaysTo(opened, voiceWrites(run))};
}

// A paused text book on the real library: each next-sentence key reads that sentence; the key to
// its first sound.
Figures moveToSpeech() {
    const test::TestDevice device{{.imageBookLibrary = true, .testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().makeFolder("FlashDisk/Docs");
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 300; ++i)
        text += "Zdanie numer " + std::to_string(i) + " stoi tu. ";
    device.root().writeFile("FlashDisk/Docs/notes.txt", text);
    device.root().writeFile("FlashDisk/Vondrel_parametry/ksiazki.vdl",
                            test::bookPaths(u"\\FlashDisk\\Docs\\", u"notes.txt"));
    const std::string keys =
        script(std::string(test::kEverydayStart) + "wait 3000\n" +
                   test::press(kLastDocument, 3000) + test::press(kPauseResume, 1500),
               kNextSentence, kSamples, 1500);
    const ScaleOneRun run = runAtScaleOne(device, ORLAM, keys, runFor(keys));
    return {"reader key to the book's next sentence said",
            delaysTo(releases(run, 3, kSamples), voiceWrites(run))};
}

// The MP3 player on a 60 s tone: each seek key to the engine's next play line.
Figures seekToPlay() {
    const test::TestDevice device{{.imageMp3Engine = true, .testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().makeFolder("FlashDisk/Music");
    test::Tone tone;
    tone.ms = 60000;
    if (!test::makeToneMp3(device.root().host("FlashDisk/Music/a.mp3"), tone, {"-b", "32"}))
        std::fprintf(stderr, "no tone MP3 (lame)\n");
    std::string keys = "wait 3000\n";
    for (int i = 0; i < kSamples / 2; ++i)
        keys += test::press(kNext, 400) + test::press(kPrevious, 400);
    keys += test::press(kBack, 1000);
    const ScaleOneRun run = runAtScaleOne(device, SHELL_HARNESS, keys,
                                          {"app", "mp3player", "\\FlashDisk\\Music\\", "a.mp3"});
    return {"MP3 seek key to its play line",
            delaysTo(releases(run, 1, kSamples),
                     test::stampsWith(test::readHostFile(run.audio + "/audio-events.log"),
                                      " tamblo play start="))};
}

}  // namespace

int main() {
    const std::vector<Figures> all = {keyToLibraryCall(), moveToSpeech(), documentToSpeech(),
                                      seekToPlay()};
    bool whole = true;
    for (const Figures& f : all) {
        std::printf("%s: median %.1f ms, longest %.1f ms, %zu samples\n", f.what,
                    test::median(f.delays),
                    f.delays.empty() ? -1.0 : *std::max_element(f.delays.begin(), f.delays.end()),
                    f.delays.size());
        whole = whole && !f.delays.empty();
    }
    return whole ? 0 : 1;
}
