// Benchmarks of the document converters (Release build): a DOCX of 11,000 two-run paragraphs,
// an EPUB of 20 chapters and the same text as one HTML page, each converted as the device
// converts it, and, for comparison, by `pandoc -t plain` when it is installed. The peak RSS of
// the run is a counter. Run as bench_converters.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include <VStrings>

#include "shell/reading/docx_text.h"
#include "shell/reading/epub_text.h"
#include "shell/reading/html_text.h"
#include "tests/shell/reading/zip_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

// Spread evenly over the chapters: 11,000 over 20 makes 550 paragraphs in each.
constexpr int kParagraphs = 11000;
constexpr int kChapters = 20;

// UTF-8 bytes written as escapes. The number makes each paragraph's text differ from the others,
// and the closing blank parts it from the second run.
std::string firstRun(int k) {
    return "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84, "
           "akapit " +
           std::to_string(k) + ": ";
}
// The literal is cut before "d" and "a" because a hex escape takes every hex digit that follows:
// "\xB3d" would be read as one escape, not as a byte and a letter.
const std::string kSecondRun =
    "pchn\xC4\x85\xC4\x87 w t\xC4\x99 \xC5\x82\xC3\xB3"
    "d\xC5\xBA je\xC5\xBC"
    "a lub o\xC5\x9Bm skrzy\xC5\x84 fig, a potem jeszcze raz to samo zdanie.";

