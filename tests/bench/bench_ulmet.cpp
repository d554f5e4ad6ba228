// Hot paths of the common services: one log line (open, append, close) and the conversions.
// Run the Release build: build/tests/bench/bench_ulmet.

#include <benchmark/benchmark.h>

#include <expat.h>

#include <iterator>
#include <vector>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "tests/support/temp_device_root.h"

namespace {

// Times the common services with the benchmark library: one log line, text to number conversion,
// folder listing, and XML parsing beside a plain Expat run over the same book. The listing, book
// and long-token files are each built once, by a function-local static on first call, and kept
// until exit. A benchmark calls its root function before its timing loop, so making the files is
// not measured. The parsing handlers share the counter g_elements, which a pass sets to zero at
// its start, so the reported count is that of one pass.
void BM_LogLine(benchmark::State& state) {
    test::TempDeviceRoot root;
    // The folder is made before reporting starts, so both log paths point into a folder that
    // exists.
    root.makeFolder("FlashDisk/Vondrel");
    ul_initReporting(2, "\\FlashDisk\\Vondrel\\Reports.log", "\\FlashDisk\\Vondrel\\Errors.log");
    // Counts on through the loop, so the number formatted into the line differs from one pass to
    // the next.
    int line = 0;
    for (auto _ : state)
        ul_log2_println("fv_openDTBook: smil file %d of %s", ++line, "ncc.html");
    // Takes reporting off the two log files while root still exists; root is destroyed when this
    // function returns.
    ul_initReporting(0, nullptr, nullptr);
}
// The budget is a median: a stray slow write (the host's disk) must not hide the typical line.
BENCHMARK(BM_LogLine)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertInt(benchmark::State& state) {
    // Four shapes of input: spaces with a sign, the largest int32_t, digits followed by a letter,
    // and one digit.
    const char16_t* texts[] = {u" -42 ", u"2147483647", u"42x", u"7"};
    int32_t value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask cycles the index 0, 1, 2, 3, 0 because the table has four entries. A fifth text
        // would not be reached without changing the mask.
        benchmark::DoNotOptimize(ul_convertTcsToInt(texts[i++ & 3], &value, 1));
        // The number is written through a pointer; using it here keeps the compiler from dropping
        // that store.
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertInt);

void BM_ConvertDouble(benchmark::State& state) {
    const char16_t* texts[] = {u"3,5", u"-.5", u"2.0E-3", u"1,25 kg"};
    double value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // The last argument follows the index: texts 0 and 2 are converted with 0, texts 1 and 3
        // with 1, so "1,25 kg" goes in with 1. The index is used twice in this call, hence its
        // separate increment on the next line.
        benchmark::DoNotOptimize(ul_convertTcsToDouble(texts[i & 3], &value, int(i & 1)));
        ++i;
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertDouble);

// ---- Listing 10,000 files, sorted by each mode (1 name ... 4 size).

// One root with a folder of 10,000 files of distinct sizes and one of equal sizes.
test::TempDeviceRoot& listingRoot() {
    // Initialised by the first call; later calls return the same folder, so the 20,000 files are
    // written once per run.
    static std::unique_ptr<test::TempDeviceRoot> root = [] {
        auto made = std::make_unique<test::TempDeviceRoot>();
        for (int i = 0; i < 10000; ++i) {
            // 10007 is prime and larger than the loop count, so the numbers do not repeat and no
            // file overwrites another. They also come out of order: i = 1 gives 7919, i = 2 gives
            // 5831. Two files in three end in .mp3; the rest alternate between no extension and
            // .txt.
            const std::string name = "track" + std::to_string((i * 7919) % 10007) +
                                     (i % 3   ? ".mp3"
                                      : i % 2 ? ".txt"
                                              : "");
            // Sizes run from 0 to 996 bytes and start again, so i = 997 gives an empty file like i
            // = 0.
            made->writeFile("FlashDisk/Distinct/" + name, std::string(i % 997, 'x'));
            made->writeFile("FlashDisk/Equal/" + name, "same");
        }
        return made;
    }();
    return *root;
}

void listFolder(benchmark::State& state, const char16_t* folder) {
    // Called for its effect: the files must exist before the first timed pass.
    listingRoot();
    const char16_t* all[] = {u"*"};
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The list is built and freed within the pass, so the time covers both and memory does not
        // grow with the iterations.
        StorageEntries* entries = ul_findEntriesInDirectory(folder, all, 1, 0, mode, 0);
        benchmark::DoNotOptimize(ul_getEntriesCount(entries));
        ul_freeEntries(entries);
    }
}

