// doc-to-text: converts one document (DOCX, EPUB, HTML or UTF-8 text) on a device root as the
// device does, the common services of the root bound for the report log, and prints where the
// converted text went and how many characters it holds.

#include <cstdio>
#include <string>
#include <vector>

#include <VStrings>

#include "UlmetBinding.h"
#include "platform/base/options.h"
#include "platform/storage/files.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/docx_text.h"
#include "shell/reading/epub_text.h"
#include "shell/reading/html_text.h"
#include "shell/reading/utf8_text.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int convert(const std::u16string& path, int maxCharacters) {
    switch (shell::documentKindOf(path.c_str())) {
        case shell::DocumentKind::Docx:
            return shell::convertDocxToText(path.c_str());
        case shell::DocumentKind::Epub:
            return shell::convertEpubToText(path.c_str(), maxCharacters);
        case shell::DocumentKind::Html:
            return shell::convertHtmlToText(path.c_str());
        case shell::DocumentKind::Text:
            return shell::convertUtf8Text(path.c_str());
        case shell::DocumentKind::Other:
            break;
    }
    return 0;
}

// The converted text's characters: its size less the mark, in 16-bit units.
long long charactersOf(const char16_t* name) {
    platform::File file =
        platform::File::open(name, platform::Access::Read, platform::Disposition::OpenExisting);
    uint64_t size = 0;
    if (!file.isOpen() || !file.size(size) || size < 2)
        return -1;
    return static_cast<long long>((size - 2) / 2);
}

// Why no converted text was made, one line each on stderr: the conversion's own report lines,
// or what the converters leave unsaid.
void sayWhyNot(const std::u16string& path, bool named, int result,
               const std::vector<std::string>& lines) {
    const std::string where = utf16ToUtf8(path);
    std::vector<std::string> reasons = lines;
    if (!named) {
        reasons.push_back(shell::documentKindOf(path.c_str()) == shell::DocumentKind::Other
                              ? "not a .docx, .epub, .htm, .html or .txt file: " + where
                              : "no converted text name (base name too short or path too "
                                "long): " +
                                    where);
    } else if (result == 1) {
        reasons.push_back("converted text not readable back: " + where);
    } else if (reasons.empty()) {
        reasons.push_back(shell::documentKindOf(path.c_str()) == shell::DocumentKind::Text
                              ? "not UTF-8 text, read as it is without conversion: " + where
                              : "not converted: " + where);
    }
    for (const std::string& reason : reasons)
        std::fprintf(stderr, "doc-to-text: %s\n", reason.c_str());
}

int usage(const platform::Options& options, const std::string& reason) {
    std::fprintf(stderr,
                 "doc-to-text: %s\nusage: doc-to-text [options] [--max N] [--name] PATH\n"
                 "PATH: a device path (\\FlashDisk\\...) of a .docx, .epub, .htm, .html or .txt "
                 "file\n%s",
                 reason.c_str(), options.usage().c_str());
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    int maxCharacters = static_cast<int>(shell::kConvertedTextLimit);
    bool nameOnly = false;
    platform::Options options;
    options.add("--max", "N", "characters of EPUB chapter text (default 2000000)",
                [&maxCharacters](const std::string& value, std::string& error) {
                    long long number = 0;
                    if (tcsToNumber(utf8ToUtf16(value).c_str(), &number) && number >= 0 &&
                        number <= static_cast<long long>(shell::kConvertedTextLimit)) {
                        maxCharacters = static_cast<int>(number);
                        return true;
                    }
                    error = "--max needs a number from 0 to 2000000, not '" + value + "'";
                    return false;
                });
    options.addFlag("--name", "print the converted text's path only, converting nothing",
                    [&nameOnly] { nameOnly = true; });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error))
        return usage(options, error);
    if (options.helpRequested()) {
        std::printf("usage: doc-to-text [options] [--max N] [--name] PATH\n%s",
                    options.usage().c_str());
        return kExitConverted;
    }
    if (rest.size() != 1)
        return usage(options, rest.empty() ? "no document" : "one document at a time");
    const std::u16string path = utf8ToUtf16(rest[0]);
    if (path.empty() || path.front() != u'\\')
        return usage(options, "'" + rest[0] + "' is not a device path");
    char16_t name[kMaxDevicePath];
    const bool named = shell::convertedTextName(path.c_str(), name) == 1;
    if (nameOnly) {
        if (!named)
            sayWhyNot(path, false, 0, {});
        std::printf("%s\n", named ? utf16ToUtf8(name).c_str() : "failed");
        return named ? kExitConverted : kExitFailed;
    }
    if (!loadCommonLibrary()) {
        std::fprintf(stderr,
                     "doc-to-text: no common services in the root "
                     "(FlashDisk/Vondrel/libUlmet.so)\n");
        releaseCommonLibrary();
        return kExitUsage;
    }
    g_ulmet.ul_initReporting(1, "\\FlashDisk\\Vondrel\\Reports.log",
                             "\\FlashDisk\\Vondrel\\Errors.log");
    int result = 0;
    long long characters = -1;
    {
        const shell::ConversionLines lines;
        result = named ? convert(path, maxCharacters) : 0;
        characters = result == 1 ? charactersOf(name) : -1;
        if (characters < 0)
            sayWhyNot(path, named, result, lines.lines());
    }
    if (characters >= 0)
        std::printf("converted %s %lld\n", utf16ToUtf8(name).c_str(), characters);
    else
        std::printf("failed\n");
    g_ulmet.ul_closeReporting();
    releaseCommonLibrary();
    return characters >= 0 ? kExitConverted : kExitFailed;
}
