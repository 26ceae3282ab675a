/*
 * Keeps the display awake while the owner set is not empty. acquire() and release() only edit that
 * set; reconcile() then compares it with the cookie and the pending request and sends whatever
 * call is needed. The reply to Inhibit comes back through the event loop and runs reconcile()
 * again, because the owners may have changed meanwhile.
 */
#include "app/engine/ScreenAwake.h"

#include "ScreenSaverProxy.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace ondrel {
namespace {

constexpr const char* kApplication = "Ondrel Player";

} // namespace

DisplaySleepHold::DisplaySleepHold(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , proxy_(std::make_unique<ScreenSaverProxy>(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                bus_)) {}

DisplaySleepHold::~DisplaySleepHold() {
    // At process exit the bus connection closes with the process, which ends the inhibition.
    if (cookie_ && QCoreApplication::instance() && bus_.isConnected()) proxy_->UnInhibit(*cookie_);
}

void DisplaySleepHold::acquire(const void* owner) {
    owners_.insert(owner);
    reconcile();
}

void DisplaySleepHold::release(const void* owner) {
    owners_.erase(owner);
    reconcile();
}

void DisplaySleepHold::reconcile() {
    if (!owners_.empty() && !active()) {
        // The owners stay recorded without a bus, so a later acquire, or a release that leaves an
        // owner, tries again.
        if (!bus_.isConnected()) return;
        asking_ = true;
        auto* watcher = new QDBusPendingCallWatcher(
            proxy_->Inhibit(QString::fromLatin1(kApplication), QString::fromLatin1(kReason)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            asking_ = false;
            const QDBusPendingReply<uint> reply = *watcher;
            // No service (or a refusal): the display may sleep; the next first owner asks again.
            if (reply.isError()) return;
            cookie_ = reply.value();
            // If the last owner left while the request was pending, the cookie is given back here;
            // if one left and another came, the cookie is simply kept.
            reconcile();
        });
        return;
    }
    if (owners_.empty() && cookie_) {
        proxy_->UnInhibit(*cookie_);
        cookie_.reset();
    }
}

DisplaySleepHold& ScreenAwake::hold() {
    static DisplaySleepHold shared(QDBusConnection::sessionBus());
    return shared;
}

void ScreenAwake::acquire(const void* session) {
    hold().acquire(session);
}

void ScreenAwake::release(const void* session) {
    hold().release(session);
}

} // namespace ondrel