void BM_List10000Files(benchmark::State& state) {
    listFolder(state, u"\\FlashDisk\\Distinct");
}
// DenseRange includes both ends, giving five separate results, modes 0 to 4.
BENCHMARK(BM_List10000Files)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_List10000EqualSizes(benchmark::State& state) {
    listFolder(state, u"\\FlashDisk\\Equal");
}
// Mode 4 alone, because these files are all four bytes long and the size comparison meets nothing
// but ties.
BENCHMARK(BM_List10000EqualSizes)->Arg(4)->Unit(benchmark::kMillisecond);

// ---- Parsing a generated DAISY book: an NCC and 400 SMIL files, 100,000 par in all.

std::size_t g_elements = 0;  // counted by the handlers
void countElement(const char16_t*, const char16_t*, const char16_t*, const XMLAttributes*) {
    ++g_elements;
}
// Text of positive length adds nothing, so g_elements stays a count of elements while the parser
// still has to deliver the text.
void countText(const char16_t*, int, int length) {
    g_elements += length > 0 ? 0 : 1;
}

constexpr int kSmilFiles = 400;
constexpr int kParsPerSmil = 250;

test::TempDeviceRoot& bookRoot() {
    static std::unique_ptr<test::TempDeviceRoot> root = [] {
        auto made = std::make_unique<test::TempDeviceRoot>();
        made->makeFolder("FlashDisk/Book");
        // Stays open while the SMIL files are written and is closed when the lambda returns,
        // before a parse can read it.
        std::ofstream ncc(made->host("FlashDisk/Book/ncc.html"));
        // The titles hold single windows-1250 bytes such as B9 and B3, so the declared encoding
        // matters. &nbsp; is not among XML's five predefined entities; the DOCTYPE's external
        // subset is what lets a non-validating parser pass over it.
        ncc << "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"xhtml1-transitional.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
               "<head><meta name=\"dc:title\" content=\"Ksi\xB9\xBFka\"/></head><body>\n";
        char line[512];
        for (int s = 0; s < kSmilFiles; ++s) {
            std::snprintf(line, sizeof line,
                          "<h1 class=\"title\" id=\"h%04d\"><a href=\"s%04d.smil#t1\">"
                          "Rozdzia\xB3 %d&nbsp;</a></h1>\n",
                          s, s, s);
            ncc << line;
            // Adding 1000 and cutting the first digit pads to three places: s = 7 gives "007". The
            // benchmarks below rebuild the names with the same expression, so change them
            // together.
            std::ofstream smil(
                made->host("FlashDisk/Book/s" + std::to_string(1000 + s).substr(1) + ".smil"));
            smil << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<smil><head>"
                    "<meta name=\"dc:format\" content=\"Daisy 2.02\"/></head>\n"
                    "<body><seq dur=\"1234.5s\">\n";
            for (int p = 0; p < kParsPerSmil; ++p) {
                // Numbering runs on across the files: s = 2, p = 3 gives 503, and the last id is
                // 99999, which fits the six places.
                const int id = s * kParsPerSmil + p;
                std::snprintf(line, sizeof line,
                              "<par id=\"par_%06d\">\n"
                              "<text src=\"chapter%03d.html#id_%06d\"/>\n"
                              "<audio src=\"track%03d.mp3\" clip-begin=\"npt=%d.000s\" "
                              "clip-end=\"npt=%d.500s\" id=\"audio_%06d\"/>\n</par>\n",
                              id, s, id, s, p, p, id);
                smil << line;
            }
            smil << "</seq></body></smil>\n";
        }
        ncc << "</body></html>\n";
        return made;
    }();
    return *root;
}

