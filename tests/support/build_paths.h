// Where the tests find the programs, libraries and data of this build and of the checkout.
// The build files name them relative to the build tree or the checkout (see vondrel_test_paths
// in tests/CMakeLists.txt), and only build_paths.cpp holds the two absolute roots: the other
// test objects then compile the same in any checkout, and a fresh clone elsewhere reuses the
// compiler cache for all of them.
#pragma once

namespace test {

// The absolute path of `relative` ("" or "." for the root itself) under this build's tree or
// under the checkout. The text stays valid and unchanged until the program ends.
const char* buildTreePath(const char* relative);
const char* sourceTreePath(const char* relative);

}  // namespace test
