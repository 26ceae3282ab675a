/*
 * Hands work to the thread through two flags under one lock, so pokes made before a run starts
 * collapse into one.
 */
#include "core/prefs/BackgroundWriter.h"

namespace ondrel {

BackgroundWriter::BackgroundWriter(std::function<void()> job)
    : job_(std::move(job))
    , thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard guard(lock_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWriter::poke() {
    {
        const std::lock_guard guard(lock_);
        poked_ = true;
    }
    wake_.notify_one();
}

void BackgroundWriter::run() {
    for (;;) {
        bool last = false;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [&] { return quitting_ || poked_; });
            // Without a poke, only quitting can have ended the wait.
            if (!poked_) return;
            // Cleared before the job runs, so a poke made during it is kept for another run.
            poked_ = false;
            last = quitting_;
        }
        job_();
        if (last) return;
    }
}

} // namespace ondrel