void BM_ParseDaisyBook(benchmark::State& state) {
    bookRoot();
    for (auto _ : state) {
        g_elements = 0;
        int parsed = ul_parseXMLFile(u"\\FlashDisk\\Book\\ncc.html", 1, 0, nullptr, 0, 0, 1, 1,
                                     nullptr, nullptr, nullptr, countElement, nullptr, countText,
                                     countText, nullptr, nullptr, nullptr);
        for (int s = 0; s < kSmilFiles; ++s) {
            // Building the path is part of the timed work, though small beside parsing 250 par
            // elements.
            const std::u16string path = u"\\FlashDisk\\Book\\s" +
                                        utf8ToUtf16(std::to_string(1000 + s).substr(1)) + u".smil";
            parsed += ul_parseXMLFile(path.c_str(), 1, 0, nullptr, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, countElement, nullptr, countText, countText, nullptr,
                                      nullptr, nullptr);
        }
        // The sum counts 1 for a parsed file, so 401 is expected. Anything else marks the run as
        // failed instead of reporting the time of a parse that stopped early.
        if (parsed != kSmilFiles + 1)
            state.SkipWithError("a book file did not parse");
    }
    state.counters["elements"] = static_cast<double>(g_elements);
}
BENCHMARK(BM_ParseDaisyBook)->Unit(benchmark::kMillisecond);

// The same files through wide Expat alone (whole-file reads, one counting handler): the floor.
void XMLCALL countRawElement(void*, const XML_Char*, const XML_Char**) {
    ++g_elements;
}

void BM_ParseDaisyBookRawExpat(benchmark::State& state) {
    test::TempDeviceRoot& root = bookRoot();
    // Host paths, because this benchmark opens the files itself with std::ifstream.
    std::vector<std::string> files = {root.host("FlashDisk/Book/ncc.html")};
    for (int s = 0; s < kSmilFiles; ++s)
        files.push_back(
            root.host("FlashDisk/Book/s" + std::to_string(1000 + s).substr(1) + ".smil"));
    std::size_t bytes = 0;
    for (auto _ : state) {
        g_elements = 0;
        bytes = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being read as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            bytes += text.size();
            // A parser takes one document, so each file gets its own. The separator goes between
            // namespace URI and local name.
            XML_Parser parser = XML_ParserCreateNS(nullptr, u'|');
            XML_SetElementHandler(parser, countRawElement, nullptr);
            XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
            XML_ParserFree(parser);
        }
    }
    state.counters["book_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ParseDaisyBookRawExpat)->Unit(benchmark::kMillisecond);

// ---- One 4 MiB token against 4 MiB of text: a comment and a base64 attribute (an image inlined
// ---- in a chapter) must cost about what the text does, not its length squared.

constexpr std::size_t kLongToken = 4 << 20;
// The benchmark argument indexes this table, and the names are the stems of the files written
// below; keep both in step with DenseRange(0, 2).
const char* const kLongTokenFiles[] = {"text", "comment", "attribute"};

test::TempDeviceRoot& longTokenRoot() {
    static std::unique_ptr<test::TempDeviceRoot> root = [] {
        auto made = std::make_unique<test::TempDeviceRoot>();
        std::string filler;
        // Whole sentences are appended, so the filler ends less than one sentence past 4 MiB. It
        // holds no '<', '&' or "--", which makes it valid both as text and inside a comment.
        while (filler.size() < kLongToken)
            filler += "Zdanie ksi\xC4\x85\xC5\xBCki, kt\xC3\xB3re si\xC4\x99 powtarza.\n";
        std::string base64;
        // 7 and 64 share no factor, so the index visits all 64 characters before repeating: A, H,
        // O and so on.
        for (std::size_t i = 0; i < kLongToken; ++i)
            base64 +=
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i * 7 % 64];
        made->writeFile("FlashDisk/text.xml", "<html>" + filler + "</html>\n");
        made->writeFile("FlashDisk/comment.xml", "<html><!--" + filler + "--></html>\n");
        made->writeFile("FlashDisk/attribute.xml",
                        "<html><img src=\"data:image/png;base64," + base64 + "\"/></html>\n");
        return made;
    }();
    return *root;
}

void BM_ParseLongToken(benchmark::State& state) {
    longTokenRoot();
    const char* file = kLongTokenFiles[state.range(0)];
    const std::u16string path = u"\\FlashDisk\\" + utf8ToUtf16(file) + u".xml";
    state.SetLabel(file);
    for (auto _ : state) {
        g_elements = 0;
        if (!ul_parseXMLFile(path.c_str(), 1, 0, nullptr, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             countElement, nullptr, countText, countText, nullptr, nullptr,
                             nullptr))
            state.SkipWithError("the file did not parse");
    }
    // Counts the nominal 4 MiB for each file, leaving out the tags around it, so the three
    // throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLongToken));
}
BENCHMARK(BM_ParseLongToken)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
