// NSC_INJECT: "call=code" pairs separated by ','; malformed pairs are ignored.

#include "platform/standins/nscube/injected_results.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace nscube {
namespace {

// Parses forced call results from an environment variable into a map that each read replaces whole
// under g_mutex, so a lookup on another thread sees the old set or the new one, not a mixture.
std::mutex g_mutex;
std::map<std::string, int> g_results;  // call name -> forced code; replaced by each read

}  // namespace

void readInjectedResults() {
    std::map<std::string, int> results;
    const char* value = std::getenv("NSC_INJECT");
    std::string text = value ? value : "";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::string pair =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t equals = pair.find('=');
        // An empty name is refused. Spaces are not trimmed, so "a=1, b=2" stores "a" and " b".
        if (equals != std::string::npos && equals > 0) {
            char* end = nullptr;
            long code = std::strtol(pair.c_str() + equals + 1, &end, 10);
            // The whole tail must be a number: "x=" and "x=5y" are dropped, and a repeated name
            // keeps its last code.
            if (end && *end == '\0' && end != pair.c_str() + equals + 1)
                results[pair.substr(0, equals)] = static_cast<int>(code);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_results = std::move(results);
}

std::optional<int> injectedResult(const char* call) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_results.empty())
        return std::nullopt;
    auto it = g_results.find(call);
    if (it == g_results.end())
        return std::nullopt;
    return it->second;
}

}  // namespace nscube
