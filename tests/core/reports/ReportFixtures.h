#pragma once

#include "core/health/connectivity/GatewayRtt.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/reports/report/ReportHistoryStore.h"
#include "core/reports/report/ReportInput.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace ondrel::testing {

// A trigger whose pattern has fired: three clusters on two channels, still going on.
inline ReportTrigger::Result firedTrigger() {
    ReportTrigger::Result t;
    t.r1 = true;
    t.ongoing = true;
    t.clusterCount = 3;
    t.channelCount = 2;
    t.totalStallMs = 40'000;
    return t;
}

// Evidence that passes the first three checks.
inline ReportInput passingInput(ReportTransport transport = ReportTransport::LAN) {
    return ReportInput(firedTrigger(), true, 1.0, transport);
}

inline GatewayRtt::Result gateway(int64_t p95, double loss, bool known = true) {
    GatewayRtt::Result g;
    g.known = known;
    g.p50Ms = p95 / 2;
    g.p95Ms = p95;
    g.loss = loss;
    g.samples = 20;
    return g;
}

// A privacy object whose salt is fixed, so hashed keys are the same in every run.
inline std::shared_ptr<NetKeyPrivacy>
fixedPrivacy(std::shared_ptr<SpeedKv> kv = std::make_shared<SpeedMemoryKv>()) {
    return std::make_shared<NetKeyPrivacy>(std::move(kv), [](void* buffer, size_t size) {
        std::memset(buffer, 0x5a, size);
        return true;
    });
}

// A report history store over a text in memory.
struct MemoryHistory {
    std::optional<std::string> stored;
    bool historyOn = true;
    int writes = 0;
    std::shared_ptr<NetKeyPrivacy> privacy = fixedPrivacy();
    ReportHistoryStore store{[this] { return stored; },
                             [this](const std::optional<std::string>& text) {
                                 stored = text;
                                 ++writes;
                             },
                             [this] { return historyOn; }, privacy};

    std::string priv(const std::string& key) { return *store.privateKey(key); }
};

} // namespace ondrel::testing
