#include "engine/TimerSource.h"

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

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> fire) override {
        return std::make_unique<QtRepeatingTimer>(interval, std::move(fire));
    }
};

} // namespace

TimerSource& TimerSource::qt() {
    static QtTimerSource source;
    return source;
}

} // namespace ondrel
