// The body part is found by name, else through the package's relationships, and read through
// Expat: runs join, a paragraph ends its line, a table row ends its line and its cells are
// parted by TAB.

#include "shell/reading/docx_text.h"

#include <VStrings>
#include <algorithm>
#include <memory>
#include <vector>

#include "shell/reading/busy_tick.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/document_bytes.h"
#include "shell/reading/xml_parts.h"
#include "shell/reading/zip_archive.h"

namespace shell {

namespace {

// Turns the main part of a DOCX package into plain text. convertDocxToText() checks the name,
// opens the archive, lets bodyPartOf() locate the part and hands its XML to extractDocxText(),
// where BodyText appends to the output as elements open and close. A body that fails to parse is
// reported, yet the text gathered so far is still written. The layout depends on the order of the
// end events: paragraph, then cell, then row.
constexpr char16_t kBodyPart[] = u"word/document.xml";

// Keeps its state in two depths and a flag: m_skipDepth counts open elements inside skipped
// content, m_cellDepth the nested table cells, and m_inText tells whether characters belong to a
// text element. A row with cells A and B grows as "A ", "A\t", "A\tB ", "A\tB\t" and ends as
// "A\tB" with a line break.
class BodyText : public XmlPartHandler {
public:
    BodyText(std::u16string& out, std::size_t limit) : m_out(out), m_limit(limit) {}

    void start(const std::u16string& name, const char16_t**) override {
        // Every element inside the skipped one is counted, whatever its name, so that its end can
        // be matched: Fallback sets 1, a child makes it 2, the child's end 1, and Fallback's own
        // end 0, where reading resumes.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        // Content given twice (a drawing's text for readers that cannot show it) is read once.
        if (name == u"Fallback") {
            m_skipDepth = 1;
        } else if (name == u"t") {
            m_inText = true;
        } else if (name == u"tab") {
            m_out += u'\t';
        } else if (name == u"br" || name == u"cr") {
            m_out += u"\r\n";
        } else if (name == u"noBreakHyphen") {
            m_out += u'-';
        } else if (name == u"tc") {
            ++m_cellDepth;
        }
        checkLimit();
    }

    void end(const std::u16string& name) override {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (name == u"t") {
            m_inText = false;
        } else if (name == u"p") {
            // In a cell a paragraph is a blank; the cell and row ends make the layout.
            m_out += m_cellDepth > 0 ? u" " : u"\r\n";
        } else if (name == u"tc") {
            // Removes the blank left by the cell's last paragraph, so the TAB follows the text
            // directly.
            dropTrailing(u' ');
            m_out += u'\t';
            if (m_cellDepth > 0)
                --m_cellDepth;
        } else if (name == u"tr") {
            // Takes off the TAB of the last cell, and also those of empty cells before it, so a
            // row does not end in separators.
            dropTrailing(u'\t');
            // The row's own cells are already closed, so a depth above 0 means a table nested in a
            // cell; a line break there would split the outer row.
            m_out += m_cellDepth > 0 ? u" " : u"\r\n";
        }
        checkLimit();
    }

    void text(const char16_t* characters, std::size_t length) override {
        // Characters outside a text element, such as the white space between tags, are not part of
        // the document's text.
        if (m_inText && m_skipDepth == 0) {
            m_out.append(characters, length);
            checkLimit();
        }
    }

private:
    void dropTrailing(char16_t c) {
        while (!m_out.empty() && m_out.back() == c)
            m_out.pop_back();
    }
    void checkLimit() {
        // The check follows the append, so the piece that passes the limit stays whole: with a
        // limit of 10, 8 characters and a piece of 5 leave 13.
        if (m_out.size() > m_limit)
            stop = true;
    }

    std::u16string& m_out;
    std::size_t m_limit;
    bool m_inText = false;
    int m_cellDepth = 0;
    int m_skipDepth = 0;
};

// The target of the package's officeDocument relationship, as an item name.
class PackageRelations : public XmlPartHandler {
public:
    void start(const std::u16string& name, const char16_t** attributes) override {
        if (name != u"Relationship")
            return;
        const char16_t* type = xmlAttribute(attributes, u"Type");
        const char16_t* target = xmlAttribute(attributes, u"Target");
        const std::u16string suffix = u"/officeDocument";
        if (type == nullptr || target == nullptr)
            return;
        const std::u16string typeText(type);
        // Only the end of the type is compared, as the standard's transitional and strict forms
        // differ in what comes before it. The size test keeps the subtraction from wrapping on a
        // short type.
        if (typeText.size() >= suffix.size() &&
            typeText.compare(typeText.size() - suffix.size(), suffix.size(), suffix) == 0) {
            body = target;
            // A target may be written from the package root, while the name looked up in the
            // archive has no leading slash: "/word/main.xml" becomes "word/main.xml".
            while (!body.empty() && body.front() == u'/')
                body.erase(0, 1);
            stop = true;
        }
    }
    void end(const std::u16string&) override {}
    void text(const char16_t*, std::size_t) override {}

    std::u16string body;
};

// Gives the item's index, or a negative number when there is none. The relationships are read only
// if the usual name is missing, and the parser's result is not needed, since an empty target
// already means failure.
int bodyPartOf(ZipArchive& archive) {
    const int named = archive.find(kBodyPart);
    if (named >= 0)
        return named;
    const int relations = archive.find(u"_rels/.rels");
    std::string bytes;
    if (relations < 0 || !archive.read(relations, bytes, kArchiveItemLimit))
        return -1;
    PackageRelations found;
    parseXmlPart(bytes, found);
    return found.body.empty() ? -1 : archive.find(found.body);
}

}  // namespace

bool extractDocxText(const std::string& documentXml, std::u16string& out, std::size_t limit) {
    BodyText body(out, limit);
    return parseXmlPart(documentXml, body);
}

int convertDocxToText(const char16_t* path) {
    char16_t name[kMaxDevicePath];
    // Tested before the busy tick starts and the archive is opened, so a file of another kind
    // costs nothing more.
    if (documentKindOf(path) != DocumentKind::Docx || !convertedTextName(path, name))
        return 0;
    const BusyTick tick;
    const std::unique_ptr<ZipArchive> archive = openArchiveToConvert(path);
    if (!archive)
        return 0;
    const int body = bodyPartOf(*archive);
    std::string xml;
    if (body < 0 || !archive->read(body, xml, kArchiveItemLimit)) {
        reportConversion("no readable document body", path);
        return 0;
    }
    std::u16string text;
    // Half the XML size is only a first guess that spares repeated growth; the cap keeps a large
    // part from reserving more than the limit calls for.
    text.reserve(std::min(xml.size() / 2, kConvertedTextLimit + 2));
    if (!extractDocxText(xml, text, kConvertedTextLimit))
        reportConversion("document body broken off, text up to there kept", path);
    // The XML is no longer needed, and releasing it now means it does not take up memory while the
    // text is written.
    xml.clear();
    xml.shrink_to_fit();
    return writeConvertedText(name, text) ? 1 : 0;
}

}  // namespace shell
