/*
 * Asks the desktop portal over D-Bus for one setting and turns the answer round: animations
 * enabled gives false, disabled gives true. A failed step along the way also gives false, so
 * motion stays on when in doubt.
 */
#include "app/update/ReduceMotion.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace ondrel::ReduceMotion {
namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

} // namespace

bool fromDesktop(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // Blocks the calling thread until the reply comes or timeoutMs has passed.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Read answers the value wrapped in one variant, older portals in two.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value of another type is not converted, so a string or number counts as no wish.
    if (value.userType() != QMetaType::Bool) return false;
    return !value.toBool();
}

} // namespace ondrel::ReduceMotion
