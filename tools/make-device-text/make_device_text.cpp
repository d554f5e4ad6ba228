// make-device-text SOURCE TARGET: writes a UTF-8 text file as the device keeps its language
// texts: UTF-16LE with the byte-order mark, every line ended by CR LF (the last one too).
// The target is written beside itself first and renamed, so a failed or killed run leaves no
// half file.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "VStrings"
#include "tools/output_file.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The lines of the text with CR LF, LF or CR ends alike; a last line without an end counts.
std::u16string withDeviceLineEnds(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += u"\r\n";
        } else {
            result += c;
        }
    }
    if (!result.empty() && result.back() != u'\n')
        result += u"\r\n";
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf("usage: make-device-text SOURCE TARGET\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-device-text SOURCE TARGET\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-device-text: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string source = bytes.str();
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0)
        source.erase(0, 3);
    const std::u16string text = utf8ToUtf16(source);
    if (text.find(kReplacement) != std::u16string::npos &&
        source.find("\xEF\xBF\xBD") == std::string::npos) {
        std::fprintf(stderr, "make-device-text: %s is not UTF-8\n", argv[1]);
        return 1;
    }

    std::string error;
    if (!tools::writeOutputFile(argv[2], utf16ToUtf16le(u"\xFEFF" + withDeviceLineEnds(text)),
                                error)) {
        std::fprintf(stderr, "make-device-text: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
