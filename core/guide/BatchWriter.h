#pragma once

#include "core/records/EpgEvent.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrel {

// Runs the database writes of an import on a thread of their own, so reading the document
// and writing its batches overlap. Batches are written one at a time in the order given;
// at most `depth` wait, which bounds the memory to a few batches.
class BatchWriter {
public:
    using Write = std::function<void(std::vector<EpgEvent>&&)>;

    BatchWriter(Write write, size_t depth = 2);
    ~BatchWriter(); // finishes the queued batches
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Waits while the queue is full.
    void push(std::vector<EpgEvent>&& batch);
    // Returns once every pushed batch was written.
    void finish();

private:
    void run();

    Write write_;
    size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<EpgEvent>> queue_;
    bool closed_ = false;
    std::thread thread_;
};

} // namespace ondrel
