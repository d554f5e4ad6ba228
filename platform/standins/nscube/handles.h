// Live handles of the engine: every call looks its handle up here first, so a null, foreign or
// released handle gives -2 instead of a crash, and an object stays alive while a call uses it.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace nscube {

template <typename T>
class HandleTable {
public:
    void add(const void* handle, std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_objects[handle] = std::move(object);
    }
    // Null for a handle that is not live.
    std::shared_ptr<T> find(const void* handle) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_objects.find(handle);
        return it == m_objects.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> remove(const void* handle) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_objects.find(handle);
        if (it == m_objects.end())
            return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        m_objects.erase(it);
        return object;
    }

private:
    mutable std::mutex m_mutex;
    std::map<const void*, std::shared_ptr<T>> m_objects;  // handle -> object
};

}  // namespace nscube
