#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ondrel {

// Runs one job on a thread of its own after each poke, so the thread that pokes never waits for
// it. Pokes that arrive while the job runs make one more run, not one each: the job writes the
// latest state, whatever came before it.
class BackgroundWriter {
public:
    explicit BackgroundWriter(std::function<void()> job);
    // Runs the job once more if a poke is still waiting, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void poke();

private:
    void run();

    const std::function<void()> job_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool poked_ = false;
    bool quitting_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace ondrel
