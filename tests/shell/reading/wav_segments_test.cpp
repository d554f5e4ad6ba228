// The WAV editor's records and segment list: cuts and copies applied in the order made, the
// boundary mapping, and the copy records a selection over seams gives.

#include "shell/reading/wav_segments.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using shell::WavEditRecord;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRate = 32000;           // 16-bit mono at 16000 Hz
constexpr uint32_t kEnd = 44 + 10 * kRate;  // ten seconds

uint32_t at(double seconds) {
    return 44 + static_cast<uint32_t>(seconds * kRate);
}

Pairs pairsOf(const shell::WavSegmentList& list) {
    Pairs pairs;
    for (int i = 0; i < shell::wavSegmentCount(list); ++i)
        pairs.emplace_back(list.pairs[i].offset, list.pairs[i].length);
    return pairs;
}

WavEditRecord cut(uint32_t start, uint32_t end) {
    return {0, start, end, end - start};
}

struct Built {
    uint32_t end;
    Pairs pairs;
};

Built build(const std::vector<WavEditRecord>& records) {
    shell::WavSegmentList list;
    const uint32_t end =
        shell::buildWavSegmentList(list, records.data(), static_cast<int>(records.size()), kEnd);
    return {end, pairsOf(list)};
}

TEST(WavSegments, EditsInOrder) {
    const WavEditRecord copy1to2at5{at(5), at(1), at(2), kRate};
    struct Row {
        const char* what;
        std::vector<WavEditRecord> records;
        uint32_t end;
        Pairs pairs;
    };
    const std::vector<Row> rows = {
        {"none", {}, kEnd, {{44, 10 * kRate}}},
        {"cut 2-4 s", {cut(at(2), at(4))}, at(8), {{44, 64000}, {128044, 192000}}},
        {"cut from the start", {cut(44, at(1))}, at(9), {{at(1), 9 * kRate}}},
        {"cut to the end", {cut(at(9), kEnd)}, at(9), {{44, 9 * kRate}}},
        {"cut starting past the end", {cut(kEnd, kEnd + 100)}, kEnd, {{44, 10 * kRate}}},
        {"copy 1-2 s to 5 s",
         {copy1to2at5},
         at(11),
         {{44, 5 * kRate}, {at(1), kRate}, {at(5), 5 * kRate}}},
        {"copy to the very end",
         {{kEnd, at(1), at(2), kRate}},
         at(11),
         {{44, 10 * kRate}, {at(1), kRate}}},
        {"copy to the start",
         {{44, at(1), at(2), kRate}},
         at(11),
         {{at(1), kRate}, {44, 10 * kRate}}},
        {"copy past the end adds nothing",
         {{kEnd + 4, at(1), at(2), kRate}},
         kEnd,
         {{44, 10 * kRate}}},
        // The cut's positions belong to the sequence after the copy: the copied second goes.
        {"copy, then cut exactly the copy",
         {copy1to2at5, cut(at(5), at(6))},
         kEnd,
         {{44, 5 * kRate}, {at(5), 5 * kRate}}},
        // The copy's insertion point belongs to the sequence after the cut.
        {"cut 2-4 s, then copy to 6 s",
         {cut(at(2), at(4)), {at(6), at(0), at(1), kRate}},
         at(9),
         {{44, 2 * kRate}, {at(4), 4 * kRate}, {44, kRate}, {at(8), 2 * kRate}}},
        {"cut over a seam",
         {copy1to2at5, cut(at(4.5), at(5.5))},
         at(10),
         {{44, 144000}, {at(1.5), 16000}, {at(5), 5 * kRate}}},
    };
    for (const Row& row : rows) {
        const Built built = build(row.records);
        EXPECT_EQ(built.end, row.end) << row.what;
        EXPECT_EQ(built.pairs, row.pairs) << row.what;
    }
}

TEST(WavSegments, MappingAndSlots) {
    shell::WavSegmentList list;
    int pair = -1;
    EXPECT_EQ(shell::mapEditedToFilePosition(list, 500, pair), 500u);  // empty list
    EXPECT_EQ(pair, 0);
    const std::vector<WavEditRecord> records = {cut(at(2), at(4))};
    ASSERT_EQ(shell::buildWavSegmentList(list, records.data(), 1, kEnd), at(8));
    struct Row {
        uint32_t position;
        uint32_t offset;
        int pair;
    };
    for (const Row& row : std::vector<Row>{{0, 44, 0},
                                           {44, 44, 0},
                                           {at(1), at(1), 0},
                                           {at(2), at(2), 0},  // a boundary: the pair before
                                           {at(2) + 2, at(4) + 2, 1},
                                           {at(8), kEnd, 1},
                                           {at(8) + 2, 0, 0}}) {  // past the end
        pair = -1;
        EXPECT_EQ(shell::mapEditedToFilePosition(list, row.position, pair), row.offset)
            << row.position;
        if (row.offset != 0) {
            EXPECT_EQ(pair, row.pair) << row.position;
        }
    }

    ASSERT_TRUE(shell::insertWavSegmentSlot(list, 0));
    list.pairs[1] = {7, 3};
    EXPECT_EQ(pairsOf(list), (Pairs{{44, 64000}, {7, 3}, {128044, 192000}}));
    shell::removeWavSegment(list, 1);
    EXPECT_EQ(pairsOf(list), (Pairs{{44, 64000}, {128044, 192000}}));
    EXPECT_EQ(list.pairs[2].offset, 0u);  // the closing pair moved down with them
    // A full list takes no more.
    for (int i = 2; i < shell::kWavMaxSegments - 1; ++i)
        list.pairs[i] = {100, 2};
    EXPECT_EQ(shell::wavSegmentCount(list), shell::kWavMaxSegments - 1);
    EXPECT_FALSE(shell::insertWavSegmentSlot(list, 0));
    EXPECT_EQ(list.pairs[1].offset, 128044u);
}

