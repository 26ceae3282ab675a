/*
 * Implements timers as handles that each own a QTimer, already started when the caller gets it.
 * Destroying the handle destroys the QTimer, which stops it and drops its connection to the
 * callback. Both kinds need a running Qt event loop on the thread that makes them.
 */
#include "app/engine/TimerSource.h"

#include <QTimer>

namespace ondrel {
namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> fire) {
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
        timer_.start();
    }

private:
    QTimer timer_;
};

class QtSingleShot final : public RepeatingTimer {
public:
    // The caller must keep the handle until the delay has passed, or `fire` never runs.
    QtSingleShot(std::chrono::milliseconds delay, std::function<void()> fire) {
        timer_.setSingleShot(true);
        timer_.setInterval(delay);
        QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
        timer_.start();
    }

private:
    QTimer timer_;
};

class QtTimerSource final : public TimerSource {
public:
    // Only this is overridden; one-shot timers come from the base class's default.
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> fire) override {
        return std::make_unique<QtRepeatingTimer>(interval, std::move(fire));
    }
};

} // namespace

std::unique_ptr<RepeatingTimer> TimerSource::once(std::chrono::milliseconds delay,
                                                  std::function<void()> fire) {
    return std::make_unique<QtSingleShot>(delay, std::move(fire));
}

TimerSource& TimerSource::qt() {
    static QtTimerSource source;
    return source;
}

} // namespace ondrel
