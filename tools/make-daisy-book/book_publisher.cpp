// The publisher shapes of a generated book: the pieces they add to the NCC, SMIL and content
// documents, and master.smil.

#include "tools/make-daisy-book/book_publisher.h"

#include <VStrings>

#include "platform/base/options.h"
#include "tools/make-daisy-book/book_plan.h"

namespace daisybook {
namespace {

// The tests a production tool puts on notes, page numbers, sidebars and producer's notes.
constexpr const char* kSystemTests[] = {"footnote-on", "pagenumber-on", "sidebar-on",
                                        "prodnote-on"};

// Filler that keeps words whole, so a padded span still reads as sentences.
constexpr char16_t kFiller[] = u" Ala ma kota, a kot ma Al\u0119.";

std::string newline(const BookOptions& options) {
    return options.pretty ? "\n" : "";
}

}  // namespace

void addPublisherOptions(platform::Options& options, PublisherShapes& shapes) {
    options.addFlag("--notes", "pars after a section's first under system-required tests",
                    [&shapes] { shapes.notes = true; });
    options.addFlag("--master", "a master.smil with one titled ref per SMIL file",
                    [&shapes] { shapes.master = true; });
    options.addFlag("--stylesheet", "content.html links a stylesheet from its head",
                    [&shapes] { shapes.stylesheet = true; });
    options.add("--content-chars", "N", "pad content.html's text to about N characters",
                [&shapes](const std::string& value, std::string& error) {
                    try {
                        std::size_t used = 0;
                        const long long number = std::stoll(value, &used);
                        if (used == value.size() && number >= 0 && number <= 500000000) {
                            shapes.contentChars = number;
                            return true;
                        }
                    } catch (...) {
                    }
                    error = "--content-chars needs a whole number from 0 to 500000000, not '" +
                            value + "'";
                    return false;
                });
    options.addFlag("--text-only", "text in content.html and no audio at all",
                    [&shapes] { shapes.textOnly = true; });
}

void applyPublisherShapes(BookOptions& options) {
    const PublisherShapes& shapes = options.publisher;
    if (shapes.textOnly) {
        options.content = true;
        options.mp3 = Mp3::None;
    }
    if (shapes.stylesheet || shapes.contentChars > 0)
        options.content = true;
}

std::string parExtraAttributes(const BookOptions& options, int par) {
    if (!options.publisher.notes || par == 1)
        return std::string();
    const std::size_t count = sizeof kSystemTests / sizeof kSystemTests[0];
    return std::string(" system-required=\"") +
           kSystemTests[static_cast<std::size_t>(par - 2) % count] + "\"";
}

std::string contentHeadExtras(const BookOptions& options) {
    if (!options.publisher.stylesheet)
        return std::string();
    return "<link rel=\"stylesheet\" type=\"text/css\" href=\"book.css\"/>";
}

std::string contentSpanText(const BookOptions& options, int section, int par,
                            const std::string& plain) {
    (void)section;
    const long long spans = static_cast<long long>(options.smil) * (options.pars - 1);
    if (options.publisher.contentChars <= 0 || spans <= 0 || par == 1)
        return plain;
    const std::size_t wanted = static_cast<std::size_t>(options.publisher.contentChars / spans);
    std::u16string text = utf8ToUtf16(plain);
    const std::u16string filler(kFiller);
    while (text.size() + filler.size() <= wanted)
        text += filler;
    return utf16ToUtf8(text);
}

std::string masterDocument(const BookOptions& options) {
    const std::string end = newline(options);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + end;
    text +=
        "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 1.0//EN\" "
        "\"http://www.w3.org/TR/REC-smil/SMIL10.dtd\">" +
        end;
    text += "<smil>" + end + "<head>" + end;
    text += "<meta name=\"dc:title\" content=\"Ksi\u0105\u017cka testowa\"/>" + end;
    text += "<meta name=\"dc:format\" content=\"Daisy 2.02\"/>" + end;
    text += "<layout><region id=\"txtView\"/></layout>" + end + "</head>" + end + "<body>" + end;
    for (int section = 1; section <= options.smil; ++section) {
        text += "<ref src=\"" + smilName(section) + "\" title=\"Rozdzia\u0142 " +
                std::to_string(section) + "\" id=\"ms_" + number4(section) + "\"/>" + end;
    }
    text += "</body>" + end + "</smil>" + end;
    return text;
}

}  // namespace daisybook
