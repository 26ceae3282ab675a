#include "app/model/QtEventSource.h"

#include <QGuiApplication>
#include <QTimer>

namespace ondrel {
namespace {

class TimerHandle final : public EventSource::Handle {
public:
    TimerHandle(int64_t intervalMs, std::function<void()> work) {
        timer_.setInterval(static_cast<int>(intervalMs));
        QObject::connect(&timer_, &QTimer::timeout, [work = std::move(work)] { work(); });
        timer_.start();
    }

private:
    QTimer timer_;
};

class ConnectionHandle final : public EventSource::Handle {
public:
    explicit ConnectionHandle(QMetaObject::Connection connection)
        : connection_(std::move(connection)) {}
    ~ConnectionHandle() override { QObject::disconnect(connection_); }

private:
    QMetaObject::Connection connection_;
};

} // namespace

std::unique_ptr<EventSource::Handle> QtEventSource::repeat(int64_t intervalMs, std::function<void()> work) {
    return std::make_unique<TimerHandle>(intervalMs, std::move(work));
}

std::unique_ptr<EventSource::Handle> QtEventSource::onBecameActive(std::function<void()> work) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return std::make_unique<ConnectionHandle>(QMetaObject::Connection());
    return std::make_unique<ConnectionHandle>(QObject::connect(
        app, &QGuiApplication::applicationStateChanged, [work = std::move(work)](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) work();
        }));
}

} // namespace ondrel
