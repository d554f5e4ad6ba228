// The median of timed samples, for the benchmarks; -1 for none.
#pragma once

#include <algorithm>
#include <vector>

namespace test {

inline double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace test
