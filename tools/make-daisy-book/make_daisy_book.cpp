// make-daisy-book OUT: writes a small, deterministic DAISY 2.02 book (NCC, SMIL files, optional
// content and MP3s) shaped by its options, with quirks and faults on request, and prints its
// totals as one JSON line. The documents' text is book_documents', the audio book_audio's.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/options.h"
#include "tools/make-daisy-book/book_audio.h"
#include "tools/make-daisy-book/book_documents.h"
#include "tools/output_file.h"

namespace {

using namespace daisybook;

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// An option whose value must be one of the words of a table.
template <typename Value>
platform::Options::Handler oneOf(const char* option, std::map<std::string, Value> words,
                                 Value& target) {
    return [option, words, &target](const std::string& value, std::string& error) {
        const auto found = words.find(value);
        if (found == words.end()) {
            error = std::string(option) + ": unknown value '" + value + "'";
            return false;
        }
        target = found->second;
        return true;
    };
}

platform::Options::Handler count(const char* option, int least, int most, int& target) {
    return [option, least, most, &target](const std::string& value, std::string& error) {
        try {
            std::size_t used = 0;
            const long number = std::stol(value, &used);
            if (used == value.size() && number >= least && number <= most) {
                target = static_cast<int>(number);
                return true;
            }
        } catch (...) {
        }
        error = std::string(option) + " needs a whole number from " + std::to_string(least) +
                " to " + std::to_string(most) + ", not '" + value + "'";
        return false;
    };
}

void addOptions(platform::Options& options, BookOptions& book, std::string& text) {
    options.add("--smil", "N", "sections: one heading and one SMIL file each (default 3)",
                count("--smil", 1, 9999, book.smil));
    options.add("--pars", "M", "pars per SMIL file (default 4)",
                count("--pars", 1, 9999, book.pars));
    options.add("--levels", "L", "heading levels, cycling h1..hL (default 1)",
                count("--levels", 1, 6, book.levels));
    options.addFlag("--pages", "one page-normal span per section", [&book] { book.pages = true; });
    options.add("--clip-ms", "MS", "length of each clip (default 1000)",
                count("--clip-ms", 1, 3600000, book.clipMs));
    options.add(
        "--link", "text|par|seq", "what the NCC's fragments name (default text)",
        oneOf<Link>("--link", {{"text", Link::Text}, {"par", Link::Par}, {"seq", Link::Seq}},
                    book.link));
    options.addFlag("--seq-in-par", "each clip inside a seq inside its par",
                    [&book] { book.seqInPar = true; });
    options.add("--text", "content", "content.html holds the texts (spans inside div and p)",
                [&text](const std::string& value, std::string& error) {
                    if (value == "content") {
                        text = value;
                        return true;
                    }
                    error = "--text: unknown value '" + value + "'";
                    return false;
                });
    options.add(
        "--mp3", "silent|tones|none",
        "silent frames (default), a tone of 300+20k Hz per clip k (lame), or no audio",
        oneOf<Mp3>("--mp3", {{"silent", Mp3::Silent}, {"tones", Mp3::Tones}, {"none", Mp3::None}},
                   book.mp3));
    options.add("--encoding", "utf-8|windows-1250|iso-8859-2", "the documents' encoding",
                oneOf<Encoding>("--encoding",
                                {{"utf-8", Encoding::Utf8},
                                 {"windows-1250", Encoding::Windows1250},
                                 {"iso-8859-2", Encoding::Iso88592}},
                                book.encoding));
    options.addFlag("--pretty", "indented lines", [&book] { book.pretty = true; });
    options.addFlag("--entities", "DOCTYPEs, &nbsp; and &eacute; in titles",
                    [&book] { book.entities = true; });
    options.add("--clock-values", "npt|clock|ms|min|mixed", "how clip times are written",
                oneOf<ClockValues>("--clock-values",
                                   {{"npt", ClockValues::Npt},
                                    {"clock", ClockValues::Clock},
                                    {"ms", ClockValues::Ms},
                                    {"min", ClockValues::Min},
                                    {"mixed", ClockValues::Mixed}},
                                   book.clockValues));
    options.addFlag("--no-meta", "no meta elements", [&book] { book.meta = false; });
    options.addFlag("--upper-hrefs", "file names in links in upper case",
                    [&book] { book.upperHrefs = true; });
    options.addFlag("--div-headings", "each NCC heading inside a div",
                    [&book] { book.divHeadings = true; });
    options.addFlag("--text-only", "pars without clips, texts in content.html, no MP3s",
                    [&book] { book.textOnly = true; });
    options.add("--broken",
                "html4|no-smil-links|missing-smil|bad-fragment|missing-content|"
                "bad-content-fragment|no-body|truncated-smil",
                "one fault in the book",
                oneOf<Broken>("--broken",
                              {{"html4", Broken::Html4},
                               {"no-smil-links", Broken::NoSmilLinks},
                               {"missing-smil", Broken::MissingSmil},
                               {"bad-fragment", Broken::BadFragment},
                               {"missing-content", Broken::MissingContent},
                               {"bad-content-fragment", Broken::BadContentFragment},
                               {"no-body", Broken::NoBody},
                               {"truncated-smil", Broken::TruncatedSmil}},
                              book.broken));
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::string error;
    if (tools::writeOutputFile(path.string(), bytes, error))
        return true;
    std::fprintf(stderr, "make-daisy-book: %s\n", error.c_str());
    return false;
}

bool writeBook(const BookOptions& book, const std::filesystem::path& out) {
    if (!write(out / "ncc.html", encoded(book, nccDocument(book))))
        return false;
    const bool content = book.content || book.broken == Broken::BadContentFragment;
    if (content && book.broken != Broken::MissingContent &&
        !write(out / "content.html", encoded(book, contentDocument(book))))
        return false;
    const long long smilMs = static_cast<long long>(book.pars) * book.clipMs;
    for (int section = 1; section <= book.smil; ++section) {
        if (book.broken == Broken::MissingSmil && section == book.smil)
            break;
        std::string smil = encoded(book, smilDocument(book, section));
        if (book.broken == Broken::TruncatedSmil && section == 1)
            smil.resize(smil.size() / 2);
        if (!write(out / smilName(section), smil))
            return false;
        if (book.mp3 == Mp3::Silent && !write(out / mp3Name(section), silentMp3(smilMs)))
            return false;
        if (book.mp3 == Mp3::Tones) {
            std::string error;
            if (!writeToneMp3(book, (out / mp3Name(section)).string(), error)) {
                std::fprintf(stderr, "make-daisy-book: %s\n", error.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    BookOptions book;
    std::string text;
    platform::Options options;
    addOptions(options, book, text);
    std::vector<std::string> rest;
    std::string error;
    const bool parsed = options.parse(argc, argv, rest, error);
    if (parsed && options.helpRequested()) {
        std::printf("usage: make-daisy-book [options] OUT\n%s", options.usage().c_str());
        return kExitSuccess;
    }
    if (!parsed || rest.size() != 1) {
        std::fprintf(stderr, "make-daisy-book: %s\nusage: make-daisy-book [options] OUT\n%s",
                     parsed ? "one OUT folder is needed" : error.c_str(), options.usage().c_str());
        return kExitUsage;
    }
    book.content = text == "content" || book.textOnly;
    if (book.textOnly)
        book.mp3 = Mp3::None;
    const std::filesystem::path out = rest[0];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec || !std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "make-daisy-book: cannot make the folder %s\n", rest[0].c_str());
        return kExitFailure;
    }
    if (!writeBook(book, out))
        return kExitFailure;
    const BookTotals totals = totalsOf(book);
    std::printf(
        "{\"smil\":%lld,\"pars\":%lld,\"texts\":%lld,\"audios\":%lld,\"headings\":%lld,"
        "\"depth\":%lld,\"pages\":%lld,\"totalMs\":%lld}\n",
        totals.smil, totals.pars, totals.texts, totals.audios, totals.headings, totals.depth,
        totals.pages, totals.totalMs);
    return kExitSuccess;
}
