#include "UpdateTestSupport.h"

#include "core/trace/Trace.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace ondrel::test {
namespace {

// Every test here runs with the application, made before the first one.
class UpdateApp final : public OffscreenAppFirst {
public:
    void SetUp() override {
        // The tests bring their own session bus where they need one.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        OffscreenAppFirst::SetUp();
    }
};
[[maybe_unused]] const auto* const kApp = ::testing::AddGlobalTestEnvironment(new UpdateApp);

} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

std::filesystem::path saveScreen(const QImage& image) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path folder = ONDREL_SCREENS;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot save " + file.string());
    return file;
}

class ManualDelays::ManualHandle final : public Delays::Handle {
public:
    ManualHandle(std::weak_ptr<State> state, uint64_t id)
        : state_(std::move(state))
        , id_(id) {}
    ~ManualHandle() override {
        if (const auto state = state_.lock()) state->timers.erase(id_);
    }

private:
    std::weak_ptr<State> state_;
    uint64_t id_;
};

std::unique_ptr<Delays::Handle> ManualDelays::add(int64_t delay, int64_t interval,
                                                  std::function<void()> work) {
    const uint64_t id = state_->next++;
    state_->timers[id] = Timer{state_->now + delay, interval, std::move(work)};
    return std::make_unique<ManualHandle>(state_, id);
}

std::unique_ptr<Delays::Handle> ManualDelays::after(std::chrono::milliseconds delay,
                                                    std::function<void()> work) {
    return add(delay.count(), 0, std::move(work));
}

std::unique_ptr<Delays::Handle> ManualDelays::every(std::chrono::milliseconds interval,
                                                    std::function<void()> work) {
    return add(interval.count(), interval.count(), std::move(work));
}

void ManualDelays::advance(std::chrono::milliseconds by) {
    const int64_t until = state_->now + by.count();
    for (;;) {
        auto soonest = state_->timers.end();
        for (auto it = state_->timers.begin(); it != state_->timers.end(); ++it)
            if (it->second.due <= until &&
                (soonest == state_->timers.end() || it->second.due < soonest->second.due))
                soonest = it;
        if (soonest == state_->timers.end()) break;
        state_->now = soonest->second.due;
        // A copy: the work may drop its own handle.
        const std::function<void()> work = soonest->second.work;
        if (soonest->second.interval > 0) {
            soonest->second.due += soonest->second.interval;
        } else {
            state_->timers.erase(soonest);
        }
        work();
    }
    state_->now = until;
}

size_t ManualDelays::pending() const {
    return state_->timers.size();
}

void FakeDialogs::offer(const std::string& message, const std::string& informative,
                        const std::string& acceptText, const std::string& decline,
                        std::function<void(bool accepted)> answered) {
    offers.push_back({message, informative, acceptText, decline});
    if (whileOpen) whileOpen();
    answered(accept);
}

void FakeDialogs::warn(const std::string& message, const std::string& button) {
    warnings.push_back(message + " [" + button + "]");
}

} // namespace ondrel::test
