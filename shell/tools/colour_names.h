// The colour names text (colors_names.vdl, UTF-16 as loaded): line N names record N. Taking a
// factory label out of it, adding a taught colour's line and removing a line, all on copies;
// loading and saving are colour_files.h's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

constexpr std::size_t kLabelLimit = 7;  // "OLM" + label + "." fit the 11 characters read back

// Label i of a factory names text ("#0001<TAB>name." lines after a byte-order mark): the text
// after the (i+1)-th '#' up to the next tab or the end, cut to 7 characters. None when there is
// no such '#'. Without a byte-order mark only the first '#' is passed over.
std::optional<std::u16string> factoryLabel(std::u16string_view text, int i);

// The text with a taught colour's line at its end: a CR LF first when the text does not end
// with a line feed, then "#0000" TAB, the name, "." and CR LF.
std::u16string withTaughtName(std::u16string_view text, std::u16string_view name);

// The text without line n (counted from 0 by line feeds) and its line feed; the last line goes
// back to where it began; an n past the last line changes nothing; a byte-order mark stays.
std::u16string withoutLine(std::u16string_view text, int n);

// Line n's name: what follows its first tab (the whole line without one) up to its CR or LF.
std::u16string nameOnLine(std::u16string_view text, int n);

}  // namespace shell
