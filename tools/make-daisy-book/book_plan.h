// What make-daisy-book writes: the options that shape a test book, the names and times every
// file agrees on, and the book's totals. The files' text is book_documents', audio book_audio's.
#pragma once

#include <cstdint>
#include <string>

namespace daisybook {

enum class Link { Text, Par, Seq };  // what the NCC's fragments name
enum class Mp3 { Silent, Tones, None };
enum class Encoding { Utf8, Windows1250, Iso88592 };
enum class ClockValues { Npt, Clock, Ms, Min, Mixed };
enum class Broken {
    None,
    Html4,
    NoSmilLinks,
    MissingSmil,
    BadFragment,
    MissingContent,
    BadContentFragment,
    NoBody,
    TruncatedSmil,
};

struct BookOptions {
    int smil = 3;        // sections: one heading and one SMIL file each
    int pars = 4;        // pars per SMIL
    int levels = 1;      // heading levels used, cycling 1..levels
    bool pages = false;  // one page span per section
    int clipMs = 1000;
    Link link = Link::Text;
    bool seqInPar = false;  // each clip inside a seq inside its par
    bool content = false;   // --text content: content.html holds the texts
    Mp3 mp3 = Mp3::Silent;
    Encoding encoding = Encoding::Utf8;
    bool pretty = false;
    bool entities = false;
    ClockValues clockValues = ClockValues::Npt;
    bool meta = true;
    bool upperHrefs = false;
    bool divHeadings = false;
    Broken broken = Broken::None;
    // --text-only: pars with a text and no clip, the texts in content.html, no time at all
    // (a book made from a written document with no recorded voice).
    bool textOnly = false;
};

struct BookTotals {
    long long smil = 0, pars = 0, texts = 0, audios = 0, headings = 0, depth = 0, pages = 0,
              totalMs = 0;
};

// ---- Names and numbers every file agrees on (section s and par p count from 1)

std::string number4(int n);                                 // "0007"
std::string smilName(int section);                          // "s0007.smil"
std::string mp3Name(int section);                           // "s0007.mp3"
std::string textId(int section, int par);                   // "t0007_0003"
std::string parId(int section, int par);                    // "par0007_0003"
std::string seqId(int section);                             // "seq0007"
std::string contentId(int section, int par);                // "c0007_0003"
int headingLevel(const BookOptions& options, int section);  // 1..levels, cycling
int pageTargetPar(const BookOptions& options);              // the par a section's page names
BookTotals totalsOf(const BookOptions& options);

}  // namespace daisybook
