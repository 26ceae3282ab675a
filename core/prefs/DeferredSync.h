#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel {

// Makes written files durable on a thread of its own: a file's fsync and its folder's wait for
// the disk (milliseconds, seconds on a busy one), which the thread that wrote must not. A burst
// of files that replace one another is synced once, at its last. The files are closed here.
class DeferredSync {
public:
    DeferredSync();
    // Syncs what is still waiting, then ends the thread.
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;

    // Takes the open file `fd`, already renamed into `folder`, to sync and close.
    void post(int fd, std::filesystem::path folder);

private:
    struct Written {
        int fd = -1;
        std::filesystem::path folder;
    };

    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Written> waiting_;
    bool quitting_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace ondrel
