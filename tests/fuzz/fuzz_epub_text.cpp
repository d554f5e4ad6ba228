// Feeds arbitrary bytes to the EPUB converter: split at each 0xFF byte into the container, the
// package, the contents and two chapters of an archive (whose item names may come from the
// input too), or written as the archive itself. What must hold: a conversion writes its
// converted text or nothing, and nothing outside the book's folder, whatever the names inside.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/reading/epub_package.h"
#include "shell/reading/epub_text.h"
#include "tests/fuzz/converter_fuzz_root.h"
#include "tests/shell/reading/zip_writer.h"

namespace {

using fuzz::require;

std::vector<std::string> parts(const std::string& bytes) {
    std::vector<std::string> out(1);
    for (char c : bytes) {
        if (c == '\xFF')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

bool staysInside(const std::u16string& item) {
    if (!item.empty() && item.front() == u'/')
        return false;
    std::size_t at = 0;
    while (at <= item.size()) {
        const std::size_t end = std::min(item.find(u'/', at), item.size());
        if (item.compare(at, end - at, u"..") == 0)
            return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

// First byte: 0 parts under fixed names, 1 parts with the input's sixth part as a name, 2 the
// archive itself, 3 the parts parsed alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::ConverterRoot root("epub-text");
    if (size < 2)
        return 0;
    const int mode = data[0] % 4;
    const int maxCharacters = data[1] % 2 == 0 ? 2000000 : data[1] * 8;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<std::string> part = parts(bytes);
    part.resize(std::max<std::size_t>(part.size(), 6));
    if (mode == 3) {
        std::u16string package;
        shell::EpubPackage read;
        std::vector<shell::EpubContentsEntry> entries;
        if (shell::readEpubContainer(part[0], package))
            require(!package.empty());
        (void)shell::readEpubPackage(part[1], u"OEBPS/content.opf", read);
        (void)shell::readEpubContents(part[2], u"OEBPS/toc.ncx", entries);
        // Every name the book points to stays inside the archive.
        for (const shell::EpubContentsEntry& entry : entries)
            require(staysInside(entry.item));
        for (const std::u16string& item : read.spine)
            require(staysInside(item));
        return 0;
    }
    if (mode == 2) {
        root.writeDocument("b.epub", bytes);
    } else {
        root.writeDocument("b.epub", "");
        const std::string name = mode == 1 && !part[5].empty() ? part[5] : "OEBPS/text/c2.xhtml";
        require(test::writeZip(root.host("b.epub"), {{"META-INF/container.xml", part[0]},
                                                     {"OEBPS/content.opf", part[1]},
                                                     {"OEBPS/toc.ncx", part[2]},
                                                     {"OEBPS/c1.xhtml", part[3]},
                                                     {name, part[4]}}) ||
                mode == 1);
    }
    const int result =
        shell::convertEpubToText(fuzz::ConverterRoot::device("b.epub").c_str(), maxCharacters);
    root.requireOnlyConvertedText("b.epub", "%.txt", result);
    return 0;
}
