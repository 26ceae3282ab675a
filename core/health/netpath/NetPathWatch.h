#pragma once

#include "core/health/netpath/NetPath.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The current network path's key and facts, for any thread. A change is seen by the next
// reader; no one is notified.
class NetPathWatch {
public:
    using MonitorFactory = std::function<std::unique_ptr<NetPathMonitor>()>;

    struct Facts {
        std::optional<std::string> key;
        bool metered = false;
        bool ethernet = false;
        bool online = false;
        friend bool operator==(const Facts&, const Facts&) = default;
    };

    // Without a factory the watcher only knows what update() tells it.
    explicit NetPathWatch(MonitorFactory factory = {});
    ~NetPathWatch();
    NetPathWatch(const NetPathWatch&) = delete;
    NetPathWatch& operator=(const NetPathWatch&) = delete;

    // The process-wide watcher; it starts the monitor made by the factory installed here, which
    // must happen before its first reader.
    static NetPathWatch& shared();
    static void installSharedMonitor(MonitorFactory factory);
    // A new monitor made by the installed factory, for a reader that wants every update; none
    // without a factory.
    static std::unique_ptr<NetPathMonitor> makeMonitor();

    // Starts the monitor once and reads its current path.
    void start();
    void update(const NetPath& path);

    std::optional<std::string> key();
    bool metered();
    bool ethernet();
    bool online();

    static std::optional<std::string> keyOf(const NetPath& path);
    // "wifi", "eth", "cell" or "other", tested in that order.
    static std::string_view transportOf(const NetPath& path);
    static bool meteredOf(const NetPath& path) { return path.expensive || path.constrained; }

private:
    Facts read();

    MonitorFactory factory_;
    std::once_flag started_;
    std::mutex lock_;
    Facts path_;
    std::unique_ptr<NetPathMonitor> monitor_;
};

} // namespace ondrel
