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

// The edited sequence while the records are applied: its pairs are the in-order nodes of a
// treap whose nodes know their subtree's bytes and pairs, so finding a position, splitting a
// pair there, cutting a range and inserting a pair take time in the tree's depth, not in the
// number of pairs. Nodes live in one pool; a cut range is left behind in it.
class PairTree {
public:
    explicit PairTree(std::size_t nodes) { m_nodes.reserve(nodes); }

    int pairs() const { return m_root < 0 ? 0 : m_nodes[m_root].pairs; }
    uint32_t bytes() const { return bytesOf(m_root); }

    // Whether an offset into the edited audio falls strictly inside a pair.
    bool splitsPair(uint32_t at) const {
        for (int t = m_root; t >= 0;) {
            const Node& n = m_nodes[t];
            const uint32_t before = bytesOf(n.left);
            if (at < before) {
                t = n.left;
            } else if (at == before) {
                return false;
            } else if (at < before + n.pair.length) {
                return true;
            } else {
                at -= before + n.pair.length;
                t = n.right;
            }
        }
        return false;
    }

    // Removes [from, from + length), clipped to the end.
    void cut(uint32_t from, uint32_t length) {
        int head = -1, rest = -1, gone = -1, tail = -1;
        split(m_root, from, head, rest);
        split(rest, length, gone, tail);
        m_root = merge(head, tail);
    }

    // Splits the sequence at `at` and puts the pair there (an empty one is not put).
    void insert(uint32_t at, WavSegment pair) {
        int head = -1, tail = -1;
        split(m_root, at, head, tail);
        m_root = merge(merge(head, pair.length != 0 ? make(pair, nextPriority()) : -1), tail);
    }

    // The pairs in order, then the closing one.
    void writeTo(WavSegmentList& list) const {
        list.pairs.fill({});
        int i = 0;
        std::vector<int> path;
        for (int t = m_root; t >= 0 || !path.empty();) {
            for (; t >= 0; t = m_nodes[t].left)
                path.push_back(t);
            t = path.back();
            path.pop_back();
            list.pairs[i++] = m_nodes[t].pair;
            t = m_nodes[t].right;
        }
    }

private:
    struct Node {
        WavSegment pair;
        uint32_t priority = 0;
        uint32_t bytes = 0;  // of the subtree
        int pairs = 0;       // ...
        int left = -1;
        int right = -1;
    };

    uint32_t bytesOf(int t) const { return t < 0 ? 0 : m_nodes[t].bytes; }
    int pairsOf(int t) const { return t < 0 ? 0 : m_nodes[t].pairs; }

    void update(int t) {
        Node& n = m_nodes[t];
        n.bytes = bytesOf(n.left) + n.pair.length + bytesOf(n.right);
        n.pairs = pairsOf(n.left) + 1 + pairsOf(n.right);
    }

    uint32_t nextPriority() {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }

    int make(WavSegment pair, uint32_t priority) {
        Node n;
        n.pair = pair;
        n.priority = priority;
        m_nodes.push_back(n);
        update(static_cast<int>(m_nodes.size() - 1));
        return static_cast<int>(m_nodes.size() - 1);
    }

    // The first `at` bytes of subtree t into `left`, the rest into `right`; a pair holding the
    // split point is split in two, its tail taking the pair's place in the heap.
    void split(int t, uint32_t at, int& left, int& right) {
        if (t < 0) {
            left = right = -1;
            return;
        }
        const uint32_t before = bytesOf(m_nodes[t].left);
        const uint32_t own = m_nodes[t].pair.length;
        if (at <= before) {
            int inner = -1;
            split(m_nodes[t].left, at, left, inner);
            m_nodes[t].left = inner;
            update(t);
            right = t;
        } else if (at >= before + own) {
            int inner = -1;
            split(m_nodes[t].right, at - before - own, inner, right);
            m_nodes[t].right = inner;
            update(t);
            left = t;
        } else {
            const uint32_t head = at - before;
            const int tail = make({m_nodes[t].pair.offset + head, own - head}, m_nodes[t].priority);
            m_nodes[tail].right = m_nodes[t].right;
            m_nodes[t].right = -1;
            m_nodes[t].pair.length = head;
            update(tail);
            update(t);
            left = t;
            right = tail;
        }
    }

    int merge(int a, int b) {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (m_nodes[a].priority >= m_nodes[b].priority) {
            const int right = merge(m_nodes[a].right, b);
            m_nodes[a].right = right;
            update(a);
            return a;
        }
        const int left = merge(a, m_nodes[b].left);
        m_nodes[b].left = left;
        update(b);
        return b;
    }

    std::vector<Node> m_nodes;
    int m_root = -1;
    uint32_t m_seed = 2463534242u;
};

// A copy at an edited position past the end, or before the audio, adds nothing. It opens one
// pair on a boundary and two inside a pair: false, nothing changed, when they do not fit.
bool applyCopy(PairTree& tree, uint32_t base, const WavEditRecord& copy) {
    if (copy.position < base || copy.position - base > tree.bytes())
        return true;
    const uint32_t at = copy.position - base;
    const int opened = tree.splitsPair(at) ? 2 : 1;
    if (tree.pairs() + opened >= kWavMaxSegments)
        return false;
    tree.insert(at, {copy.sourceStart, copy.length});
    return true;
}

// A cut starting at or past the end (or before the audio) cuts nothing; starting inside a pair
// it opens one.
bool applyCut(PairTree& tree, uint32_t base, const WavEditRecord& cut) {
    if (cut.length == 0 || cut.sourceStart < base || cut.sourceStart - base >= tree.bytes())
        return true;
    const uint32_t from = cut.sourceStart - base;
    if (tree.splitsPair(from) && tree.pairs() + 1 >= kWavMaxSegments)
        return false;
    tree.cut(from, cut.length);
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
    // A record splits at most two pairs or adds one and splits one.
    PairTree tree(2 + 2 * static_cast<std::size_t>(std::max(count, 0)));
    if (audioEnd > list.base)
        tree.insert(0, {list.base, audioEnd - list.base});
    bool fitted = true;
    for (int r = 0; r < count && fitted; ++r)
        fitted = records[r].isCut() ? applyCut(tree, list.base, records[r])
                                    : applyCopy(tree, list.base, records[r]);
    tree.writeTo(list);
    return fitted ? list.base + tree.bytes() : 0;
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
