// The converted text's name rule, marks, line ends and its one safe save.

#include "shell/reading/converted_text.h"

#include <VStrings>

#include "platform/storage/attributes.h"
#include "platform/storage/file_search.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/file_extensions.h"
#include "shell/reading/conversion_report.h"

namespace shell {

DocumentKind documentKindOf(const char16_t* path) {
    if (path == nullptr)
        return DocumentKind::Other;
    if (cmpExtDocx(path) == 0)
        return DocumentKind::Docx;
    if (cmpExtEpub(path) == 0)
        return DocumentKind::Epub;
    if (cmpExtHtm(path) == 0 || cmpExtHtml(path) == 0)
        return DocumentKind::Html;
    if (cmpExtTxt(path) == 0)
        return DocumentKind::Text;
    return DocumentKind::Other;
}

namespace {

constexpr std::size_t kWriteChunkBytes = 64 * 1024;

bool sameName(const std::u16string& a, const std::u16string& b) {
    return compareNoCase(a.c_str(), b.c_str()) == 0;
}

// The name the converted text of `path` has by default: the base name's last letter becomes
// '%', the extension "txt". Empty when no converter takes the path or it has no base name.
std::u16string defaultConvertedName(const std::u16string& path) {
    const DocumentKind kind = documentKindOf(path.c_str());
    if (kind == DocumentKind::Other)
        return u"";
    std::u16string text(path);
    // Every kind ends as ".txt" after a base name whose last letter is '%': a four-letter
    // extension loses a letter (".html" its 'l' in either case).
    if (kind == DocumentKind::Docx || kind == DocumentKind::Epub ||
        (kind == DocumentKind::Html && cmpExtHtml(path.c_str()) == 0))
        text.pop_back();
    const std::size_t dot = text.size() - 4;
    const std::size_t folderEnd = text.find_last_of(u"\\/");
    if (dot == 0 || (folderEnd != std::u16string::npos && dot <= folderEnd + 1))
        return u"";  // no base name letter to replace
    text.replace(dot - 1, 5, u"%.txt");
    return text;
}

// Whether the default name `name` of document `path` is not its own: the document itself has
// that name (a converted text would overwrite it), or another document of its folder would be
// converted to it. A file already at `name` is that converted text, no document of its own.
bool defaultNameShared(const std::u16string& path, const std::u16string& name) {
    if (sameName(path, name))
        return true;
    const std::size_t folderEnd = path.find_last_of(u"\\/");
    const std::u16string folder =
        folderEnd == std::u16string::npos ? u"" : path.substr(0, folderEnd + 1);
    // Only a name of the kept part of the base name, one more letter and an extension can
    // share it ("dee%.txt": deep.html, deer.docx, deep.txt).
    const std::u16string kept = name.substr(folder.size(), name.size() - folder.size() - 5);
    const std::u16string pattern = folder + kept + u"?.*";
    platform::FileSearch search;
    platform::FindData entry;
    for (bool found = search.start(pattern.c_str(), entry); found; found = search.next(entry)) {
        if (entry.attributes & platform::kAttributeFolder)
            continue;
        const std::u16string other = folder + entry.name;
        if (sameName(other, path) || sameName(other, name))
            continue;
        if (sameName(defaultConvertedName(other), name))
            return true;
    }
    return false;
}

}  // namespace

int convertedTextName(const char16_t* path, char16_t* name) {
    if (name == nullptr)
        return 0;
    name[0] = u'\0';
    if (path == nullptr || lengthTcs(path) >= static_cast<std::size_t>(kMaxDevicePath))
        return 0;
    const std::u16string document(path);
    std::u16string converted = defaultConvertedName(document);
    if (converted.empty())
        return 0;
    if (defaultNameShared(document, converted)) {
        // The whole name then, its extension after a '%' ("deep.html": "deep%html.txt"): one
        // document's own, and never a default name, which always ends in "%.txt".
        const std::size_t dot = document.rfind(u'.');
        converted = document.substr(0, dot) + u'%' + document.substr(dot + 1) + u".txt";
        if (converted.size() >= static_cast<std::size_t>(kMaxDevicePath))
            return 0;
    }
    return copyTcsInto(name, kMaxDevicePath, converted.c_str());
}

void appendSectionMark(std::u16string& text, int number) {
    if (number < 1 || number > kLastSectionNumber)
        return;
    text += kSectionMark;
    text += static_cast<char16_t>(kSectionMark + number);
}

void normaliseLineEnds(std::u16string& text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
}

bool writeConvertedText(const char16_t* name, std::u16string& text) {
    if (text.size() > kConvertedTextLimit) {
        std::size_t cut = kConvertedTextLimit;
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
            --cut;  // never half a character
        text.resize(cut);
        reportConversion("text cut at " + std::to_string(cut) + " characters", name);
    }
    // Written through a small buffer: the text may be megabytes, and a copy of it in memory
    // would be as large again.
    platform::SafeFileWriter writer(name);
    std::string chunk("\xFF\xFE");
    chunk.reserve(kWriteChunkBytes);
    bool written = writer.isOpen();
    for (std::size_t i = 0; written && i < text.size(); ++i) {
        chunk += static_cast<char>(text[i] & 0xFF);
        chunk += static_cast<char>(text[i] >> 8);
        if (chunk.size() >= kWriteChunkBytes) {
            written = writer.write(chunk);
            chunk.clear();
        }
    }
    if (written && writer.write(chunk) && writer.commit())
        return true;
    // The writer's end takes its temporary away: the old converted text stays as it was.
    reportConversion("converted text not written", name);
    return false;
}

}  // namespace shell
