// The listing's sort: an in-place three-way quicksort, so runs of equal keys (files of one size,
// one extension) cost no more than distinct ones. The comparison is passed in, never shared.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <VStrings>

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

// Sorts by name without regard to case (by extension first when asked; names without one come
// first). Each name is folded once, not at every comparison; without memory for the folded
// copies it sorts by folding as it compares.
template <typename T, typename NameOf>
void sortByName(T* items, std::size_t count, bool byExtension, const NameOf& nameOf) {
    struct Key {
        std::u16string folded;
        std::u16string_view extension;  // from the last '.', into `folded`; empty when none
        T item;
    };
    auto extensionOf = [](std::u16string_view name) {
        const std::size_t dot = name.rfind(u'.');
        return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
    };
    try {
        std::vector<Key> keys(count);
        std::vector<Key*> order(count);
        for (std::size_t i = 0; i < count; ++i) {
            keys[i].folded = foldCase(std::u16string(nameOf(items[i])));
            keys[i].extension = extensionOf(keys[i].folded);
            keys[i].item = items[i];
            order[i] = &keys[i];
        }
        threeWaySort(order.data(), count, [byExtension](const Key* a, const Key* b) {
            if (byExtension && a->extension != b->extension)
                return a->extension < b->extension;
            return a->folded < b->folded;
        });
        for (std::size_t i = 0; i < count; ++i)
            items[i] = order[i]->item;
    } catch (const std::bad_alloc&) {
        auto extensionText = [](const char16_t* name) {
            const char16_t* dot = findLastTcsChar(name, u'.');
            return dot ? dot : u"";
        };
        threeWaySort(items, count, [&](const T& a, const T& b) {
            if (byExtension) {
                const int byExt = compareNoCase(extensionText(nameOf(a)), extensionText(nameOf(b)));
                if (byExt != 0)
                    return byExt < 0;
            }
            return compareNoCase(nameOf(a), nameOf(b)) < 0;
        });
    }
}

}  // namespace ulmet
