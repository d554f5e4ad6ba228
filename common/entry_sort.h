// The listing's sort: an in-place three-way quicksort, so runs of equal keys (files of one size,
// one extension) cost no more than distinct ones. The comparison is passed in, never shared.
#pragma once

#include <cstddef>
#include <utility>

namespace ulmet {

// Sorts items[0, count) ascending by less(a, b) (a strict weak order over items).
template <typename T, typename Less>
void threeWaySort(T* items, std::size_t count, const Less& less) {
    while (count > 6) {
        // Median of three, of three medians for big ranges: sorted or reversed input stays fast.
        auto median = [&](std::size_t a, std::size_t b, std::size_t c) {
            if (less(items[a], items[b]))
                return less(items[b], items[c]) ? b : (less(items[a], items[c]) ? c : a);
            return less(items[c], items[b]) ? b : (less(items[c], items[a]) ? c : a);
        };
        std::size_t middle = count / 2;
        if (count > 40) {
            const std::size_t step = count / 8;
            middle = median(median(0, step, 2 * step), median(middle - step, middle, middle + step),
                            median(count - 1 - 2 * step, count - 1 - step, count - 1));
        } else {
            middle = median(0, middle, count - 1);
        }
        std::swap(items[0], items[middle]);
        const T pivot = items[0];
        // items[0, lt) < pivot, [lt, i) == pivot, (gt, count) > pivot.
        std::size_t lt = 0, i = 1, gt = count - 1;
        while (i <= gt) {
            if (less(items[i], pivot)) {
                std::swap(items[lt++], items[i++]);
            } else if (less(pivot, items[i])) {
                std::swap(items[i], items[gt]);
                if (gt-- == 0)
                    break;
            } else {
                ++i;
            }
        }
        // Recurse into the smaller side, loop on the larger: the stack stays logarithmic.
        const std::size_t below = lt, above = count - (gt + 1);
        if (below < above) {
            threeWaySort(items, below, less);
            items += gt + 1;
            count = above;
        } else {
            threeWaySort(items + gt + 1, above, less);
            count = below;
        }
    }
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j)
            std::swap(items[j], items[j - 1]);
    }
}

}  // namespace ulmet
