#pragma once

#include "core/health/netpath/NetPath.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace ondrel {

// The Linux path monitor: follows links, addresses and routes over rtnetlink on a thread of its
// own ("ondrel.netpath"). The path is usable when a default route leads onto a link that is up;
// the transport comes from /sys/class/net, the gateways are those of the default routes, metered
// comes from a provider the application sets, and constrained is always false.
//
// Nothing here waits on the network: construction reads the current state with non-blocking
// calls (the kernel answers them at once), currentPath() copies the last path, and the
// destructor wakes and joins the thread, after which the handler is never called again.
class NetlinkPathMonitor final : public NetPathMonitor {
public:
    // Asked whenever the path is worked out: once by the constructor, then on the monitor's
    // thread; must be safe there and quick.
    using MeteredProvider = std::function<bool()>;

    struct Options {
        std::filesystem::path sysClassNet = "/sys/class/net";
        MeteredProvider metered;
    };

    NetlinkPathMonitor();
    explicit NetlinkPathMonitor(Options options);
    ~NetlinkPathMonitor() override;
    NetlinkPathMonitor(const NetlinkPathMonitor&) = delete;
    NetlinkPathMonitor& operator=(const NetlinkPathMonitor&) = delete;

    // Starts the thread once; it hands the current path to the handler, then every change.
    void start(Handler handler) override;
    NetPath currentPath() const override;

    // Replaces the provider and works the path out again.
    void setMeteredProvider(MeteredProvider provider);
    // Works the path out again, for a change the kernel does not announce (the metered answer).
    void recheck();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ondrel