// The documents, written once into a root of their own.
class Documents {
public:
    // One pass over the paragraphs feeds all three documents, so the converters work on the same
    // sentences and differ only in the markup and packaging around them.
    Documents() {
        m_root.makeFolder("FlashDisk/Bench");
        std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
        std::string page = "<html><head><meta charset=\"utf-8\"><title>T</title></head><body>";
        // Chapter bodies without head or closing tags, which are added when the EPUB's entries are
        // listed.
        std::string chapters[kChapters];
        for (int k = 0; k < kParagraphs; ++k) {
            // The first run is bold and the second is plain, so a paragraph's text has to be
            // joined from two runs. xml:space="preserve" marks the blank at the end of the first
            // run as text to keep.
            body +=
                "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
                "<w:t xml:space=\"preserve\">" +
                firstRun(k) + "</w:t></w:r><w:r><w:t>" + kSecondRun + "</w:t></w:r></w:p>";
            page += "<p>" + firstRun(k) + kSecondRun + "</p>\n";
            // Integer division picks the chapter: k = 549 gives 10980 / 11000 = 0, k = 550 gives
            // 1, and the last, k = 10999, gives 19, so the index stays inside the array.
            chapters[k * kChapters / kParagraphs] += "<p>" + firstRun(k) + kSecondRun + "</p>\n";
        }
        body += "</w:body></w:document>";
        page += "</body></html>";
        // Taken after the closing tags and before zipping, so it is the size of the XML itself,
        // not of the archive.
        m_docxXmlBytes = body.size();
        // A whole package, as pandoc wants one.
        test::writeZip(
            m_root.host("FlashDisk/Bench/book.docx"),
            {{"[Content_Types].xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://"
              "schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
              "PartName=\"/word/document.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
             {"_rels/.rels",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
              "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
             {"word/document.xml", body}});
        m_root.writeFile("FlashDisk/Bench/book.html", page);
        std::string manifest, spine, points;
        // The mimetype entry is listed first, where the EPUB container format wants it;
        // container.xml then points to the package file in OEBPS.
        test::ZipItems epub = {
            {"mimetype", "application/epub+zip"},
            {"META-INF/container.xml",
             "<?xml version=\"1.0\"?><container version=\"1.0\" "
             "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
             "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>"}};
        // One id ties a chapter's pieces together: for c = 0 the manifest item "c0" names
        // c0.xhtml, the spine refers to "c0", and the navigation point titled with number 1 leads
        // to the same file. Change the id or the file name in all of them at once.
        for (int c = 0; c < kChapters; ++c) {
            const std::string id = "c" + std::to_string(c);
            manifest += "<item id=\"" + id + "\" href=\"" + id +
                        ".xhtml\" media-type=\"application/xhtml+xml\"/>";
            spine += "<itemref idref=\"" + id + "\"/>";
            points += "<navPoint id=\"p" + id + "\"><navLabel><text>Rozdzia\xC5\x82 " +
                      std::to_string(c + 1) + "</text></navLabel><content src=\"" + id +
                      ".xhtml\"/></navPoint>";
            epub.push_back({"OEBPS/" + id + ".xhtml",
                            "<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
                            "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>"
                            "</head><body>" +
                                chapters[c] + "</body></html>"});
        }
        // Added after the loop, when the manifest and spine are complete. The spine's toc
        // attribute names the manifest item "ncx", which leads to toc.ncx; the paths here are
        // relative to OEBPS.
        epub.push_back({"OEBPS/content.opf",
                        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                        "version=\"2.0\" unique-identifier=\"id\"><metadata "
                        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title>"
                        "<dc:identifier id=\"id\">x</dc:identifier><dc:language>pl</dc:language>"
                        "</metadata><manifest><item id=\"ncx\" href=\"toc.ncx\" "
                        "media-type=\"application/x-dtbncx+xml\"/>" +
                            manifest + "</manifest><spine toc=\"ncx\">" + spine +
                            "</spine></package>"});
        epub.push_back(
            {"OEBPS/toc.ncx", "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>" +
                                  points + "</navMap></ncx>"});
        test::writeZip(m_root.host("FlashDisk/Bench/book.epub"), epub);
    }
    std::string host(const std::string& name) const {
        return m_root.host("FlashDisk/Bench/" + name);
    }
    std::size_t docxXmlBytes() const { return m_docxXmlBytes; }

private:
    test::TempDeviceRoot m_root;
    std::size_t m_docxXmlBytes = 0;
};

// Built on the first call and kept for the rest of the process, so the benchmarks share one set of
// files however often the library calls their functions.
Documents& documents() {
    static Documents made;
    return made;
}

// Call it after the timed loop, since it reads the text a conversion left behind. The peak is the
// highest of the whole process so far and never falls: it takes in the building of the documents
// and any benchmark run earlier in the process.
void countPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the single division by 1024.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // Two bytes are left out and the rest counted as two to a character: a file of 2002 bytes
    // gives 1000.
    state.counters["text_chars"] =
        static_cast<double>((test::readHostFile(documents().host("boo%.txt")).size() - 2) / 2);
}

void ConvertDocx(benchmark::State& state) {
    // Called before the loop so that writing the documents is not timed.
    documents();
    for (auto _ : state) {
        // The path is the device's form of the one the document was written under,
        // FlashDisk/Bench/book.docx in the temporary root. A result of 1 counts as success.
        if (shell::convertDocxToText(u"\\FlashDisk\\Bench\\book.docx") != 1)
            state.SkipWithError("not converted");
    }
    // Millions of bytes, unlike the peak, which is divided by 1024.
    state.counters["xml_MB"] = static_cast<double>(documents().docxXmlBytes()) / 1e6;
    countPeak(state);
}
BENCHMARK(ConvertDocx)->Unit(benchmark::kMillisecond);

void ConvertEpub(benchmark::State& state) {
    documents();
    for (auto _ : state) {
        if (shell::convertEpubToText(u"\\FlashDisk\\Bench\\book.epub", 2000000) != 1)
            state.SkipWithError("not converted");
    }
    countPeak(state);
}
BENCHMARK(ConvertEpub)->Unit(benchmark::kMillisecond);

void ConvertHtml(benchmark::State& state) {
    documents();
    for (auto _ : state) {
        if (shell::convertHtmlToText(u"\\FlashDisk\\Bench\\book.html") != 1)
            state.SkipWithError("not converted");
    }
    countPeak(state);
}
BENCHMARK(ConvertHtml)->Unit(benchmark::kMillisecond);

// The same file through pandoc, the yardstick; skipped where it is not installed.
void Pandoc(benchmark::State& state, const char* name) {
    // The shell's exit status tells whether the command is found. Checking first means that this
    // benchmark does not build the documents where there is nothing to compare with.
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) {
        state.SkipWithError("pandoc not installed");
        return;
    }
    // Built ahead of the loop, which also writes the documents before timing starts. The single
    // quotes keep a path with blanks whole.
    const std::string command =
        "pandoc -t plain '" + documents().host(name) + "' -o /dev/null 2>/dev/null";
    // Each iteration starts a shell and a new pandoc, so their start-up is part of the figure,
    // while the converters above run inside this process.
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pandoc failed");
    }
}
// The iterations are fixed because the library otherwise chooses them by this process's CPU time,
// and the work here is done in a child process. The second argument names the case, the third is
// the file passed on.
BENCHMARK_CAPTURE(Pandoc, docx, "book.docx")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Pandoc, epub, "book.epub")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Pandoc, html, "book.html")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
