#include "platform/base/window_messages.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Windows {
    std::mutex mutex;  // guards received
    std::map<uint32_t, std::vector<WindowMessage>> received;
};

Windows& windows() {
    static Windows w;
    return w;
}

}  // namespace

bool postWindowMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window == 0)
        return false;
    Windows& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.received.find(window);
    if (it == w.received.end())
        return false;
    it->second.push_back(WindowMessage{window, message, wParam, lParam});
    return true;
}

namespace sim {

void registerWindow(uint32_t window) {
    Windows& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.received[window];
}

void unregisterWindow(uint32_t window) {
    Windows& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.received.erase(window);
}

std::vector<WindowMessage> windowMessages(uint32_t window) {
    Windows& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.received.find(window);
    return it == w.received.end() ? std::vector<WindowMessage>{} : it->second;
}

void clearWindowMessages(uint32_t window) {
    Windows& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.received.find(window);
    if (it != w.received.end())
        it->second.clear();
}

}  // namespace sim
}  // namespace platform
