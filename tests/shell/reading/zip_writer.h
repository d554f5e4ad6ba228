// Archives made at test time with minizip's writer, for the tests and timed scenarios that
// unpack them; what goes in each archive is the caller's.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

using ZipItems = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes a new zip at the host path holding the items in order, each deflated (a name ending
// in '/' is a folder). False when minizip refuses any step.
bool writeZip(const std::string& host, const ZipItems& items);

}  // namespace test
