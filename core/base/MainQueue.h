#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace ondrel {

// Hands work to the main thread. The application posts to its event loop; tests use
// ManualMainQueue and pump it by hand.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    // Safe from any thread; the work runs later on the main thread, in posting order.
    virtual void post(std::function<void()> work) = 0;
};

class ManualMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override;
    // Runs what is queued, including work posted while pumping; answers how many ran.
    size_t pump();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

} // namespace ondrel
