// The NCC, SMIL and content documents of a generated book as text. Every name and number comes
// from book_plan, so the three kinds of file always point at each other consistently.

#include "tools/make-daisy-book/book_documents.h"

#include <cctype>
#include <cstdio>

#include <VStrings>

namespace daisybook {
namespace {

// Lines of a document: indented and ended by a newline with --pretty, run together without.
class Lines {
public:
    explicit Lines(bool pretty) : m_pretty(pretty) {}
    void add(int depth, const std::string& text) {
        if (m_pretty)
            m_text.append(static_cast<std::size_t>(2 * depth), ' ');
        m_text += text;
        if (m_pretty)
            m_text += '\n';
    }
    std::string text() const { return m_text; }

private:
    bool m_pretty;
    std::string m_text;
};

const char* encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows1250:
            return "windows-1250";
        case Encoding::Iso88592:
            return "iso-8859-2";
        default:
            return "utf-8";
    }
}

std::string declaration(const BookOptions& options) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encodingName(options.encoding) +
           "\"?>";
}

// A file name in upper case with --upper-hrefs; the fragment keeps its case.
std::string href(const BookOptions& options, const std::string& file,
                 const std::string& fragment = "") {
    std::string name = file;
    if (options.upperHrefs) {
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return fragment.empty() ? name : name + "#" + fragment;
}

std::string clock(long long ms) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
}

// A clip value as the options write it; --clock-values mixed cycles through the four forms.
std::string clipValue(const BookOptions& options, long long ms, int index) {
    ClockValues form = options.clockValues;
    if (form == ClockValues::Mixed)
        form = static_cast<ClockValues>(index % 4);
    char text[48];
    switch (form) {
        case ClockValues::Clock:
            return "npt=" + clock(ms);
        case ClockValues::Ms:
            std::snprintf(text, sizeof text, "npt=%lldms", ms);
            return text;
        case ClockValues::Min:
            std::snprintf(text, sizeof text, "npt=%.7fmin", static_cast<double>(ms) / 60000.0);
            return text;
        default:
            std::snprintf(text, sizeof text, "npt=%lld.%03llds", ms / 1000, ms % 1000);
            return text;
    }
}

std::string bookTitle(const BookOptions& options) {
    return options.entities ? "Ksi\u0105\u017cka&nbsp;testowa" : "Ksi\u0105\u017cka testowa";
}

std::string sectionTitle(const BookOptions& options, int section) {
    const std::string number = std::to_string(section);
    return options.entities
               ? "Rozdzia\u0142&nbsp;" + number + ": &eacute;tiuda g\u0119\u015bl\u0105"
               : "Rozdzia\u0142 " + number +
                     ": Za\u017c\u00f3\u0142\u0107 "
                     "g\u0119\u015bl\u0105 ja\u017a\u0144";
}

std::string nccFragment(const BookOptions& options, int section, int par) {
    if (options.broken == Broken::BadFragment)
        return "missing" + number4(section);
    switch (options.link) {
        case Link::Par:
            return parId(section, par);
        case Link::Seq:
            return seqId(section);
        default:
            return textId(section, par);
    }
}

std::string nccAnchor(const BookOptions& options, int section, int par, const std::string& text) {
    const std::string target =
        options.broken == Broken::NoSmilLinks
            ? href(options, "content.html", contentId(section, par))
            : href(options, smilName(section), nccFragment(options, section, par));
    return "<a href=\"" + target + "\">" + text + "</a>";
}

