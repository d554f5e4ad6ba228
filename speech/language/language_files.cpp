// The two language files of a descriptor: the filtering file (phrases and sets, one value a line)
// and the dictionary file (a hexadecimal code, one separator and a description per line). Both
// are read through a CTextFileReader; ';' at a line's start, or directly after a TAB, comments.

#include <string>

#include "speech/language/hex_code.h"
#include <VStrings>
#include "speech/language/language_descriptor.h"
#include "speech/language/language_log.h"
#include "speech/language/text_file_reader.h"

namespace {

constexpr uint32_t kFilteringSegment = 2048;
constexpr uint32_t kDictionarySegment = 16384;

// Where a step of a line scan stopped: more follows, the file ended, or reading failed.
enum class Scan { More, End, Failed };

bool isBlank(char16_t c) {
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u' ';
}

bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The next character; the end of the file is told apart from a failed read.
Scan next(CTextFileReader& reader, char16_t* c) {
    if (reader.isEndOfFile())
        return Scan::End;
    return reader.readNext(c) ? Scan::More : Scan::Failed;
}

// Skips blanks up to the first character of the next line with content.
Scan findLineStart(CTextFileReader& reader, char16_t* c) {
    Scan scan;
    while ((scan = next(reader, c)) == Scan::More && isBlank(*c)) {
    }
    return scan;
}

// Reads up to and including the line end, from *c on.
Scan skipRestOfLine(CTextFileReader& reader, char16_t* c) {
    Scan scan = Scan::More;
    while (!isLineEnd(*c) && (scan = next(reader, c)) == Scan::More) {
    }
    return scan;
}

// Collects the line from *c up to its end, at most `limit` characters; a ';' directly after a
// TAB ends the text (without that TAB) and comments out the rest. A last line without a line end
// keeps its last character.
Scan collectLine(CTextFileReader& reader, char16_t* c, std::size_t limit, std::u16string& text) {
    bool tabKept = false;  // the previous character was a TAB that went into the text
    bool afterTab = false;
    for (;;) {
        if (isLineEnd(*c))
            return Scan::More;
        if (*c == u';' && afterTab) {
            if (tabKept)
                text.pop_back();
            return skipRestOfLine(reader, c);
        }
        afterTab = *c == u'\t';
        tabKept = afterTab && text.size() < limit;
        if (text.size() < limit)
            text += *c;
        const Scan scan = next(reader, c);
        if (scan != Scan::More)
            return scan;
    }
}

// Walks the lines with content: comment lines are skipped, any other is handed to `line` from
// its first character and returns where its scan stopped. False after a failed read, which gets
// one error-log entry naming the file.
template <typename Line>
bool forEachLine(CTextFileReader& reader, const char16_t* path, Line line) {
    char16_t c = 0;
    for (;;) {
        Scan scan = findLineStart(reader, &c);
        if (scan == Scan::More)
            scan = c == u';' ? skipRestOfLine(reader, &c) : line(&c);
        if (scan == Scan::Failed) {
            speech::reportError(__FILE__, __LINE__, "reading '%s' failed",
                                speech::logText(path).c_str());
            return false;
        }
        if (scan == Scan::End)
            return true;
    }
}

std::u16string languageFilePath(const char16_t* folder, const char16_t* language,
                                const char16_t* file) {
    std::u16string path = folder ? folder : u"";
    if (!path.empty() && path.back() != u'\\')
        path += u'\\';
    return path + language + u'\\' + (file ? file : u"");
}

}  // namespace

int CLanguageDescriptor::parseFilteringFile(const char16_t* path) {
    speech::traceLine("parsing '%s'", speech::logText(path).c_str());
    CTextFileReader reader(path, 1, kFilteringSegment);
    if (!reader.open())
        return 0;
    int index = 0;
    bool copyFailed = false;
    const bool read = forEachLine(reader, path, [&](char16_t* c) {
        std::u16string value;
        const Scan scan = collectLine(reader, c, kMaxValueLength, value);
        if (scan == Scan::Failed || value.empty() || index >= kLanguageValueCount)
            return scan;
        copyFailed = !storeValue(index++, value);
        return copyFailed ? Scan::End : scan;
    });
    if (!read || copyFailed)
        return 0;
    speech::traceLine("after parsing filtering file");
    return 1;
}

int CLanguageDescriptor::parseDictionaryFile(const char16_t* path) {
    speech::traceLine("parsing '%s'", speech::logText(path).c_str());
    CTextFileReader reader(path, 1, kDictionarySegment);
    if (!reader.open())
        return 0;
    speech::traceLine("file size: %d", static_cast<int>(reader.getLength()));
    speech::ParseTimer timer;
    const bool read = forEachLine(reader, path, [&](char16_t* c) {
        Scan scan = Scan::More;
        uint32_t code = 0;
        int digit;
        while (scan == Scan::More && (digit = hexDigitValue(*c)) >= 0) {
            code = speech::appendHexDigit(code, digit);
            scan = next(reader, c);
        }
        // A line of digits alone has no description; otherwise *c is the separator.
        if (scan == Scan::More && !isLineEnd(*c))
            scan = next(reader, c);
        std::u16string description;
        if (scan == Scan::More)
            scan = collectLine(reader, c, kMaxDescriptionLength, description);
        if (scan != Scan::Failed && code != 0 && !description.empty())
            addCharDescription(code, description.data(), description.size());
        return scan;
    });
    if (!read)
        return 0;
    speech::traceLine("end of parsing; timer value: %d", static_cast<int>(timer.elapsedMs()));
    return 1;
}

int CLanguageDescriptor::loadLanguageFiles(const char16_t* languagesFolder,
                                           const char16_t* filteringFileName,
                                           const char16_t* dictionaryFileName) {
    const char16_t* language = getLanguageName(m_lcid);
    parseFilteringFile(languageFilePath(languagesFolder, language, filteringFileName).c_str());
    parseDictionaryFile(languageFilePath(languagesFolder, language, dictionaryFileName).c_str());
    for (const std::u16string& line : filteringDataLines())
        speech::traceLine("%s", speech::logText(line.c_str()).c_str());
    return 1;
}
