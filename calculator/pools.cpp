// Slot-by-slot pools of nodes and variables. Nothing is freed one by one; a rewind makes every
// slot free again and the allocated pools are used anew.

#include "calculator/pools.h"

#include <memory>
#include <new>
#include <vector>

#include "calculator/growing_array.h"
#include "calculator/reporting.h"

namespace zeffan {

namespace {

constexpr std::size_t kRecordsPerPool = 100;
constexpr std::size_t kMaxPools = 100;

template <typename Record>
class Pool {
public:
    Pool(const char* exhausted, const char* label) : m_exhausted(exhausted), m_label(label) {}

    Record* take() {
        std::size_t pool = m_pool;
        std::size_t slot = m_slot;
        if (slot == kRecordsPerPool) {
            ++pool;
            slot = 0;
        }
        if (pool >= kMaxPools) {
            reportError(__FILE__, __LINE__, m_exhausted);
            return nullptr;
        }
        if (pool == m_pools.size()) {
            std::unique_ptr<Record[]> records(new (std::nothrow) Record[kRecordsPerPool]);
            if (!zeffan::allocated(records.get(), m_label))
                return nullptr;
            m_pools.push_back(std::move(records));
        }
        m_pool = pool;
        m_slot = slot + 1;
        Record* record = &m_pools[pool][slot];
        *record = Record{};
        return record;
    }

    void rewind() {
        m_pool = 0;
        m_slot = 0;
    }

    std::size_t allocated() const { return m_pools.size(); }

private:
    std::vector<std::unique_ptr<Record[]>> m_pools;  // allocated on first use, then kept
    std::size_t m_pool = 0;                          // the pool handing out records
    std::size_t m_slot = 0;                          // next free slot in it
    const char* m_exhausted;
    const char* m_label;
};

Pool<EquationNode> g_nodes("Too many pools of equation's nodes; can not allocate new pool",
                           "g_paEquationNodePools[g_uiCurPoolOfEquationNodes]");
Pool<MathVariable> g_variables("Too many pools of variables; can not allocate new pool",
                               "g_paVariablePools[g_uiCurPoolOfVariables]");

}  // namespace

EquationNode* newEquationNode() {
    return g_nodes.take();
}
MathVariable* newMathVariable() {
    return g_variables.take();
}

void rewindPools() {
    g_nodes.rewind();
    g_variables.rewind();
}

std::size_t nodePoolCount() {
    return g_nodes.allocated();
}
std::size_t variablePoolCount() {
    return g_variables.allocated();
}

}  // namespace zeffan
