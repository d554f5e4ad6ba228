// rh-langdump: builds the language descriptor of an LCID (its files loaded unless --builtin) and
// prints its filtering data, the classes and descriptions of given characters, or every
// description.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "VStrings"
#include "platform/base/options.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "speech/language/language_descriptor.h"

namespace {

constexpr const char16_t* kDefaultLanguagesFolder = u"\\FlashDisk\\Vondrel\\Languages";
constexpr const char16_t* kFilteringFileName = u"character_filtering.vdl";
constexpr const char16_t* kDictionaryFileName = u"character_dictionary.vdl";
constexpr const char* kReportLog = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr const char* kErrorLog = "\\FlashDisk\\Vondrel\\Errors.log";
constexpr int kTraceVerbosity = 1;

struct Request {
    std::u16string languagesFolder = kDefaultLanguagesFolder;
    bool builtinOnly = false;
    bool listAll = false;
    uint32_t lcid = 0;
    std::u16string characters;
};

void printLine(const std::u16string& line) {
    std::printf("%s\n", utf16ToUtf8(line).c_str());
}

std::string codeLabel(char16_t code) {
    char label[8];
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(code));
    return label;
}

// The classes that hold for the character, in a fixed order, single spaces between.
std::string classesOf(const CLanguageDescriptor& language, char16_t c) {
    const struct {
        int holds;
        const char* name;
    } classes[] = {
        {language.isDigit(c), "digit"},
        {language.isLowercase(c), "lower"},
        {language.isUppercase(c), "upper"},
        {language.belongToIntonationPunctuation(c), "intonation"},
        {language.belongToSomePunctuation(c), "some"},
        {language.belongToMostPunctuation(c), "most"},
        {language.belongToAllPunctuation(c), "all"},
    };
    std::string text;
    for (const auto& entry : classes) {
        if (!entry.holds)
            continue;
        if (!text.empty())
            text += ' ';
        text += entry.name;
    }
    return text;
}

bool parseLcid(const std::string& text, uint32_t* lcid) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return false;
    *lcid = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// 0 with the request filled, else the exit code (help 0 is returned as -1).
int parseArguments(int argc, char** argv, Request& request) {
    platform::Options options;
    options.add("--languages", "DEVPATH",
                "the languages folder (default \\FlashDisk\\Vondrel\\Languages)",
                [&](const std::string& value, std::string&) {
                    request.languagesFolder = utf8ToUtf16(value);
                    return true;
                });
    options.addFlag("--builtin", "the built-in descriptions only; no files are read",
                    [&] { request.builtinOnly = true; });
    options.addFlag("--list", "print every code that has a description, ascending",
                    [&] { request.listAll = true; });
    std::vector<std::string> rest;
    std::string error;
    const char* usage = "usage: rh-langdump [options] LCID [CHARS]\n";
    if (!options.parse(argc, argv, rest, error)) {
        std::fprintf(stderr, "rh-langdump: %s\n%s%s", error.c_str(), usage,
                     options.usage().c_str());
        return 2;
    }
    if (options.helpRequested()) {
        std::printf("%s%s", usage, options.usage().c_str());
        return -1;
    }
    if (rest.empty() || rest.size() > 2 || !parseLcid(rest[0], &request.lcid)) {
        std::fprintf(stderr, "%s%s", usage, options.usage().c_str());
        return 2;
    }
    if (rest.size() == 2)
        request.characters = utf8ToUtf16(rest[1]);
    return 0;
}

// A known language and, unless only the built-in data is asked for, its folder: 0, or 1 with
// the reason said. Missing files inside the folder are no error: the language goes without them.
int checkLanguage(const Request& request) {
    const std::u16string name = CLanguageDescriptor::getLanguageName(request.lcid);
    if (name.empty()) {
        std::fprintf(stderr, "rh-langdump: no language has LCID %u\n",
                     static_cast<unsigned>(request.lcid));
        return 1;
    }
    if (request.builtinOnly)
        return 0;
    std::u16string folder = request.languagesFolder;
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    folder += u"\\" + name;
    const uint32_t attributes = platform::fileAttributes(folder.c_str());
    if (attributes == platform::kInvalidAttributes || !(attributes & platform::kAttributeFolder)) {
        std::fprintf(stderr, "rh-langdump: no folder %s\n", utf16ToUtf8(folder).c_str());
        return 1;
    }
    return 0;
}

// The common services from the device root, reporting at verbosity 1 as the speech manager does.
// Only the reporting and timer calls are needed, so a library lacking other exports still serves.
void startReporting() {
    loadCommonLibrary();
    if (g_ulmet.ul_initReporting)
        g_ulmet.ul_initReporting(kTraceVerbosity, kReportLog, kErrorLog);
    else
        std::fprintf(stderr,
                     "rh-langdump: no common services in the device root; nothing is logged\n");
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    const int status = parseArguments(argc, argv, request);
    if (status != 0)
        return status < 0 ? 0 : status;
    if (const int refused = checkLanguage(request))
        return refused;

    startReporting();
    CLanguageDescriptor language(request.lcid);
    if (!request.builtinOnly) {
        language.loadLanguageFiles(request.languagesFolder.c_str(), kFilteringFileName,
                                   kDictionaryFileName);
    }
    for (const std::u16string& line : language.filteringDataLines())
        printLine(line);
    for (char16_t c : request.characters) {
        std::printf("%s\t%s\t%s\n", codeLabel(c).c_str(),
                    utf16ToUtf8(language.getCharDescription(c)).c_str(),
                    classesOf(language, c).c_str());
    }
    if (request.listAll) {
        for (char16_t code : language.describedCodes()) {
            std::printf("%s\t%s\n", codeLabel(code).c_str(),
                        utf16ToUtf8(language.getCharDescription(code)).c_str());
        }
    }
    releaseCommonLibrary();
    return 0;
}
