// The WAV editor's edits: records of cuts and copies in the order made, and the segment list
// (file ranges in play order) rebuilt from them. Nothing here touches audio or files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace shell {

constexpr int kWavMaxEditRecords = 1499;
constexpr int kWavMaxSegments = 1500;  // the closing pair included

// A cut: position 0, the edited range [sourceStart, sourceEnd) at the time of the cut. A copy:
// position = the insertion point in the edited sequence (at least the audio start), the file
// range [sourceStart, sourceEnd).
struct WavEditRecord {
    uint32_t position = 0;
    uint32_t sourceStart = 0;
    uint32_t sourceEnd = 0;
    uint32_t length = 0;
    bool isCut() const { return position == 0; }
};

struct WavSegment {
    uint32_t offset = 0;  // in the file; 0 closes the list
    uint32_t length = 0;
};

// The edited sequence is the concatenation of the pairs' file ranges; its positions start at
// `base`, where the audio starts in the file (44 for a plain header).
struct WavSegmentList {
    uint32_t base = 44;
    std::array<WavSegment, kWavMaxSegments> pairs{};
};

// Pairs before the closing one.
int wavSegmentCount(const WavSegmentList& list);
// Opens a zero pair after `index`, moving the later pairs and the closing one up; nothing when
// the list is full (false).
bool insertWavSegmentSlot(WavSegmentList& list, int index);
// Moves the pairs after `index` down over it, the closing pair included.
void removeWavSegment(WavSegmentList& list, int index);
// The file offset of an edited position and the pair holding it: a position at or before the
// base maps to the first pair's offset, one on a boundary to the end of the pair before it, one
// past the end to 0. An empty list maps a position to itself (pair 0).
uint32_t mapEditedToFilePosition(const WavSegmentList& list, uint32_t position, int& pair);
// Rebuilds the list from the first `count` records, applied in the order made, over the audio
// [list.base, audioEnd): the edited end (base + edited bytes), or 0 when the edits need more
// pairs than the list holds (the list is then the edits before the one that did not fit).
uint32_t buildWavSegmentList(WavSegmentList& list, const WavEditRecord* records, int count,
                             uint32_t audioEnd);

// The copy records that insert the edited range [start, end) at `insertAt`: one per pair the
// range spans, laid one after the other. Empty when the range is empty or lies past the edited
// end.
std::vector<WavEditRecord> wavCopyRecords(const WavSegmentList& list, uint32_t start, uint32_t end,
                                          uint32_t insertAt);

}  // namespace shell
