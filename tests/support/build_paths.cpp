// The one test object that holds the build tree's and the checkout's absolute paths (defined
// by tests/support/CMakeLists.txt): it alone misses the compiler cache in a fresh clone.

#include "tests/support/build_paths.h"

#include <mutex>
#include <set>
#include <string>

namespace test {

namespace {

// Each path made once and kept to the end, so callers may hold the pointer as they held the
// literal it replaces. Never freed: tests use the paths in static constructors and until exit.
const char* keptPath(const char* root, const char* relative) {
    static std::mutex* lock = new std::mutex;  // guards paths
    static std::set<std::string>* paths = new std::set<std::string>;
    std::string path = root;
    const std::string rest = relative;
    if (!rest.empty() && rest != ".")
        path += "/" + rest;
    std::lock_guard<std::mutex> hold(*lock);
    return paths->insert(std::move(path)).first->c_str();
}

}  // namespace

const char* buildTreePath(const char* relative) {
    return keptPath(VONDREL_BUILD_TREE, relative);
}

const char* sourceTreePath(const char* relative) {
    return keptPath(VONDREL_SOURCE_TREE, relative);
}

}  // namespace test
