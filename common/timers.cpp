// Millisecond stopwatches on the device tick, by id, in one list per process behind one lock.
// Ids count up from 1 for the life of the library and are never given twice.

#include <mutex>
#include <new>
#include <vector>

#include "Ulmet.h"
#include "common/ulmet_internal.h"
#include "platform/base/clock.h"

namespace ulmet {
namespace {

struct TimerItem {
    int32_t id;
    bool started;  // a start tick may itself be 0 after a wrap, so it is not its own flag
    bool stopped;
    uint32_t startTick;
    uint32_t stopTick;
};

struct Timers {
    std::mutex mutex;              // every list operation
    std::vector<TimerItem> items;  // creation order; lookups take the first match
    int32_t lastId = 0;            // never reset, not even by ul_initReporting
};

// From load to unload (freeTimers): the unload hook runs after the static destructors.
Timers* g_timers = new Timers;

Timers& timers() {
    return *g_timers;
}

TimerItem* find(Timers& t, int32_t id) {
    for (TimerItem& item : t.items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

}  // namespace

void freeTimers() {
    delete g_timers;
    g_timers = nullptr;
}

void resetTimers() {
    Timers& t = timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<TimerItem>().swap(t.items);
}

}  // namespace ulmet

using ulmet::TimerItem;

extern "C" {

ULMET_API int ul_createTimer(int32_t* id) {
    if (!id)
        return 0;
    ulmet::Timers& t = ulmet::timers();
    std::unique_lock<std::mutex> lock(t.mutex);
    *id = ++t.lastId;
    try {
        t.items.push_back(TimerItem{*id, false, false, 0, 0});
    } catch (const std::bad_alloc&) {
        lock.unlock();  // the assertion logs and plays a sound: not under the list's lock
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pNewTimerItem");
        return 0;
    }
    return 1;
}

ULMET_API void ul_deleteTimer(int32_t id) {
    ulmet::Timers& t = ulmet::timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto item = t.items.begin(); item != t.items.end(); ++item) {
        if (item->id == id) {
            t.items.erase(item);
            return;
        }
    }
}

ULMET_API void ul_startTimer(int32_t id) {
    ulmet::Timers& t = ulmet::timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (TimerItem* item = ulmet::find(t, id)) {
        // A restart forgets the old stop, or the next read would be old stop - new start.
        *item = TimerItem{id, true, false, platform::tickCount(), 0};
    }
}

ULMET_API void ul_stopTimer(int32_t id) {
    ulmet::Timers& t = ulmet::timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (TimerItem* item = ulmet::find(t, id)) {
        item->stopped = true;
        item->stopTick = platform::tickCount();
    }
}

ULMET_API void ul_resetTimer(int32_t id) {
    ulmet::Timers& t = ulmet::timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (TimerItem* item = ulmet::find(t, id))
        *item = TimerItem{id, false, false, 0, 0};
}

ULMET_API uint32_t ul_getTimerValuedw(int32_t id) {
    ulmet::Timers& t = ulmet::timers();
    std::lock_guard<std::mutex> lock(t.mutex);
    TimerItem* item = ulmet::find(t, id);
    if (!item || !item->started)
        return 0;
    if (!item->stopped) {
        item->stopped = true;  // the first read of a running timer stops it
        item->stopTick = platform::tickCount();
    }
    return item->stopTick - item->startTick;  // unsigned: right across a tick wrap
}

ULMET_API float ul_getTimerValuef(int32_t id) {
    return static_cast<float>(ul_getTimerValuedw(id));
}

}  // extern "C"
