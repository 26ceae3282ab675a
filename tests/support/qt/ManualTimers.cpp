/*
 * Runs timers on a clock moved by hand: repeat and once queue entries through add, and advance
 * fires those that fall due. The list and the caller's handle share each entry; destroying the
 * handle only marks it dead, and advance drops it later.
 */
#include "ManualTimers.h"

#include <algorithm>

namespace ondrel::test {

class ManualTimers::Handle final : public RepeatingTimer {
public:
    explicit Handle(std::shared_ptr<Entry> entry)
        : entry_(std::move(entry)) {}
    ~Handle() override { entry_->alive = false; }

private:
    std::shared_ptr<Entry> entry_;
};

std::unique_ptr<RepeatingTimer> ManualTimers::repeat(std::chrono::milliseconds interval,
                                                     std::function<void()> fire) {
    // An interval of 0 means one-shot in an entry, so repeating timers step by at least 1 ms,
    // which also keeps advance from looping at one instant.
    return add(interval.count(), std::max<int64_t>(interval.count(), 1), std::move(fire));
}

std::unique_ptr<RepeatingTimer> ManualTimers::once(std::chrono::milliseconds delay,
                                                   std::function<void()> fire) {
    return add(delay.count(), 0, std::move(fire));
}

std::unique_ptr<RepeatingTimer> ManualTimers::add(int64_t delay, int64_t interval,
                                                  std::function<void()> fire) {
    auto entry = std::make_shared<Entry>(Entry{now_ + delay, interval, next_++, std::move(fire)});
    entries_.push_back(entry);
    return std::make_unique<Handle>(std::move(entry));
}

void ManualTimers::advance(std::chrono::milliseconds by) {
    const int64_t until = now_ + by.count();
    for (;;) {
        // Every pass searches afresh, because a callback may add or destroy timers. Equal due
        // times go by creation order.
        std::erase_if(entries_, [](const auto& e) { return !e->alive; });
        std::shared_ptr<Entry> due;
        for (const auto& e : entries_)
            if (e->due <= until &&
                (!due || e->due < due->due || (e->due == due->due && e->order < due->order)))
                due = e;
        if (!due) break;
        // The clock stands at the due time during the callback, so a timer of 5 ms added at 20
        // falls due at 25, within the same advance if it reaches that far.
        now_ = due->due;
        if (due->interval == 0) {
            due->alive = false;
        } else {
            due->due += due->interval;
        }
        due->fire();
    }
    now_ = until;
}

size_t ManualTimers::pending() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

} // namespace ondrel::test
