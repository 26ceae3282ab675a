#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

class ScreenSaverProxy;

namespace ondrel {

// One inhibition of the desktop's display sleep (org.freedesktop.ScreenSaver), held while at
// least one owner wants it; an owner counts once however often it asks. Calls never wait for
// the bus: the cookie arrives later, and a release that comes first ends the inhibition as
// soon as it does. Without a bus or a screen-saver service nothing happens. Main thread only.
class DisplaySleepHold final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kReason = "Wiedergabe";

    explicit DisplaySleepHold(QDBusConnection bus, QObject* parent = nullptr);
    ~DisplaySleepHold() override;

    void acquire(const void* owner);
    void release(const void* owner);
    // An inhibition is held or asked for.
    bool active() const { return asking_ || cookie_.has_value(); }

private:
    void reconcile();

    QDBusConnection bus_;
    std::unique_ptr<ScreenSaverProxy> proxy_;
    std::set<const void*> owners_;
    bool asking_ = false;
    std::optional<uint32_t> cookie_;
};

// The process-wide hold on the session bus that the playback sessions share.
class ScreenAwake {
public:
    static void acquire(const void* session);
    static void release(const void* session);

private:
    static DisplaySleepHold& hold();
};

} // namespace ondrel
