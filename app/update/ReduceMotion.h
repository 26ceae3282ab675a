#pragma once

#include <QDBusConnection>

namespace ondrel::ReduceMotion {

// Whether the desktop asks for reduced motion: GNOME's "enable-animations" switched off, read
// through the desktop portal's settings on the session bus. False without a session bus, a
// portal or the setting, and when the portal does not answer within the time-out.
bool fromDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus(), int timeoutMs = 1000);

} // namespace ondrel::ReduceMotion