void nccHead(const BookOptions& options, Lines& lines, bool html4) {
    const BookTotals totals = totalsOf(options);
    const char* close = html4 ? ">" : "/>";
    lines.add(1, html4 ? "<HEAD>" : "<head>");
    lines.add(2, "<title>" + bookTitle(options) + "</title>");
    if (options.meta) {
        const std::string metas[][2] = {
            {"dc:title", "Ksi\u0105\u017cka testowa"},
            {"dc:format", "Daisy 2.02"},
            {"dc:identifier", "vondrel-test-book"},
            {"ncc:totalTime", options.publisher.textOnly ? "0:00:00" : clock(totals.totalMs)},
            {"ncc:depth", std::to_string(totals.depth)},
            {"ncc:tocItems", std::to_string(totals.headings + totals.pages)},
            {"ncc:pageFront", "0"},
            {"ncc:pageNormal", std::to_string(totals.pages)},
            {"ncc:pageSpecial", "0"},
            {"ncc:files", std::to_string(1 + options.smil * (options.mp3 == Mp3::None ? 1 : 2) +
                                         (options.content ? 1 : 0))},
        };
        for (const auto& meta : metas)
            lines.add(2, "<meta name=\"" + meta[0] + "\" content=\"" + meta[1] + "\"" + close);
    }
    lines.add(1, html4 ? "</HEAD>" : "</head>");
}

}  // namespace

