#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel {

// A fixed set of worker threads for long work (downloads, imports, measurements).
// The destructor lets queued work finish, then joins.
class WorkerPool {
public:
    explicit WorkerPool(size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> work);
    // As submit, only when no thread holds the queue at this moment: a caller that must never
    // wait for a worker (one of low priority may be held off the processor while it holds the
    // queue) tries again later. Answers whether the work was queued; `work` is left as it was
    // when not.
    bool trySubmit(std::function<void()>& work);
    // Blocks until every submitted work item has finished.
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// One worker thread: work items run one after another in submission order.
class SerialQueue {
public:
    SerialQueue()
        : pool_(1) {}
    void submit(std::function<void()> work) { pool_.submit(std::move(work)); }
    void waitIdle() { pool_.waitIdle(); }

private:
    WorkerPool pool_;
};

} // namespace ondrel
