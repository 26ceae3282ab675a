/*
 * Turns Qt's application-state signal into a callback whose lifetime is a handle: the connection
 * lasts as long as the handle, and destroying the handle disconnects it.
 */
#include "app/model/QtEventSource.h"

#include <QGuiApplication>

namespace ondrel {
namespace {

class ConnectionHandle final : public EventSource::Handle {
public:
    explicit ConnectionHandle(QMetaObject::Connection connection)
        : connection_(std::move(connection)) {}
    ~ConnectionHandle() override { QObject::disconnect(connection_); }

private:
    QMetaObject::Connection connection_;
};

} // namespace

std::unique_ptr<EventSource::Handle> QtEventSource::onBecameActive(std::function<void()> work) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application the caller still gets a handle; it holds an empty connection, for
    // which disconnect does nothing.
    if (!app) return std::make_unique<ConnectionHandle>(QMetaObject::Connection());
    return std::make_unique<ConnectionHandle>(QObject::connect(
        app, &QGuiApplication::applicationStateChanged, [work = std::move(work)](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) work();
        }));
}

} // namespace ondrel
