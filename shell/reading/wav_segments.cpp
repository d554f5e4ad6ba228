// Records are applied in the order the user made them: each one's positions belong to the
// sequence of its time, so a copy after a cut lands where the user heard it.

#include "shell/reading/wav_segments.h"

#include <algorithm>

namespace shell {

namespace {

// The first pair whose end in the edited sequence lies beyond the position, and where that
// pair starts; -1 when the position is at or past the edited end.
int pairHolding(const WavSegmentList& list, uint32_t position, uint32_t& pairStart) {
    uint32_t start = list.base;
    for (int i = 0; i < kWavMaxSegments && list.pairs[i].offset != 0; ++i) {
        const uint32_t end = start + list.pairs[i].length;
        if (end > position && position >= start) {
            pairStart = start;
            return i;
        }
        start = end;
    }
    pairStart = start;
    return -1;
}

uint32_t editedEnd(const WavSegmentList& list) {
    uint32_t end = list.base;
    for (int i = 0; i < kWavMaxSegments && list.pairs[i].offset != 0; ++i)
        end += list.pairs[i].length;
    return end;
}

// removeWavSegment of every empty pair, in one pass.
void dropEmptyPairs(WavSegmentList& list) {
    int kept = 0;
    int i = 0;
    for (; i < kWavMaxSegments && list.pairs[i].offset != 0; ++i)
        if (list.pairs[i].length != 0)
            list.pairs[kept++] = list.pairs[i];
    std::fill(list.pairs.begin() + kept, list.pairs.begin() + i, WavSegment{});
}

bool applyCopy(WavSegmentList& list, const WavEditRecord& copy) {
    uint32_t pairStart = 0;
    const int at = pairHolding(list, copy.position, pairStart);
    const int count = wavSegmentCount(list);
    if (at < 0) {
        if (copy.position != pairStart)  // past the end: nothing to insert at
            return true;
        if (count + 1 >= kWavMaxSegments)
            return false;
        list.pairs[count] = {copy.sourceStart, copy.length};
        list.pairs[count + 1] = {};
        return true;
    }
    const uint32_t head = copy.position - pairStart;
    if (head == 0) {  // on a boundary: before the pair, which stays whole
        if (!insertWavSegmentSlot(list, at - 1))
            return false;
        list.pairs[at] = {copy.sourceStart, copy.length};
        return true;
    }
    if (count + 2 >= kWavMaxSegments)
        return false;
    const WavSegment whole = list.pairs[at];
    insertWavSegmentSlot(list, at);
    insertWavSegmentSlot(list, at + 1);
    list.pairs[at] = {whole.offset, head};
    list.pairs[at + 1] = {copy.sourceStart, copy.length};
    list.pairs[at + 2] = {whole.offset + head, whole.length - head};
    return true;
}

bool applyCut(WavSegmentList& list, const WavEditRecord& cut) {
    uint32_t pairStart = 0;
    int at = pairHolding(list, cut.sourceStart, pairStart);
    if (at < 0 || cut.length == 0)  // starts at or past the end: nothing to cut
        return true;
    const uint32_t head = cut.sourceStart - pairStart;
    if (head > 0) {
        if (!insertWavSegmentSlot(list, at))
            return false;
        const WavSegment whole = list.pairs[at];
        list.pairs[at] = {whole.offset, head};
        list.pairs[at + 1] = {whole.offset + head, whole.length - head};
        ++at;
    }
    uint32_t rest = cut.length;
    for (int i = at; rest > 0 && i < kWavMaxSegments && list.pairs[i].offset != 0; ++i) {
        WavSegment& pair = list.pairs[i];
        const uint32_t taken = std::min(rest, pair.length);
        pair.offset += taken;
        pair.length -= taken;
        rest -= taken;
    }
    return true;
}

}  // namespace

int wavSegmentCount(const WavSegmentList& list) {
    int n = 0;
    while (n < kWavMaxSegments && list.pairs[n].offset != 0)
        ++n;
    return n;
}

bool insertWavSegmentSlot(WavSegmentList& list, int index) {
    const int count = wavSegmentCount(list);
    if (count + 1 >= kWavMaxSegments || index < -1 || index >= count)
        return false;
    // The closing pair moves up with the others.
    std::copy_backward(list.pairs.begin() + index + 1, list.pairs.begin() + count + 1,
                       list.pairs.begin() + count + 2);
    list.pairs[index + 1] = {1, 0};  // a placeholder the caller fills; never a closing pair
    return true;
}

void removeWavSegment(WavSegmentList& list, int index) {
    const int count = wavSegmentCount(list);
    if (index < 0 || index >= count)
        return;
    std::copy(list.pairs.begin() + index + 1, list.pairs.begin() + count + 1,
              list.pairs.begin() + index);
    list.pairs[count] = {};
}

uint32_t mapEditedToFilePosition(const WavSegmentList& list, uint32_t position, int& pair) {
    pair = 0;
    if (list.pairs[0].offset == 0)
        return position;
    if (position <= list.base)
        return list.pairs[0].offset;
    uint32_t start = list.base;
    for (int i = 0; i < kWavMaxSegments && list.pairs[i].offset != 0; ++i) {
        const uint32_t end = start + list.pairs[i].length;
        if (end >= position) {
            pair = i;
            return list.pairs[i].offset + (position - start);
        }
        start = end;
    }
    return 0;
}

uint32_t buildWavSegmentList(WavSegmentList& list, const WavEditRecord* records, int count,
                             uint32_t audioEnd) {
    list.pairs.fill({});
    if (audioEnd > list.base)
        list.pairs[0] = {list.base, audioEnd - list.base};
    bool fitted = true;
    for (int r = 0; r < count && fitted; ++r) {
        fitted = records[r].isCut() ? applyCut(list, records[r]) : applyCopy(list, records[r]);
        dropEmptyPairs(list);
    }
    return fitted ? editedEnd(list) : 0;
}

std::vector<WavEditRecord> wavCopyRecords(const WavSegmentList& list, uint32_t start, uint32_t end,
                                          uint32_t insertAt) {
    std::vector<WavEditRecord> records;
    if (start >= end || end > editedEnd(list))
        return records;
    uint32_t pairStart = 0;
    int i = pairHolding(list, start, pairStart);
    uint32_t from = start - pairStart;  // into pair i
    uint32_t rest = end - start;
    while (rest > 0 && i >= 0 && i < kWavMaxSegments && list.pairs[i].offset != 0) {
        const WavSegment& pair = list.pairs[i];
        const uint32_t taken = std::min(rest, pair.length - from);
        records.push_back({insertAt, pair.offset + from, pair.offset + from + taken, taken});
        insertAt += taken;
        rest -= taken;
        from = 0;
        ++i;
    }
    return records;
}

}  // namespace shell
