// The colour names text's edits.

#include "shell/tools/colour_names.h"

namespace shell {

namespace {
constexpr char16_t kByteOrderMark = 0xFEFF;
}

// Labels are found by counting '#' signs, not lines, so a '#' inside a name would shift each label
// after it. With "#0001", a tab, "red." and then "#0002" behind the mark, i = 1 gives "0002".
std::optional<std::u16string> factoryLabel(std::u16string_view text, int i) {
    std::size_t at = !text.empty() && text[0] == kByteOrderMark ? 1 : 0;
    if (at >= text.size() || text[at] != u'#' || i < 0)
        return std::nullopt;
    // Now just past the first '#', which is label 0; each pass of the loop moves on by one more
    // '#'.
    ++at;
    for (int passed = 0; passed < i; ++passed) {
        at = text.find(u'#', at);
        if (at == std::u16string_view::npos)
            return std::nullopt;
        ++at;
    }
    std::size_t end = text.find(u'\t', at);
    if (end == std::u16string_view::npos)
        end = text.size();
    return std::u16string(text.substr(at, std::min(end - at, kLabelLimit)));
}

std::u16string withTaughtName(std::u16string_view text, std::u16string_view name) {
    std::u16string result(text);
    // Without this break the new entry would join an unfinished last line, and the line count
    // would no longer match the records.
    if (!result.empty() && result.back() != u'\n')
        result += u"\r\n";
    // Taught colours share the label 0000, because names are looked up by line number and not by
    // label.
    result += u"#0000\t";
    result += name;
    result += u".\r\n";
    return result;
}

std::u16string withoutLine(std::u16string_view text, int n) {
    if (n < 0)
        return std::u16string(text);
    // The byte-order mark belongs to the text, not to its first line.
    std::size_t start = !text.empty() && text[0] == kByteOrderMark ? 1 : 0;
    for (int line = 0; line < n; ++line) {
        start = text.find(u'\n', start);
        if (start == std::u16string_view::npos)
            return std::u16string(text);
        ++start;
    }
    if (start >= text.size())
        return std::u16string(text);
    const std::size_t end = text.find(u'\n', start);
    std::u16string result(text.substr(0, start));
    if (end != std::u16string_view::npos)
        result += text.substr(end + 1);
    return result;
}

std::u16string nameOnLine(std::u16string_view text, int n) {
    std::size_t start = 0;
    for (int line = 0; line < n && start != std::u16string_view::npos; ++line) {
        start = text.find(u'\n', start);
        if (start != std::u16string_view::npos)
            ++start;
    }
    if (n < 0 || start == std::u16string_view::npos || start > text.size())
        return {};
    // On a last line without a line feed, find gives npos; the length is then larger than what
    // remains, and substr stops at the end.
    std::u16string_view line = text.substr(start, text.find(u'\n', start) - start);
    if (!line.empty() && line.back() == u'\r')
        line.remove_suffix(1);
    const std::size_t tab = line.find(u'\t');
    return std::u16string(tab == std::u16string_view::npos ? line : line.substr(tab + 1));
}

}  // namespace shell
