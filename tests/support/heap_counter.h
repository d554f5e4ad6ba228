// The heap a benchmark's code takes: a binary linked with heap_counter counts every operator new
// and delete of its own. Only benchmarks link it; tests keep the allocator they are built with.
#pragma once

namespace test {

// Bytes in use now.
long long heapInUse();
// Starts a peak measurement from what is in use now; heapPeakSince gives the most taken on top
// of it since.
void startHeapPeak();
long long heapPeakSince();

}  // namespace test
