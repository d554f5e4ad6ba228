// Handlers over the XML parts: each keeps only what the conversion reads.

#include "shell/reading/epub_package.h"

#include <VStrings>
#include <map>
#include <utility>

#include "shell/reading/xml_parts.h"

namespace shell {

namespace {

// Reads the three XML parts that lead to an EPUB's text: the container names the package, the
// package gives the reading order and the contents part, and the contents part gives labelled
// targets. Each reader runs a small handler over the bytes and then turns the collected references
// into archive item names with resolveEpubHref(). The package item found first is the base for
// references in the package, and the contents item for those in the contents, so the calls build
// on one another in that order.
int hexValue(char c) {
    return hexDigitValue(static_cast<unsigned char>(c));
}

// Works on UTF-8 bytes because each escape stands for a byte, not a character: "%C5%82" becomes C5
// 82, the single character U+0142. A percent sign without two hex digits after it, as in "100%",
// stays as written.
std::u16string percentDecoded(const std::u16string& text) {
    const std::string bytes = utf16ToUtf8(text);
    std::string decoded;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 &&
            hexValue(bytes[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return utf8ToUtf16(decoded);
}

// A blank is added only after a non-blank, so leading ones vanish and at most one is left to
// remove at the end: "\n Chapter\t 1 " becomes "Chapter 1".
std::u16string foldedBlanks(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        const bool blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\xA0';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != u' ')
            out += u' ';
    }
    if (!out.empty() && out.back() == u' ')
        out.pop_back();
    return out;
}

class ContainerParts : public XmlPartHandler {
public:
    void start(const std::u16string& name, const char16_t** attributes) override {
        const char16_t* path = xmlAttribute(attributes, u"full-path");
        // The first rootfile with a non-empty path wins, and parsing stops there.
        if (name == u"rootfile" && path != nullptr && *path != u'\0') {
            package = path;
            stop = true;
        }
    }
    void end(const std::u16string&) override {}
    void text(const char16_t*, std::size_t) override {}

    std::u16string package;
};

// Only collects; ids are looked up after the parse, so the spine need not come after the manifest
// items it names.
class PackageParts : public XmlPartHandler {
public:
    void start(const std::u16string& name, const char16_t** attributes) override {
        const char16_t* id = xmlAttribute(attributes, u"id");
        const char16_t* href = xmlAttribute(attributes, u"href");
        if (name == u"item" && id != nullptr && href != nullptr) {
            const char16_t* type = xmlAttribute(attributes, u"media-type");
            // emplace() leaves an existing entry alone, so the first item with a given id counts.
            // A missing type is stored as empty, which keeps the item reachable from the spine.
            manifest.emplace(
                id, std::make_pair(std::u16string(href), std::u16string(type ? type : u"")));
        } else if (name == u"spine") {
            const char16_t* toc = xmlAttribute(attributes, u"toc");
            contentsId = toc ? toc : u"";
        } else if (name == u"itemref") {
            if (const char16_t* idref = xmlAttribute(attributes, u"idref"))
                spine.emplace_back(idref);
        }
    }
    void end(const std::u16string&) override {}
    void text(const char16_t*, std::size_t) override {}

    std::map<std::u16string, std::pair<std::u16string, std::u16string>> manifest;  // href, type
    std::vector<std::u16string> spine;                                             // ids
    std::u16string contentsId;
};

// Builds one entry per navPoint, in document order, a parent before its children. m_entries and
// m_srcs grow together, so one index serves both and also keys m_labels; the entry list must be
// empty at the start for this to hold.
class ContentsParts : public XmlPartHandler {
public:
    explicit ContentsParts(std::vector<EpubContentsEntry>& entries) : m_entries(entries) {}

    void start(const std::u16string& name, const char16_t** attributes) override {
        if (name == u"navMap") {
            ++m_mapDepth;
        } else if (m_mapDepth == 0) {
            // Text and targets outside the navMap, such as the document title, make no entries.
            return;
        } else if (name == u"navPoint") {
            // The stack holds indexes rather than references, which would dangle when the vectors
            // grow. Its top is the innermost open navPoint, so a child's label does not end up in
            // its parent's.
            m_open.push_back(m_entries.size());
            m_entries.emplace_back();
            m_srcs.emplace_back();
        } else if (m_open.empty()) {
            return;
        } else if (name == u"navLabel") {
            m_inLabel = true;
        } else if (name == u"text" && m_inLabel) {
            // Set only within a label, so a text element elsewhere in the navPoint adds nothing.
            m_inText = true;
        } else if (name == u"content" && m_srcs[m_open.back()].empty()) {
            // The first non-empty target of a navPoint is kept; later ones are passed over.
            const char16_t* src = xmlAttribute(attributes, u"src");
            m_srcs[m_open.back()] = src ? src : u"";
        }
    }
    void end(const std::u16string& name) override {
        if (name == u"navMap" && m_mapDepth > 0) {
            --m_mapDepth;
        } else if (name == u"navPoint" && !m_open.empty()) {
            m_open.pop_back();
        } else if (name == u"navLabel") {
            m_inLabel = false;
        } else if (name == u"text") {
            m_inText = false;
        }
    }
    void text(const char16_t* characters, std::size_t length) override {
        // Appends because the parser may deliver one label in several pieces.
        if (m_inText && !m_open.empty())
            m_labels[m_open.back()].append(characters, length);
    }

    std::vector<std::u16string>& sources() { return m_srcs; }
    std::map<std::size_t, std::u16string>& labels() { return m_labels; }

private:
    std::vector<EpubContentsEntry>& m_entries;
    std::vector<std::u16string> m_srcs;
    std::map<std::size_t, std::u16string> m_labels;  // by entry; only the first label's text
    std::vector<std::size_t> m_open;                 // the navPoints open around here
    int m_mapDepth = 0;
    bool m_inLabel = false;
    bool m_inText = false;
};

}  // namespace

// Resolves a reference against the folder of the item it stands in. From "OEBPS/toc.ncx",
// "../Text/ch%201.xhtml#p3" starts with the part OEBPS, drops it at "..", and gives "Text/ch
// 1.xhtml" with the fragment "p3". The fragment pointer may be null.
std::u16string resolveEpubHref(const std::u16string& from, const std::u16string& href,
                               std::u16string* fragment) {
    const std::size_t hash = href.find(u'#');
    if (fragment != nullptr)
        *fragment = hash == std::u16string::npos ? u"" : percentDecoded(href.substr(hash + 1));
    // The split at '#' comes before decoding, so an escaped "%23" remains part of the file name.
    const std::u16string path = percentDecoded(href.substr(0, hash));
    std::vector<std::u16string> parts;
    // A path with a leading slash counts from the archive root and takes no folder from the base.
    if (path.empty() || path.front() != u'/') {
        const std::size_t folderEnd = from.rfind(u'/');
        const std::u16string folder =
            folderEnd == std::u16string::npos ? u"" : from.substr(0, folderEnd);
        std::size_t at = 0;
        while (!folder.empty() && at <= folder.size()) {
            const std::size_t end = std::min(folder.find(u'/', at), folder.size());
            parts.push_back(folder.substr(at, end - at));
            // After the last part this passes the size, which ends the loop; the same holds for
            // the loop below.
            at = end + 1;
        }
    }
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find(u'/', at), path.size());
        const std::u16string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            // A reference that climbs above the archive root names no item, so the result is
            // empty.
            if (parts.empty())
                return u"";
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::u16string item;
    for (const std::u16string& part : parts)
        item += (item.empty() ? u"" : u"/") + part;
    return item;
}

bool readEpubContainer(const std::string& bytes, std::u16string& packageItem) {
    ContainerParts container;
    parseXmlPart(bytes, container);
    // The path is given from the archive root, hence the empty base. A container without a usable
    // rootfile ends as an empty name and false.
    packageItem = resolveEpubHref(u"", container.package);
    return !packageItem.empty();
}

bool readEpubPackage(const std::string& bytes, const std::u16string& packageItem,
                     EpubPackage& package) {
    PackageParts parts;
    // Returns before the caller's package is reset, so a malformed part leaves it as it was.
    if (!parseXmlPart(bytes, parts))
        return false;
    package = EpubPackage{};
    for (const std::u16string& id : parts.spine) {
        const auto item = parts.manifest.find(id);
        // Spine ids that the manifest does not hold are skipped, and the rest keep their order.
        if (item != parts.manifest.end())
            package.spine.push_back(resolveEpubHref(packageItem, item->second.first));
    }
    auto contents = parts.manifest.find(parts.contentsId);
    // Without a match for the spine's toc id, the first manifest item of the NCX type is taken, in
    // order of id rather than of the document.
    if (contents == parts.manifest.end()) {
        for (contents = parts.manifest.begin(); contents != parts.manifest.end(); ++contents) {
            if (contents->second.second == u"application/x-dtbncx+xml")
                break;
        }
    }
    if (contents != parts.manifest.end())
        package.contents = resolveEpubHref(packageItem, contents->second.first);
    return true;
}

bool readEpubContents(const std::string& bytes, const std::u16string& contentsItem,
                      std::vector<EpubContentsEntry>& entries) {
    entries.clear();
    ContentsParts parts(entries);
    const bool whole = parseXmlPart(bytes, parts);
    // Labels and targets are filled in once parsing is over, when the pieces are complete. This
    // also runs after a broken parse, so the entries read up to the fault are usable although the
    // result is false.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The lookup creates an empty label for an entry that had none.
        entries[k].label = foldedBlanks(parts.labels()[k]);
        entries[k].item = resolveEpubHref(contentsItem, parts.sources()[k], &entries[k].fragment);
    }
    return whole;
}

}  // namespace shell
