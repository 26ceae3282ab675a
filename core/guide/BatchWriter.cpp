/*
 * Hands batches from the calling thread to one writer thread through a bounded queue guarded by
 * mutex_. One condition variable serves both the producer waiting for room and the writer waiting
 * for work, hence notify_all. No push may follow finish, as the writer has ended by then.
 */
#include "core/guide/BatchWriter.h"

namespace ondrel {

BatchWriter::BatchWriter(Write write, size_t depth)
    : write_(std::move(write))
    , depth_(depth == 0 ? 1 : depth)
    , thread_([this] { run(); }) {}

BatchWriter::~BatchWriter() {
    finish();
}

void BatchWriter::push(std::vector<EpgEvent>&& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < depth_; });
    queue_.push_back(std::move(batch));
    changed_.notify_all();
}

void BatchWriter::finish() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    // The destructor calls finish again after an explicit one; the thread is then no longer
    // joinable.
    if (thread_.joinable()) thread_.join();
}

void BatchWriter::run() {
    for (;;) {
        std::vector<EpgEvent> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
            // Being closed is not enough to end: what is still queued gets written first.
            if (queue_.empty()) return;
            batch = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        try {
            write_(std::move(batch));
        } catch (...) {
            // The write function keeps its own error state and reports it; nothing may escape
            // the thread.
        }
    }
}

} // namespace ondrel
