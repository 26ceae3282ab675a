/*
 * Starts one thread per work item and pairs it with a shared flag that the thread sets once its
 * work returns. spawn and running join the flagged threads under the lock, so finished ones do not
 * pile up; the destructor joins the rest.
 */
#include "core/base/ThreadSpawner.h"

#include <sys/resource.h>
#include <unistd.h>

namespace ondrel {

ThreadSpawner::ThreadSpawner(int niceness)
    : niceness_(niceness) {}

ThreadSpawner::~ThreadSpawner() {
    std::vector<Worker> workers;
    {
        std::lock_guard guard(mutex_);
        // Taken out first so that the joins run without the lock, which unfinished work may need
        // to call running().
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

void ThreadSpawner::spawn(std::function<void()> work) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard guard(mutex_);
    reap();
    workers_.push_back({std::thread([work = std::move(work), finished, niceness = niceness_] {
                            // On Linux a thread's niceness is its own; failure only keeps the default.
                            if (niceness > 0)
                                ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness);
                            work();
                            finished->store(true);
                        }),
                        finished});
}

size_t ThreadSpawner::running() {
    std::lock_guard guard(mutex_);
    reap();
    return workers_.size();
}

void ThreadSpawner::reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished->load()) {
            // The flag is set after the work, so this waits only for the thread's exit.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace ondrel
