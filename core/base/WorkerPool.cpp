/*
 * Runs work on a fixed number of threads that share one queue under one mutex. submit and
 * trySubmit append an item and wake a worker; run takes items from the front and executes them
 * with the lock released. A count of items taken but unfinished lets waitIdle tell an empty queue
 * from finished work.
 */
#include "core/base/WorkerPool.h"

#include <algorithm>

namespace ondrel {

WorkerPool::WorkerPool(size_t threads) {
    // With 0 threads queued work would never run, so 0 becomes 1.
    threads = std::max<size_t>(threads, 1);
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::submit(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

bool WorkerPool::trySubmit(std::function<void()>& work) {
    {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void WorkerPool::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, and everything queued has run
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so waitIdle cannot see an empty queue while this
        // item is uncounted.
        ++busy_;
        lock.unlock();
        try {
            work();
        } catch (...) {
            // Work reports its own failures; a stray exception must not end the process.
        }
        work = nullptr; // release captures before counting the item as finished
        lock.lock();
        --busy_;
        if (busy_ == 0 && queue_.empty()) idle_.notify_all();
    }
}

} // namespace ondrel
