// The bookmark edit buffers and the list last chosen in the list browser, kept while the
// program runs. Main thread only: the editors, the browsers and the reader use them.
#pragma once

#include <array>

#include "Faroven.h"

namespace shell {

constexpr int kBookmarkLabelUnits = 100;
constexpr int kBookmarkNoteUnits = 1024;
constexpr int kBookmarkListTitleUnits = 100;

struct BookmarkTexts {
    std::array<char16_t, kBookmarkLabelUnits> label{};  // also a new labelled bookmark's label
    std::array<char16_t, kBookmarkNoteUnits> note{};
    std::array<char16_t, kBookmarkListTitleUnits> listTitle{};
    FvBookmarkList* lastBookmarkList = nullptr;  // null at start
};

BookmarkTexts& bookmarkTexts();

}  // namespace shell
