// Timings of note files and grade translation: a 1 MB note loaded in each of its encodings, a
// 1,000,000-character note saved through the safe save with its syncs, one typed key through
// the shipped grade 1 table, and a 1000-character .bra line expanded with a 2,000-line table.
// Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/editor/braille_table.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/note_file.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr std::size_t kNoteBytes = 1000000;
const std::u16string kSentence = u"Zażółć gęślą jaźń, a kot ma mleko w misce.\r\n";

std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

// About `bytes` bytes of Polish sentences in the encoding: 0 UTF-8, 1 Windows-1250, 2 UTF-16LE.
std::string noteBytes(int encoding, std::size_t bytes) {
    std::u16string text;
    const std::size_t perChar = encoding == 2 ? 2 : 1;
    while (text.size() * perChar < bytes)
        text += kSentence;
    if (encoding == 0) {
        std::string utf8 = utf16ToUtf8(text);
        utf8.resize(bytes);
        while (!utf8.empty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
            utf8.pop_back();  // no sequence cut at the end
        if (!utf8.empty() && static_cast<unsigned char>(utf8.back()) >= 0xC0)
            utf8.pop_back();
        return utf8;
    }
    if (encoding == 1)
        return utf16ToCp1250(text).substr(0, bytes);
    return utf16le(text).substr(0, bytes);
}

// A device root with the notes folder and a document on it, freed at the end of the case.
class BenchNotes {
public:
    BenchNotes() {
        root.makeFolder("FlashDisk/Notes");
        shell::initEditorDocument(doc, u"n.txt", shell::kNotesFolder);
    }
    ~BenchNotes() { shell::freeEditorDocument(doc); }
    BenchNotes(const BenchNotes&) = delete;
    BenchNotes& operator=(const BenchNotes&) = delete;

    test::TempDeviceRoot root;
    shell::EditorDocument doc;
};

void BM_LoadNote(benchmark::State& state) {
    BenchNotes bench;
    bench.root.writeFile("FlashDisk/Notes/n.txt",
                         noteBytes(static_cast<int>(state.range(0)), kNoteBytes));
    for (auto _ : state)
        if (shell::loadEditorDocument(bench.doc) != 1)
            state.SkipWithError("the note did not load");
    state.SetLabel(state.range(0) == 0 ? "UTF-8" : state.range(0) == 1 ? "Windows-1250" : "UTF-16");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kNoteBytes));
}
BENCHMARK(BM_LoadNote)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SaveNote(benchmark::State& state) {
    BenchNotes bench;
    std::u16string text;
    while (text.size() < 1000000)
        text += kSentence;
    text.resize(1000000);
    bench.root.writeFile("FlashDisk/Notes/n.txt", utf16le(text));
    if (shell::loadEditorDocument(bench.doc) != 1)
        state.SkipWithError("the note did not load");
    shell::setEditorFileName(bench.doc, u"saved.txt");
    for (auto _ : state) {
        // A new file each time, so the save asks nothing.
        state.PauseTiming();
        std::remove(bench.root.host("FlashDisk/Notes/saved.txt").c_str());
        state.ResumeTiming();
        if (shell::saveEditorDocument(bench.doc, 0) != shell::kSaved)
            state.SkipWithError("the note was not saved");
    }
}
BENCHMARK(BM_SaveNote)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The shell's translation environment with a table in a grade slot, typed keys from `keys`.
shell::BrailleEnvironment environment(int grade, const std::u16string& table,
                                      const std::u16string& keys, std::size_t& next) {
    auto& slot = shell::shellState().speech.brailleTables[static_cast<std::size_t>(grade)];
    auto* text = static_cast<char16_t*>(std::calloc(table.size() + 1, sizeof(char16_t)));
    std::copy(table.begin(), table.end(), text);
    slot.reset(text);
    shell::BrailleEnvironment env = shell::shellBrailleEnvironment();
    env.nextKey = [&keys, &next] { return keys[next++ % keys.size()]; };
    return env;
}

// The shipped table as the image holds it: its mark, then its lines ended by CR LF.
std::u16string shippedTable(const char* utf8Source) {
    std::ifstream in(utf8Source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text = u"\uFEFF";
    for (char16_t c : utf8ToUtf16(bytes)) {
        if (c == u'\n' && (text.empty() || text.back() != u'\r'))
            text += u'\r';
        text += c;
    }
    return text;
}

void BM_TypedWord(benchmark::State& state) {
    const std::u16string table = shippedTable(GRADE_1_SOURCE);
    if (table.size() < 100)
        state.SkipWithError("no grade 1 table");
    // Polish grade 1 as typed: capital and number signs, brackets, punctuation.
    const std::u16string keys = u"$ala ma (kota), #bc z\u0142otych; =tak=! ";
    std::size_t next = 0;
    const shell::BrailleEnvironment env = environment(1, table, keys, next);
    shell::BrailleTranslationState typing;
    typing.lastChar = u' ';
    for (auto _ : state) {
        shell::translateBrailleWord(typing, env, 1, true, false);
        benchmark::DoNotOptimize(typing.output.data());
    }
    // Keys a call takes on average: the keys read less those given back for the next call.
    state.counters["keys_per_call"] =
        static_cast<double>(next - typing.input.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TypedWord)->Unit(benchmark::kMicrosecond);

// 2,000 entries of two- and three-letter groups in both contexts, and a line of their words.
void BM_LinePass(benchmark::State& state) {
    std::u16string table = u"\uFEFFTablica testowa\r\n";
    const std::u16string letters = u"abcdefghijklmnoprstuwyz";
    int lines = 0;
    for (std::size_t i = 0; lines < 2000; ++i) {
        const char16_t a = letters[i / letters.size() % letters.size()];
        const char16_t b = letters[i % letters.size()];
        for (const char16_t* lead : {u"#_", u"#L"})
            for (const bool third : {false, true}) {
                std::u16string key = lead;
                shell::appendBrailleCode(key, a);
                shell::appendBrailleCode(key, b);
                if (third)
                    shell::appendBrailleCode(key, u'a');
                table += key + u"#_\t" + std::u16string{a, b, u'e', u'k'} + u"\r\n";
                ++lines;
            }
    }
    std::u16string line;
    for (std::size_t i = 0; line.size() < 1000; ++i)
        line += std::u16string{letters[i % letters.size()], letters[(i * 7) % letters.size()], u'a',
                               u' '};
    line.resize(998);
    line += u"\r\n";
    std::size_t next = 0;
    const std::u16string noKeys = u" ";
    const shell::BrailleEnvironment env = environment(2, table, noKeys, next);
    for (auto _ : state) {
        std::u16string expanded = line;
        shell::translateBrailleLine(expanded, env, 2, false);
        benchmark::DoNotOptimize(expanded.data());
    }
    state.SetLabel(std::to_string(lines) + " table lines");
}
BENCHMARK(BM_LinePass)->Unit(benchmark::kMicrosecond);

}  // namespace
