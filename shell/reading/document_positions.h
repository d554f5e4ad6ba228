// The document reader's position arithmetic: positions run from 1 (the first character) to the
// size, pages are 2000 characters and percentages whole numbers, all in 64 bits so that an 8-bit
// document of up to 4 GB never overflows.
#pragma once

#include <cstdint>

namespace shell {

constexpr int64_t kDocumentPageChars = 2000;

// The page holding the position, from 1.
constexpr int64_t pageOfPosition(int64_t position) {
    return position < 1 ? 1 : (position - 1) / kDocumentPageChars + 1;
}
// Pages as the go-to-page prompt counts them: size / 2000 + 1.
constexpr int64_t pageCount(int64_t size) {
    return size / kDocumentPageChars + 1;
}
// The first position of a page (from 1).
constexpr int64_t positionOfPage(int64_t page) {
    return (page - 1) * kDocumentPageChars + 1;
}
constexpr int64_t percentOfPosition(int64_t position, int64_t size) {
    return size <= 0 ? 0 : position * 100 / size;
}
// The position of a percentage 0..99: percent × size / 100, one on when that is below the size.
constexpr int64_t positionOfPercent(int64_t percent, int64_t size) {
    const int64_t position = percent * size / 100;
    return position < size ? position + 1 : size;
}

}  // namespace shell
