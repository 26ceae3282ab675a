#pragma once

#include "core/base/MainQueue.h"

#include <functional>
#include <mutex>

namespace ondrel {

// Hands work to a main queue until closed, then drops it: threads that may outlive their owner
// post through a shared link the owner closes, never through the queue itself.
class MainQueueLink final : public MainQueue {
public:
    explicit MainQueueLink(MainQueue& main)
        : main_(&main) {}

    void post(std::function<void()> work) override {
        std::lock_guard guard(lock_);
        if (main_) main_->post(std::move(work));
    }
    void close() {
        std::lock_guard guard(lock_);
        main_ = nullptr;
    }

private:
    std::mutex lock_;
    MainQueue* main_;
};

} // namespace ondrel
