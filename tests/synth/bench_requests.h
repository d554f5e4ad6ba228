// The benchmarks' input: a paragraph repeated to a total length and cut at spaces into requests
// of at most a given size, as the speech manager sends them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <VStrings>

inline std::vector<std::u16string> benchRequests(const char* paragraphUtf8, std::size_t totalChars,
                                                 std::size_t size) {
    std::u16string text;
    const std::u16string paragraph = utf8ToUtf16(paragraphUtf8);
    while (text.size() < totalChars)
        text += paragraph;
    text.resize(totalChars);
    std::vector<std::u16string> out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + size);
        if (end < text.size()) {
            std::size_t space = text.rfind(u' ', end);
            if (space != std::u16string::npos && space > start)
                end = space + 1;
        }
        out.push_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}
