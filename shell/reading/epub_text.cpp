// Every part is read into memory from the archive: nothing is unpacked beside the book. An
// entry has one section number, used for its contents line and for its target alike.

#include "shell/reading/epub_text.h"

#include <VStrings>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "shell/reading/busy_tick.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/document_bytes.h"
#include "shell/reading/epub_package.h"
#include "shell/reading/html_text.h"
#include "shell/reading/zip_archive.h"

namespace shell {

namespace {

constexpr char16_t kContainerItem[] = u"META-INF/container.xml";
constexpr char16_t kSkippedName[] = u"table_of_contents";  // a generated contents page

// Matches the name anywhere in the path, so "text/table_of_contents.xhtml" is left out of both the
// chapters and the numbered entries. Letter case counts.
bool isSkipped(const std::u16string& item) {
    return item.find(kSkippedName) != std::u16string::npos;
}

struct NumberedEntry {
    EpubContentsEntry entry;
    int number = 0;
};

// run() takes one book from package to contents to chapters. m_entries must be filled before any
// text is made, since appendContents and appendChapter both write their numbers from it. The path
// and the archive are held by pointer and reference, so both must outlive the object.
class BookConversion {
public:
    BookConversion(const char16_t* path, ZipArchive& archive) : m_path(path), m_archive(archive) {}
    // The whole text in `text`; false (reported) when the book cannot be converted.
    bool run(std::size_t maxCharacters, std::u16string& text);

private:
    bool readItem(const std::u16string& item, std::string& bytes, const char* what);
    bool readPackage();
    void readContents();
    void appendContents(std::u16string& text) const;
    void appendChapter(const std::u16string& item, const std::string& bytes, std::size_t stopAt,
                       std::u16string& text);

    const char16_t* m_path;
    ZipArchive& m_archive;
    std::u16string m_packageItem;
    EpubPackage m_package;
    std::vector<NumberedEntry> m_entries;
    std::set<std::u16string> m_started;  // chapters whose start marks are written
};

// Finding and reading are separate steps so that the report can tell a missing item (negative
// index) from an unreadable one.
bool BookConversion::readItem(const std::u16string& item, std::string& bytes, const char* what) {
    const int k = m_archive.find(item);
    if (k >= 0 && m_archive.read(k, bytes, kArchiveItemLimit))
        return true;
    reportConversion(
        std::string(k < 0 ? "missing " : "unreadable ") + what + " " + utf16ToUtf8(item), m_path);
    return false;
}

// Each step needs the one before: the container names the package item, and the package gives the
// spine. A failure here ends the conversion, while a failure in readContents does not.
bool BookConversion::readPackage() {
    std::string bytes;
    if (!readItem(kContainerItem, bytes, "container"))
        return false;
    if (!readEpubContainer(bytes, m_packageItem)) {
        reportConversion("container names no package", m_path);
        return false;
    }
    if (!readItem(m_packageItem, bytes, "package"))
        return false;
    if (!readEpubPackage(bytes, m_packageItem, m_package)) {
        reportConversion("package not well formed", m_path);
        return false;
    }
    return true;
}

// Needs m_package from readPackage. Without readable contents m_entries stays empty, and the
// chapters are written without marks.
void BookConversion::readContents() {
    std::string bytes;
    if (m_package.contents.empty() || !readItem(m_package.contents, bytes, "contents"))
        return;
    std::vector<EpubContentsEntry> entries;
    if (!readEpubContents(bytes, m_package.contents, entries))
        reportConversion("contents broken off, entries up to there kept", m_path);
    int number = 0;
    // Numbers go to kept entries alone and so have no gaps: when the second of three entries is
    // skipped, the third gets 2. Entries after kLastSectionNumber are dropped from the contents
    // lines and the chapters alike.
    for (EpubContentsEntry& entry : entries) {
        if (isSkipped(entry.item) || number == kLastSectionNumber)
            continue;
        m_entries.push_back({std::move(entry), ++number});
    }
}

void BookConversion::appendContents(std::u16string& text) const {
    for (const NumberedEntry& numbered : m_entries) {
        appendSectionMark(text, numbered.number);
        text += u"\r\n";
        text += numbered.entry.label.empty() ? u" x" : numbered.entry.label;
        text += u"\r\n";
    }
}

void BookConversion::appendChapter(const std::u16string& item, const std::string& bytes,
                                   std::size_t stopAt, std::u16string& text) {
    // The chapter before may have ended in the middle of a line.
    if (!text.empty() && text.back() != u'\n')
        text += u"\r\n";
    std::vector<HtmlTarget> targets;
    // The spine can name an item twice; its start marks are written the first time.
    const bool firstTime = m_started.insert(item).second;
    for (const NumberedEntry& numbered : m_entries) {
        if (numbered.entry.item != item)
            continue;
        // An entry with a fragment is marked by extractHtmlText when it meets the element. One
        // without a fragment means the chapter's start and is marked here, ahead of the page's
        // text.
        if (!numbered.entry.fragment.empty()) {
            targets.push_back({numbered.entry.fragment, numbered.number});
        } else if (firstTime) {
            text += u'\r';
            appendSectionMark(text, numbered.number);
        }
    }
    extractHtmlText(decodePageBytes(bytes), text, stopAt, &targets);
}

bool BookConversion::run(std::size_t maxCharacters, std::u16string& text) {
    if (!readPackage())
        return false;
    readContents();
    // The whole spine is checked before any text is made, so a missing chapter fails the book even
    // if the bound would have stopped short of it. A damaged chapter is noticed only when the loop
    // below reads it.
    for (const std::u16string& item : m_package.spine) {
        if (!isSkipped(item) && m_archive.find(item) < 0) {
            reportConversion("missing chapter " + utf16ToUtf8(item), m_path);
            return false;
        }
    }
    appendContents(text);
    // The chapters are bounded by the caller's count; all of it by the converted text's limit,
    // which writeConvertedText cuts and reports.
    const std::size_t chapterEnd = text.size() + maxCharacters;
    // Both are lengths of the whole text, contents included: 500 characters of contents and a
    // maximum of 1000 put chapterEnd at 1500.
    const std::size_t stopAt = std::min(chapterEnd, kConvertedTextLimit);
    std::string bytes;
    for (const std::u16string& item : m_package.spine) {
        // extractHtmlText stops once the text is longer than stopAt, so a longer text here means
        // the later chapters need not be read.
        if (text.size() > stopAt)
            break;
        if (isSkipped(item))
            continue;
        if (!readItem(item, bytes, "chapter"))
            return false;
        appendChapter(item, bytes, stopAt, text);
    }
    if (text.size() > chapterEnd) {
        text.resize(chapterEnd);
        // Never half a character or a mark without its number.
        if (text.back() == kSectionMark || (text.back() >= 0xD800 && text.back() <= 0xDBFF))
            text.pop_back();
    }
    return true;
}

}  // namespace

int convertEpubToText(const char16_t* path, int maxCharacters) {
    char16_t name[kMaxDevicePath];
    if (documentKindOf(path) != DocumentKind::Epub || !convertedTextName(path, name))
        return 0;
    const BusyTick tick;
    const std::unique_ptr<ZipArchive> archive = openArchiveToConvert(path);
    if (!archive)
        return 0;
    // A negative maximum is raised to 0 before the cast; cast as it stands, -1 would become the
    // largest size and lift the bound.
    const std::size_t bound = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(maxCharacters, 0)), kConvertedTextLimit);
    std::u16string text;
    BookConversion conversion(path, *archive);
    if (!conversion.run(bound, text))
        return 0;
    return writeConvertedText(name, text) ? 1 : 0;
}

}  // namespace shell
