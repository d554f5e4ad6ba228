// Shapes of book that production tools write and the plain generator does not: notes under
// system-required, a master.smil, a content stylesheet, a large content document and a book
// with text but no recorded voice. book_documents and the tool call these hooks.
#pragma once

#include <string>

namespace platform {
class Options;
}

namespace daisybook {

struct BookOptions;

struct PublisherShapes {
    bool notes = false;          // pars after the first carry a system-required test
    bool master = false;         // master.smil: one ref per SMIL file, with its title
    bool stylesheet = false;     // content.html links book.css from its head
    long long contentChars = 0;  // the content's text padded to about this many characters
    bool textOnly = false;       // pars hold text only: no audio, no MP3 files, totalTime 0
};

// --notes, --master, --stylesheet, --content-chars N and --text-only.
void addPublisherOptions(platform::Options& options, PublisherShapes& shapes);
// What the shapes imply for the rest of the options (a text-only book has content, no MP3s).
void applyPublisherShapes(BookOptions& options);

// Extra attributes of par p of a section (a leading blank when there are any).
std::string parExtraAttributes(const BookOptions& options, int par);
// The head lines the content document adds after its title.
std::string contentHeadExtras(const BookOptions& options);
// The text of the content span of par p in a section, padded as the options ask.
std::string contentSpanText(const BookOptions& options, int section, int par,
                            const std::string& plain);
// master.smil's text (UTF-8 before encoding).
std::string masterDocument(const BookOptions& options);

}  // namespace daisybook