TEST(WavSegments, CopyRecordsFollowTheSeams) {
    shell::WavSegmentList list;
    const std::vector<WavEditRecord> cut2to4 = {cut(at(2), at(4))};
    ASSERT_EQ(shell::buildWavSegmentList(list, cut2to4.data(), 1, kEnd), at(8));
    // 1-3 s of the edited sequence spans the seam at 2 s: two records, one after the other.
    const std::vector<WavEditRecord> copy = shell::wavCopyRecords(list, at(1), at(3), at(6));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].position, at(6));
    EXPECT_EQ(copy[0].sourceStart, at(1));
    EXPECT_EQ(copy[0].sourceEnd, at(2));
    EXPECT_EQ(copy[1].position, at(7));
    EXPECT_EQ(copy[1].sourceStart, at(4));
    EXPECT_EQ(copy[1].length, kRate);
    std::vector<WavEditRecord> all = cut2to4;
    all.insert(all.end(), copy.begin(), copy.end());
    const Built built = build(all);
    EXPECT_EQ(built.end, at(10));
    EXPECT_EQ(built.pairs, (Pairs{{44, 2 * kRate},
                                  {at(4), 4 * kRate},
                                  {at(1), kRate},
                                  {at(4), kRate},
                                  {at(8), 2 * kRate}}));
    // A selection reaching past the edited end, or empty, gives no record.
    EXPECT_TRUE(shell::wavCopyRecords(list, at(7), at(9), 44).empty());
    EXPECT_TRUE(shell::wavCopyRecords(list, at(3), at(3), 44).empty());
}

TEST(WavSegments, EditsBeyondTheListAreRefused) {
    // Every copy of two bytes into the middle of the last pair opens two pairs.
    std::vector<WavEditRecord> records;
    for (uint32_t i = 0; i < 800; ++i)
        records.push_back({kEnd - 2 - 4 * i, 44, 46, 2});
    shell::WavSegmentList list;
    EXPECT_EQ(shell::buildWavSegmentList(list, records.data(), 749, kEnd), kEnd + 749 * 2);
    EXPECT_EQ(shell::buildWavSegmentList(list, records.data(), 750, kEnd), 0u);
}

// Random cuts and copies against a model holding the file offset of every edited byte: the
// list built from each prefix of the records plays exactly the model's bytes.
TEST(WavSegments, AnyEditsPlayWhatAByteModelPlays) {
    constexpr uint32_t kBase = 44;
    constexpr uint32_t kAudio = 300;
    std::vector<uint32_t> model;
    for (uint32_t i = 0; i < kAudio; ++i)
        model.push_back(kBase + i);
    std::vector<WavEditRecord> records;
    uint32_t seed = 12345;
    const auto random = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int n = 0; n < 400; ++n) {
        const auto size = static_cast<uint32_t>(model.size());
        // Positions from a little before the audio to a little past the edited end.
        const uint32_t position = kBase - 4 + random(size + 12);
        const uint32_t length = random(40);
        if (random(2) == 0) {
            records.push_back({0, position, position + length, length});
            if (length > 0 && position >= kBase && position - kBase < size) {
                const auto from = model.begin() + (position - kBase);
                model.erase(from, from + std::min<uint32_t>(length, size - (position - kBase)));
            }
        } else {
            const uint32_t source = kBase + random(kAudio - length);
            records.push_back({position, source, source + length, length});
            if (position >= kBase && position - kBase <= size)
                for (uint32_t i = 0; i < length; ++i)
                    model.insert(model.begin() + (position - kBase) + i, source + i);
        }
        shell::WavSegmentList list;
        const uint32_t end = shell::buildWavSegmentList(
            list, records.data(), static_cast<int>(records.size()), kBase + kAudio);
        std::vector<uint32_t> played;
        for (const auto& [offset, length] : pairsOf(list)) {
            EXPECT_GT(length, 0u) << "an empty pair kept, record " << n;
            for (uint32_t i = 0; i < length; ++i)
                played.push_back(offset + i);
        }
        ASSERT_EQ(played, model) << "after record " << n;
        ASSERT_EQ(end, kBase + model.size()) << "after record " << n;
    }
}

}  // namespace
