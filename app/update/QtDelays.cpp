/*
 * Provides delayed and repeating work on Qt timers. after() and every() return a handle that owns
 * a running timer, so the caller must keep it: destroying it stops the timer, and work that has
 * not run yet is cancelled.
 */
#include "core/base/Delays.h"

#include <QTimer>

namespace ondrel {
namespace {

class QtHandle final : public Delays::Handle {
public:
    QtHandle(std::chrono::milliseconds delay, bool repeat, std::function<void()> work)
        : timer_(new QTimer) {
        timer_->setSingleShot(!repeat);
        timer_->setInterval(delay);
        // The timer is also the context, so deleting it removes the connection and the work held
        // in it.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(work));
        timer_->start();
    }
    ~QtHandle() override {
        // Deleted later: the handle may go from inside the timer's own timeout.
        timer_->stop();
        timer_->deleteLater();
    }
    QtHandle(const QtHandle&) = delete;
    QtHandle& operator=(const QtHandle&) = delete;

private:
    QTimer* timer_;
};

class QtDelays final : public Delays {
public:
    std::unique_ptr<Handle> after(std::chrono::milliseconds delay, std::function<void()> work) override {
        return std::make_unique<QtHandle>(delay, false, std::move(work));
    }
    std::unique_ptr<Handle> every(std::chrono::milliseconds interval, std::function<void()> work) override {
        return std::make_unique<QtHandle>(interval, true, std::move(work));
    }
};

} // namespace

Delays& Delays::qt() {
    static QtDelays delays;
    return delays;
}

} // namespace ondrel