std::string nccDocument(const BookOptions& options) {
    const bool html4 = options.broken == Broken::Html4;
    Lines lines(options.pretty);
    if (html4) {
        lines.add(0, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">");
        lines.add(0, "<HTML>");
    } else {
        lines.add(0, declaration(options));
        if (options.entities) {
            lines.add(0,
                      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
        }
        lines.add(0, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    }
    nccHead(options, lines, html4);
    if (options.broken != Broken::NoBody) {
        lines.add(1, "<body>");
        for (int section = 1; section <= options.smil; ++section) {
            const std::string level = std::to_string(headingLevel(options, section));
            const std::string heading =
                "<h" + level + (section == 1 ? " class=\"title\"" : "") + " id=\"h" +
                number4(section) + "\">" +
                nccAnchor(options, section, 1, sectionTitle(options, section)) + "</h" + level +
                ">";
            if (options.divHeadings) {
                lines.add(2, "<div>");
                lines.add(3, heading);
                lines.add(2, "</div>");
            } else {
                lines.add(2, heading);
            }
            if (options.pages) {
                lines.add(2, "<span class=\"page-normal\" id=\"pg" + number4(section) + "\">" +
                                 nccAnchor(options, section, pageTargetPar(options),
                                           std::to_string(section)) +
                                 "</span>");
            }
        }
        lines.add(1, "</body>");
    }
    lines.add(0, html4 ? "</HTML>" : "</html>");
    return lines.text();
}

std::string smilDocument(const BookOptions& options, int section) {
    const long long smilMs =
        options.publisher.textOnly ? 0 : static_cast<long long>(options.pars) * options.clipMs;
    Lines lines(options.pretty);
    lines.add(0, declaration(options));
    if (options.entities) {
        lines.add(0,
                  "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 1.0//EN\" "
                  "\"http://www.w3.org/TR/REC-smil/SMIL10.dtd\">");
    }
    lines.add(0, "<smil>");
    lines.add(1, "<head>");
    if (options.meta) {
        lines.add(2, "<meta name=\"dc:format\" content=\"Daisy 2.02\"/>");
        lines.add(2, "<meta name=\"ncc:totalElapsedTime\" content=\"" +
                         clock(smilMs * (section - 1)) + "\"/>");
        lines.add(2, "<meta name=\"ncc:timeInThisSmil\" content=\"" + clock(smilMs) + "\"/>");
    }
    lines.add(2, "<layout>");
    lines.add(3, "<region id=\"txtView\"/>");
    lines.add(2, "</layout>");
    lines.add(1, "</head>");
    lines.add(1, "<body>");
    char dur[32];
    std::snprintf(dur, sizeof dur, "%lld.%03llds", smilMs / 1000, smilMs % 1000);
    const std::string seqDur =
        options.publisher.textOnly ? "" : " dur=\"" + std::string(dur) + "\"";
    lines.add(2, "<seq" + seqDur + " id=\"" + seqId(section) + "\">");
    for (int par = 1; par <= options.pars; ++par) {
        std::string textSource;
        if (options.broken == Broken::BadContentFragment)
            textSource = href(options, "content.html", "nowhere" + number4(section) + number4(par));
        else if (options.content || options.broken == Broken::MissingContent)
            textSource = href(options, "content.html", contentId(section, par));
        else
            textSource = href(options, "ncc.html", "h" + number4(section));
        const long long begin = static_cast<long long>(par - 1) * options.clipMs;
        const std::string audio = "<audio src=\"" + href(options, mp3Name(section)) +
                                  "\" clip-begin=\"" + clipValue(options, begin, 2 * (par - 1)) +
                                  "\" clip-end=\"" +
                                  clipValue(options, begin + options.clipMs, 2 * par - 1) +
                                  "\" id=\"a" + number4(section) + "_" + number4(par) + "\"/>";
        lines.add(3, "<par endsync=\"last\" id=\"" + parId(section, par) + "\"" +
                         parExtraAttributes(options, par) + ">");
        lines.add(4, "<text src=\"" + textSource + "\" id=\"" + textId(section, par) + "\"/>");
        if (options.publisher.textOnly) {
            // a book with no recorded voice: the par holds its text alone
        } else if (options.seqInPar) {
            lines.add(4, "<seq id=\"q" + number4(section) + "_" + number4(par) + "\">");
            lines.add(5, audio);
            lines.add(4, "</seq>");
        } else {
            lines.add(4, audio);
        }
        lines.add(3, "</par>");
    }
    lines.add(2, "</seq>");
    lines.add(1, "</body>");
    lines.add(0, "</smil>");
    return lines.text();
}

std::string contentDocument(const BookOptions& options) {
    Lines lines(options.pretty);
    lines.add(0, declaration(options));
    lines.add(0, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    lines.add(1, "<head>");
    lines.add(2, "<title>" + bookTitle(options) + "</title>");
    const std::string headExtras = contentHeadExtras(options);
    if (!headExtras.empty())
        lines.add(2, headExtras);
    lines.add(1, "</head>");
    lines.add(1, "<body>");
    for (int section = 1; section <= options.smil; ++section) {
        const std::string level = std::to_string(headingLevel(options, section));
        lines.add(2, "<div class=\"section\" id=\"d" + number4(section) + "\">");
        lines.add(3, "<h" + level + "><span id=\"" + contentId(section, 1) + "\">" +
                         sectionTitle(options, section) + "</span></h" + level + ">");
        if (options.pars > 1) {
            lines.add(3, "<p>");
            for (int par = 2; par <= options.pars; ++par) {
                lines.add(4,
                          "<span id=\"" + contentId(section, par) + "\">" +
                              contentSpanText(options, section, par,
                                              "Zdanie " + std::to_string(par) + " rozdzia\u0142u " +
                                                  std::to_string(section) + ".") +
                              "</span>");
            }
            lines.add(3, "</p>");
        }
        lines.add(2, "</div>");
    }
    lines.add(1, "</body>");
    lines.add(0, "</html>");
    return lines.text();
}

std::string encoded(const BookOptions& options, const std::string& utf8) {
    switch (options.encoding) {
        case Encoding::Windows1250:
            return utf16ToCp1250(utf8ToUtf16(utf8));
        case Encoding::Iso88592: {
            std::string out;
            for (char16_t unit : utf8ToUtf16(utf8)) {
                char byte = unit < 0x80 ? static_cast<char>(unit) : '?';
                for (int b = 0xA0; b < 256 && unit >= 0x80; ++b) {
                    if (iso88592ByteToUtf16(static_cast<unsigned char>(b)) == unit) {
                        byte = static_cast<char>(b);
                        break;
                    }
                }
                out += byte;
            }
            return out;
        }
        default:
            return utf8;
    }
}

}  // namespace daisybook
