// Feeds arbitrary bytes to the HTML converter: decoded as a page and its text extracted (own
// links marked, or given targets), or written as a page and converted. What must hold: the text
// stops near its bound, line ends are CR LF only after normalising, every entity of the page
// becomes one character (two units at most), a blank or its '&' alone, and is passed, and a
// conversion writes its converted text and nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/reading/converted_text.h"
#include "shell/reading/html_scan.h"
#include "shell/reading/html_text.h"
#include "tests/fuzz/converter_fuzz_root.h"

namespace {

using fuzz::require;

constexpr std::size_t kStopAt = 3000;
// One tag may add the marks of every link to its id, each with its CR.
constexpr std::size_t kMostAfterStop = 3 * (shell::kLastSectionNumber + 1) + 2;

}  // namespace

// First byte: 0 own links, 1 given targets, 2 a page file converted; the rest is the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::ConverterRoot root("html-text");
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode == 2) {
        root.writeDocument("page.htm", bytes);
        const int result =
            shell::convertHtmlToText(fuzz::ConverterRoot::device("page.htm").c_str());
        require(result == 1);
        root.requireOnlyConvertedText("page.htm", "pag%.txt", result);
        return 0;
    }
    const std::u16string page = shell::decodePageBytes(bytes);
    for (std::size_t at = page.find(u'&'); at != std::u16string::npos;
         at = page.find(u'&', at + 1)) {
        std::u16string entity;
        const std::size_t after = shell::decodeEntity(page, at, entity);
        require(after > at && after <= page.size());
        require(!entity.empty() && entity.size() <= 2);
        require(entity.size() == 1 || (entity[0] >= 0xD800 && entity[0] <= 0xDBFF &&
                                       entity[1] >= 0xDC00 && entity[1] <= 0xDFFF));
    }
    std::u16string text = u"before";
    const std::vector<shell::HtmlTarget> targets = {{u"a", 1}, {u"b", 2}, {u"a", 3}};
    shell::extractHtmlText(page, text, kStopAt, mode == 1 ? &targets : nullptr);
    require(text.compare(0, 6, u"before") == 0);
    require(text.size() <= kStopAt + kMostAfterStop);
    shell::normaliseLineEnds(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        require(text[i] != u'\r' || (i + 1 < text.size() && text[i + 1] == u'\n'));
    return 0;
}
