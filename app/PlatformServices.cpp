/*
 * Sets up the process-wide services in order: the stores, the temporary-folder sweep, then the
 * network path monitor. Qt's metered flag goes into one shared atomic copy, which the monitor
 * reads through its option. When Qt reports a change, the copy is updated first and the monitor is
 * then asked to check again.
 */
#include "PlatformServices.h"

#include "core/base/TempSweep.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/NetlinkPathMonitor.h"

#include <QNetworkInformation>
#include <QObject>
#include <atomic>
#include <memory>

namespace ondrel {

namespace {

// Qt's network information is read on the main thread; the monitor's thread reads this copy.
struct MeteredAnswer {
    std::atomic<bool> metered{false};
    std::atomic<NetlinkPathMonitor*> monitor{nullptr};
};

MeteredAnswer& meteredAnswer() {
    static MeteredAnswer answer;
    return answer;
}

void followQtMetered() {
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Metered)) return;
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!information) return;
    // The signal reports only changes, so the starting value has to be read here.
    meteredAnswer().metered = information->isMetered();
    QObject::connect(information, &QNetworkInformation::isMeteredChanged, information, [](bool metered) {
        meteredAnswer().metered = metered;
        // Null until the factory below has made a monitor; a change before that is only stored.
        if (NetlinkPathMonitor* monitor = meteredAnswer().monitor.load()) monitor->recheck();
    });
}

} // namespace

PlatformServices::PlatformServices(Preferences& preferences)
    : healthStores_(preferences) {
    // Files of a killed run are never deleted by their owners.
    paths::sweepTempFolder();
    followQtMetered();
    NetPathWatch::installSharedMonitor([]() -> std::unique_ptr<NetPathMonitor> {
        NetlinkPathMonitor::Options options;
        options.metered = [] { return meteredAnswer().metered.load(); };
        auto monitor = std::make_unique<NetlinkPathMonitor>(std::move(options));
        meteredAnswer().monitor = monitor.get();
        return monitor;
    });
}

} // namespace ondrel
