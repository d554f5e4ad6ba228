// ulmet-xml FILE: parses a host file with the common services' XML front end and prints every
// handler call, one line each (UTF-8), then the result. For looking at books and for the tests.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "platform/base/settings.h"

namespace {

void* g_context = nullptr;  // the parse context, valid while handlers run
std::string g_failure;      // the error handler's report, repeated on stderr at the end

// A null pointer prints as "(null)", so it can be told apart from an empty string, which prints as
// nothing.
std::string utf8(const char16_t* text) {
    return text ? utf16ToUtf8(text) : std::string("(null)");
}

// For text given as a pointer and a count: exactly `length` UTF-16 units are copied and no
// terminator is looked for. `length` must not be negative, since the cast would turn it into a
// huge size.
std::string utf8(const char16_t* text, int length) {
    return utf16ToUtf8(std::u16string(text, static_cast<std::size_t>(length)));
}

// Control characters shown as \n, \t, \r so each call stays on one line.
std::string visible(const std::string& text) {
    std::string out;
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none can match these three.
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

void onStartDocument() {
    std::printf("startDocument\n");
}

void onEndDocument() {
    std::printf("endDocument\n");
}

void onStartElement(const char16_t* nsURI, const char16_t* localName, const char16_t* qName,
                    const XMLAttributes* attributes) {
    std::printf("startElement {%s} %s (%s)\n", utf8(nsURI).c_str(), utf8(localName).c_str(),
                utf8(qName).c_str());
    // The attribute arrays run in parallel, index i describing one attribute in each; a null
    // `attributes` prints none.
    for (int i = 0; attributes && i < attributes->count; ++i) {
        std::printf(
            "  attribute {%s} %s (%s) = \"%s\"\n", utf8(attributes->namespaceURIs[i]).c_str(),
            utf8(attributes->localNames[i]).c_str(), utf8(attributes->qualifiedNames[i]).c_str(),
            visible(utf8(attributes->values[i])).c_str());
    }
}

void onEndElement(const char16_t* nsURI, const char16_t* localName, const char16_t* qName) {
    std::printf("endElement {%s} %s (%s)\n", utf8(nsURI).c_str(), utf8(localName).c_str(),
                utf8(qName).c_str());
}

// `start` is an offset into `chars`, so the run is chars[start] up to but not including
// chars[start + length].
void onWhitespace(const char16_t* chars, int start, int length) {
    std::printf("ignorableWhitespace \"%s\"\n", visible(utf8(chars + start, length)).c_str());
}

void onCharacters(const char16_t* chars, int start, int length) {
    std::printf("characters \"%s\"\n", visible(utf8(chars + start, length)).c_str());
}

void onProcessingInstruction(const char16_t* target, const char16_t* data) {
    std::printf("processingInstruction %s \"%s\"\n", utf8(target).c_str(), utf8(data).c_str());
}

void onSkippedEntity(const char16_t* name) {
    std::printf("skippedEntity %s\n", utf8(name).c_str());
}

// Takes no arguments, so position and message are fetched through g_context. They are copied into
// a string here because main prints them after the parse has returned. A second call would replace
// the first report.
void onError() {
    g_failure = "line " + std::to_string(ul_XML_getLineNumber(g_context)) + " column " +
                std::to_string(ul_XML_getColumnNumber(g_context)) + ": " +
                utf8(ul_XML_getErrorString(g_context));
    std::printf("error %s\n", g_failure.c_str());
}

constexpr char kUsage[] = "usage: ulmet-xml [--] FILE\n";

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s", kUsage);
        return 0;
    }
    // After "--" the name may begin with a dash: "ulmet-xml -- -a.xml" has argc 3 and first 2, so
    // argv[2] is the file.
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    // The count is tested first, so argv[1] exists when its characters are read. A lone "-" passes
    // as a file name, while "-x" without "--" gets the usage text and exit code 2.
    if (argc != first + 1 || (first == 1 && argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const char* name = argv[first];
    // The file's own folder stands for the device root for this one parse.
    std::error_code ec;
    // Made absolute so that a bare name such as "book.xml" still has a parent folder to use as the
    // root below.
    const std::filesystem::path file = std::filesystem::absolute(name, ec);
    if (ec || !std::filesystem::exists(file, ec)) {
        std::fprintf(stderr, "ulmet-xml: no such file: %s\n", name);
        return 1;
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "ulmet-xml: not a file: %s\n", name);
        return 1;
    }
    // The root must be set before the parse, because the path handed over names the file relative
    // to it: "/tmp/a/book.xml" becomes root "/tmp/a" and path "\book.xml".
    platform::sim::setRoot(file.parent_path().string());
    const std::u16string devicePath = u"\\" + utf8ToUtf16(file.filename().string());
    const int result =
        ul_parseXMLFile(devicePath.c_str(), 1, 0, nullptr, 0, 0, 1, 1, &g_context, onStartDocument,
                        onEndDocument, onStartElement, onEndElement, onWhitespace, onCharacters,
                        onProcessingInstruction, onSkippedEntity, onError);
    std::printf("result %d\n", result);
    // Zero means failure. An empty g_failure means the error handler never ran, so only the
    // general text can be given.
    if (!result) {
        std::fprintf(stderr, "ulmet-xml: %s: %s\n", name,
                     g_failure.empty() ? "cannot be read" : g_failure.c_str());
    }
    return result ? 0 : 1;
}
