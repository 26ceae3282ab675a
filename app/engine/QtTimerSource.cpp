/*
 * Implements TimerSource on QTimer: once() and repeat() return a running timer wrapped in a
 * handle, and destroying the handle stops it. A caller must therefore keep the handle for as long
 * as it wants the work to run. One stateless source serves the whole process.
 */
#include "app/engine/QtTimerSource.h"

#include <QTimer>

namespace ondrel {
namespace {

class QtTimerHandle final : public TimerSource::Handle {
public:
    QtTimerHandle(std::chrono::milliseconds interval, bool repeat, std::function<void()> work)
        : timer_(new QTimer) {
        timer_->setSingleShot(!repeat);
        timer_->setInterval(interval);
        // The timer is its own context object, so the connection ends with it and the work runs on
        // the timer's thread.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(work));
        timer_->start();
    }
    ~QtTimerHandle() override {
        // Deleted later: the handle may go from inside the timer's own timeout.
        timer_->stop();
        timer_->deleteLater();
    }
    QtTimerHandle(const QtTimerHandle&) = delete;
    QtTimerHandle& operator=(const QtTimerHandle&) = delete;

private:
    QTimer* timer_;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Handle> once(std::chrono::milliseconds delay, std::function<void()> work) override {
        return std::make_unique<QtTimerHandle>(delay, false, std::move(work));
    }
    std::unique_ptr<Handle> repeat(std::chrono::milliseconds interval, std::function<void()> work) override {
        return std::make_unique<QtTimerHandle>(interval, true, std::move(work));
    }
};

} // namespace

TimerSource& qtTimers() {
    static QtTimerSource timers;
    return timers;
}

} // namespace ondrel
