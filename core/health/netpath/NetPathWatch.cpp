#include "core/health/netpath/NetPathWatch.h"

#include "core/health/netpath/NetworkKey.h"

namespace ondrel {

namespace {

std::mutex sharedFactoryLock;
NetPathWatch::MonitorFactory& sharedFactory() {
    static NetPathWatch::MonitorFactory factory;
    return factory;
}

} // namespace

NetPathWatch::NetPathWatch(MonitorFactory factory)
    : factory_(std::move(factory)) {}

// The monitor goes first: it stops calling update() before the rest is torn down.
NetPathWatch::~NetPathWatch() {
    std::unique_ptr<NetPathMonitor> monitor;
    {
        std::lock_guard guard(lock_);
        monitor = std::move(monitor_);
    }
    monitor.reset();
}

NetPathWatch& NetPathWatch::shared() {
    static NetPathWatch watch([] { return makeMonitor(); });
    return watch;
}

void NetPathWatch::installSharedMonitor(MonitorFactory factory) {
    std::lock_guard guard(sharedFactoryLock);
    sharedFactory() = std::move(factory);
}

std::unique_ptr<NetPathMonitor> NetPathWatch::makeMonitor() {
    std::lock_guard guard(sharedFactoryLock);
    return sharedFactory() ? sharedFactory()() : nullptr;
}

void NetPathWatch::start() {
    // Concurrent first readers wait here until the current path is in.
    std::call_once(started_, [this] {
        std::unique_ptr<NetPathMonitor> monitor = factory_ ? factory_() : nullptr;
        if (!monitor) return;
        NetPathMonitor* raw = monitor.get();
        {
            std::lock_guard guard(lock_);
            monitor_ = std::move(monitor);
        }
        // The current path goes in before the monitor starts delivering: taken after, it could
        // overwrite a newer path the monitor's thread had already handed over. Not under the
        // lock: update() takes it.
        update(raw->currentPath());
        raw->start([this](const NetPath& path) { update(path); });
    });
}

void NetPathWatch::update(const NetPath& path) {
    Facts facts{keyOf(path), meteredOf(path), path.wiredEthernet, path.satisfied};
    std::lock_guard guard(lock_);
    path_ = std::move(facts);
}

NetPathWatch::Facts NetPathWatch::read() {
    start();
    std::lock_guard guard(lock_);
    return path_;
}

std::optional<std::string> NetPathWatch::key() {
    return read().key;
}
bool NetPathWatch::metered() {
    return read().metered;
}
bool NetPathWatch::ethernet() {
    return read().ethernet;
}
bool NetPathWatch::online() {
    return read().online;
}

std::string_view NetPathWatch::transportOf(const NetPath& path) {
    if (path.wifi) return "wifi";
    if (path.wiredEthernet) return "eth";
    if (path.cellular) return "cell";
    return "other";
}

std::optional<std::string> NetPathWatch::keyOf(const NetPath& path) {
    if (!path.satisfied) return std::nullopt;
    return NetworkKey::of(transportOf(path), std::nullopt, path.gateways);
}

} // namespace ondrel
