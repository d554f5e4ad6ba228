/*
 * Reads back what a converter left in the documents folder, through the host paths of the fixture:
 * the text decoded from the bytes after the two-byte mark, and the sorted file names.
 */
#include "tests/shell/reading/converter_fixture.h"

#include <algorithm>

#include <VStrings>

namespace test {

std::u16string ConverterTest::converted(const std::string& name) const {
    if (!std::filesystem::exists(host(name))) {
        ADD_FAILURE() << name << " was not written";
        return u"";
    }
    const std::string bytes = readHostFile(host(name));
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << name;
    // The minimum keeps a file of fewer than two bytes from making substr throw; it gives an empty
    // text after the failed check.
    return utf16leToUtf16(bytes.substr(std::min<std::size_t>(2, bytes.size())));
}

std::vector<std::string> ConverterTest::listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host("")))
        names.push_back(entry.path().filename().string());
    // A directory iterator has no fixed order, so tests can compare the list after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test
