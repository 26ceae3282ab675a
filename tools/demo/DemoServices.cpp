#include "tools/demo/DemoServices.h"

#include "core/health/connectivity/AuditEndpoint.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/prefs/Preferences.h"
#include "core/sources/panel/PanelClient.h"

#include <exception>

namespace ondrel::demo {
namespace {

// A server on the wished port, else on a free one.
template <class Server>
std::unique_ptr<Server> onPort(uint16_t port, const DemoCatalog& catalog, const DemoGuide& guide,
                               const DemoMedia& media, DemoFaults& faults) {
    if (port != 0) {
        try {
            return std::make_unique<Server>(catalog, guide, media, faults, port);
        } catch (const std::exception&) {
            // Taken since the last run.
        }
    }
    return std::make_unique<Server>(catalog, guide, media, faults, 0);
}

} // namespace

DemoServices::DemoServices(Options options)
    : catalog_(DemoCatalog::generate(options.seed))
    , guide_(std::make_unique<DemoGuide>(catalog_))
    , media_(std::make_unique<DemoMedia>(options.mediaFolder))
    , faults_(std::make_unique<DemoFaults>(options.faultClock ? *options.faultClock : Clock::system()))
    , line_(std::make_unique<DemoLine>(options.lineMbps))
    , xtream_(onPort<DemoXtream>(options.xtreamPort, catalog_, *guide_, *media_, *faults_))
    , m3u_(onPort<DemoM3u>(options.m3uPort, catalog_, *guide_, *media_, *faults_))
    , panel_(std::make_unique<tools::PanelStandin>()) {
    if (!options.holdDevice) assignEveryDevice();
    // The pace is set at the same addresses as the faults.
    for (test::HttpTestServer* server : {&xtream_->server(), &m3u_->server()})
        server->route("*", std::string(kLinePath),
                      [this](const test::RecordedRequest& r) { return lineControl(*line_, r); });
    panel_->server().route("*", kAssignPath, [this](const test::RecordedRequest&) {
        assignEveryDevice();
        return test::TestResponse::text("assigned\n");
    });
    panel_->setMessages("*", "*",
                        nlohmann::json::array({{{"id", "1"},
                                                {"title", "Willkommen"},
                                                {"body", "Die Demo-Listen sind diesem Gerät zugewiesen."}}}));
}

void DemoServices::pointPlayer(Preferences& preferences) const {
    preferences.set(PanelClient::kBaseUrlKey, panelUrl());
    preferences.set(SpeedTestEndpoint::SCHEME_KEY, "http");
    preferences.set(SpeedTestEndpoint::HOST_KEY, "127.0.0.1");
    preferences.set(SpeedTestEndpoint::PORT_KEY, static_cast<int64_t>(line_->speedTestPort()));
    preferences.set(AuditEndpoint::SCHEME_KEY, "http");
    preferences.set(AuditEndpoint::HOST_KEY, "127.0.0.1");
    preferences.set(AuditEndpoint::PORT_KEY, static_cast<int64_t>(line_->auditPort()));
}

void DemoServices::assignEveryDevice() {
    // Every device gets both playlists, the Xtream account first and as the default.
    panel_->assign(
        "*", "*",
        nlohmann::json::array({{{"name", kXtreamName}, {"url", xtream_->accountUrl()}, {"isDefault", true}},
                               {{"name", kM3uName}, {"url", m3u_->playlistUrl()}}}));
}

DemoServices::~DemoServices() {
    // The servers go first: their answers read the catalog, the guide, the streams and the
    // fault switch, which lets the connections it holds go before.
    faults_->release();
    panel_.reset();
    m3u_.reset();
    xtream_.reset();
    line_.reset();
}

} // namespace ondrel::demo
