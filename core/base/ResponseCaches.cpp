/*
 * Keeps one process-wide table of callbacks behind a mutex: a registration adds its callback when
 * built and erases it when destroyed, and clearAll runs those present.
 */
#include "core/base/ResponseCaches.h"

#include <map>
#include <mutex>

namespace ondrel::ResponseCaches {
namespace {

struct Registry {
    std::mutex mutex;
    uint64_t next = 0;
    std::map<uint64_t, std::function<void()>> clears;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

Registration::Registration(std::function<void()> clear) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    id_ = ++r.next;
    r.clears.emplace(id_, std::move(clear));
}

Registration::~Registration() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.clears.erase(id_);
}

void clearAll() {
    Registry& r = registry();
    // Under the lock, so a cache cannot go away while it is emptied.
    const std::lock_guard lock(r.mutex);
    // The mutex is held and not recursive, so a callback must not create or destroy a
    // Registration: that would deadlock.
    for (const auto& [id, clear] : r.clears)
        clear();
}

} // namespace ondrel::ResponseCaches
