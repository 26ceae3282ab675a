#pragma once

#include <cstdint>
#include <functional>

namespace ondrel {

// The process's shared caches of fetched responses (the image cache of the views), which a
// clear of the caches empties together with the cache folders. Safe from any thread.
namespace ResponseCaches {

// Keeps one cache's emptying function registered for its lifetime.
class Registration {
public:
    explicit Registration(std::function<void()> clear);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    uint64_t id_;
};

// Empties every registered cache.
void clearAll();

} // namespace ResponseCaches
} // namespace ondrel
