#pragma once

#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoFaults.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoLine.h"
#include "tools/demo/DemoM3u.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoXtream.h"
#include "tools/panel/PanelStandin.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {
class Preferences;
}

namespace ondrel::demo {

// The whole demo provider on 127.0.0.1: the web panel, which assigns the Xtream account and
// the M3U playlist to every device, the Xtream server and the M3U host over one catalog.
class DemoServices {
public:
    struct Options {
        uint64_t seed = DemoCatalog::kDefaultSeed;
        // Where the test streams are made and kept; none: no streams (their requests answer 404).
        std::optional<std::filesystem::path> mediaFolder{};
        // Ports to try first, so the playlist addresses the player stored stay valid between
        // runs; a taken one falls back to a free port. 0: any free port. The panel always takes
        // a free one: its address is handed to the player at every start.
        uint16_t xtreamPort = 0;
        uint16_t m3uPort = 0;
        // The clock the fault switch counts its delays by; none: the system's.
        const Clock* faultClock = nullptr;
        // The panel knows no device until a request to kAssignPath on its own address, as a
        // device that is not paired yet.
        bool holdDevice = false;
        // The pace of the speed-test service's downloads at the start.
        double lineMbps = DemoLine::kNormalMbps;
    };

    // A request here, from this machine, assigns both playlists to every device.
    static constexpr const char* kAssignPath = "/demo/assign";

    static constexpr const char* kXtreamName = "Demo Xtream";
    static constexpr const char* kM3uName = "Demo M3U";

    explicit DemoServices(Options options);
    ~DemoServices();

    const DemoCatalog& catalog() const { return catalog_; }
    const DemoGuide& guide() const { return *guide_; }
    DemoMedia& media() { return *media_; }
    // The fault switch of both servers' streams.
    DemoFaults& faults() { return *faults_; }
    tools::PanelStandin& panel() { return *panel_; }
    DemoXtream& xtream() { return *xtream_; }
    DemoM3u& m3u() { return *m3u_; }
    // The speed-test service and the connectivity check host, and the pace of the first.
    DemoLine& line() { return *line_; }

    // The value of the player's "panel_base_url".
    std::string panelUrl() const { return panel_->baseUrl(); }
    // Points the player's preferences at the panel, the speed-test service and the
    // connectivity check host, over plain HTTP on 127.0.0.1.
    void pointPlayer(Preferences& preferences) const;

private:
    void assignEveryDevice();

    DemoCatalog catalog_;
    std::unique_ptr<DemoGuide> guide_;
    std::unique_ptr<DemoMedia> media_;
    std::unique_ptr<DemoFaults> faults_;
    std::unique_ptr<DemoLine> line_;
    std::unique_ptr<DemoXtream> xtream_;
    std::unique_ptr<DemoM3u> m3u_;
    std::unique_ptr<tools::PanelStandin> panel_;
};

} // namespace ondrel::demo
