#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel {

// Runs each work item on a thread of its own and keeps the threads joinable: the destructor
// waits for every one, so no work outlives its owner. Work must end promptly once what it
// waits for is cancelled, and must not destroy its own spawner.
class ThreadSpawner {
public:
    // niceness > 0 lowers the priority of the spawned threads (measurements, not playback).
    explicit ThreadSpawner(int niceness = 0);
    ~ThreadSpawner();
    ThreadSpawner(const ThreadSpawner&) = delete;
    ThreadSpawner& operator=(const ThreadSpawner&) = delete;

    void spawn(std::function<void()> work);
    // Threads whose work has not finished yet.
    size_t running();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Joins the finished threads; called with the lock held.
    void reap();

    const int niceness_;
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

} // namespace ondrel
