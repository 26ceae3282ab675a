#pragma once

#include <functional>
#include <memory>

namespace ondrel {

// Application notifications as the model needs them: the application serves them from its
// event loop, tests fire them by hand.
class EventSource {
public:
    // Stops what it stands for when destroyed.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    virtual ~EventSource() = default;
    // Runs work on the main thread each time the program becomes the active application.
    virtual std::unique_ptr<Handle> onBecameActive(std::function<void()> work) = 0;
};

} // namespace ondrel
