// Parsing, editing and saving the marks of a document. The reader decides when.

#include "shell/reading/document_marks.h"

#include <VStrings>

#include <algorithm>
#include <cctype>

#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/error_log.h"
#include "shell/core/sound_cues.h"

namespace shell {

namespace {

// Turns a marks file's text into an ascending list without repeats and back again. loadMarks reads
// the file and hands its text to the parsing constructor, which puts each usable number in through
// add; saveMarks writes what text() gives. The lookups are binary searches, so whatever changes
// the list must keep its order and its leading 1.
constexpr std::size_t kMostFileBytes = 64 * 1024;  // far more than 100 numbers
// A value below this, times ten plus 9, is still only about half of INT64_MAX, so nextNumber can
// add one more digit without overflow.
constexpr int64_t kPastAnyDocument = INT64_MAX / 20;

// The next whole number of the text from `at` on (blanks before it skipped, a sign allowed);
// false when none starts there.
bool nextNumber(const std::string& text, std::size_t& at, int64_t& value) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // The blanks and the sign are already passed when this fails, but `value` is still the
    // caller's.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        if (value < kPastAnyDocument)  // a huge number stays past the end, never wraps
            value = value * 10 + (text[at] - '0');
    if (negative)
        value = -value;
    return true;
}

}  // namespace

DocumentMarks::DocumentMarks(const std::string& text, int64_t size) {
    std::size_t at = 0;
    int64_t value = 0;
    if (!nextNumber(text, at, value))
        return;  // the first entry is the start, whatever it says
    // For a size of 1000, "1 120 40 120 5000 0 300" gives 1, 40 and 120: the second 120 is
    // Present, 5000 is past the end, and the 0 stops the reading before 300.
    while (nextNumber(text, at, value) && value != 0) {
        if (value > 1 && value <= size && add(value) == Adding::Full)
            break;
    }
}

DocumentMarks::Adding DocumentMarks::add(int64_t position) {
    const auto place = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    if (place != m_positions.end() && *place == position)
        return Adding::Present;
    // Tested after the search for a repeat, so a mark that exists is Present even in a full list.
    // The start counts towards the limit.
    if (m_positions.size() >= kMostMarks)
        return Adding::Full;
    m_positions.insert(place, position);
    return Adding::Added;
}

bool DocumentMarks::remove(int64_t position) {
    // The search begins behind the start, so a request for position 1 finds no equal entry and
    // gives false.
    const auto place = std::lower_bound(m_positions.begin() + 1, m_positions.end(), position);
    if (place == m_positions.end() || *place != position)
        return false;
    m_positions.erase(place);
    return true;
}

bool DocumentMarks::contains(int64_t position) const {
    return std::binary_search(m_positions.begin(), m_positions.end(), position);
}

int64_t DocumentMarks::after(int64_t position) const {
    // With marks 1, 120 and 4000, after(120) is 4000 and before(120) is 1: a mark at the position
    // itself is passed over both ways. 0 can stand for none because positions begin at 1.
    const auto next = std::upper_bound(m_positions.begin(), m_positions.end(), position);
    return next == m_positions.end() ? 0 : *next;
}

int64_t DocumentMarks::before(int64_t position) const {
    const auto next = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    return next == m_positions.begin() ? 0 : *(next - 1);
}

std::string DocumentMarks::text() const {
    std::string text;
    for (int64_t position : m_positions)
        text += std::to_string(position) + ' ';
    return text;
}

std::u16string marksFilePath(const std::u16string& documentPath) {
    if (documentPath.size() < 3)
        return documentPath + u"zkl";
    return documentPath.substr(0, documentPath.size() - 3) + u"zkl";
}

DocumentMarks loadMarks(const std::u16string& path, int64_t size) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return DocumentMarks();
    std::string text(kMostFileBytes, '\0');
    uint32_t done = 0;
    if (!file.read(text.data(), static_cast<uint32_t>(text.size()), &done))
        return DocumentMarks();
    // Drops the unread rest of the buffer, whose zero characters are no part of the file.
    text.resize(done);
    return DocumentMarks(text, size);
}

bool saveMarks(const std::u16string& path, const DocumentMarks& marks) {
    if (platform::replaceFile(path.c_str(), marks.text()))
        return true;
    logError(__FILE_NAME__, __LINE__, "document marks not saved: %s", utf16ToUtf8(path).c_str());
    playWarningSound();
    return false;
}

}  // namespace shell
