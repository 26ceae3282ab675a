#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace ondrel {

// Timers and application notifications as the model needs them: the application serves them
// from its event loop, tests fire them by hand.
class EventSource {
public:
    // Stops what it stands for when destroyed.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    virtual ~EventSource() = default;
    // Runs work every intervalMs on the main thread.
    virtual std::unique_ptr<Handle> repeat(int64_t intervalMs, std::function<void()> work) = 0;
    // Runs work on the main thread each time the program becomes the active application.
    virtual std::unique_ptr<Handle> onBecameActive(std::function<void()> work) = 0;
};

} // namespace ondrel
