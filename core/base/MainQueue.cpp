/*
 * Collects posted work under a mutex and runs it, in posting order, on the thread that calls pump.
 */
#include "core/base/MainQueue.h"

#include <iterator>

namespace ondrel {

void ManualMainQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t ManualMainQueue::pump() {
    size_t ran = 0;
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return ran;
            // Taken out whole so the lock is free while the work runs; work that posts would
            // otherwise deadlock.
            batch.swap(queue_);
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            try {
                batch[i]();
            } catch (...) {
                // Keep the work not yet run, ahead of anything posted meanwhile, so order holds.
                std::lock_guard lock(mutex_);
                // The item that threw is dropped: if the second of three throws, only the third
                // goes back.
                queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + i + 1),
                              std::make_move_iterator(batch.end()));
                throw;
            }
            ++ran;
        }
    }
}

size_t ManualMainQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace ondrel
