// The names and numbers every file of a generated book agrees on, and its totals.

#include "tools/make-daisy-book/book_plan.h"

#include <algorithm>
#include <cstdio>

namespace daisybook {

std::string number4(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
}

std::string smilName(int section) {
    return "s" + number4(section) + ".smil";
}

std::string mp3Name(int section) {
    return "s" + number4(section) + ".mp3";
}

std::string textId(int section, int par) {
    return "t" + number4(section) + "_" + number4(par);
}

std::string parId(int section, int par) {
    return "par" + number4(section) + "_" + number4(par);
}

std::string seqId(int section) {
    return "seq" + number4(section);
}

std::string contentId(int section, int par) {
    return "c" + number4(section) + "_" + number4(par);
}

int headingLevel(const BookOptions& options, int section) {
    return 1 + (section - 1) % std::max(1, options.levels);
}

int pageTargetPar(const BookOptions& options) {
    return std::min(2, options.pars);
}

BookTotals totalsOf(const BookOptions& options) {
    BookTotals totals;
    totals.smil = options.smil;
    totals.pars = static_cast<long long>(options.smil) * options.pars;
    totals.texts = totals.pars;
    totals.audios = options.textOnly ? 0 : totals.pars;
    totals.headings = options.smil;
    totals.depth = std::min(options.levels, options.smil);
    totals.pages = options.pages ? options.smil : 0;
    totals.totalMs = options.textOnly ? 0 : totals.pars * options.clipMs;
    return totals;
}

}  // namespace daisybook
