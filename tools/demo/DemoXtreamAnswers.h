#pragma once

#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoGuide.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::demo {

// The JSON answers of the Xtream player API for the demo catalog, in the shapes PHP panels
// give: numbers sometimes as texts, flags as "0" and "1", pictures as full addresses.
class DemoXtreamAnswers {
public:
    // The server's wall clock, in which its listings and timeshift addresses give times, runs
    // three hours ahead of UTC all year, as in Istanbul.
    static constexpr int64_t kClockOffsetSec = 3 * 3600;
    static constexpr const char* kTimezone = "Europe/Istanbul";

    // base: the server's address, "http://127.0.0.1:<port>".
    DemoXtreamAnswers(const DemoCatalog& catalog, const DemoGuide& guide, std::string base);

    nlohmann::json account(const std::string& username, const std::string& password, int64_t nowSec) const;
    static nlohmann::json categories(const std::vector<DemoCategory>& categories);
    nlohmann::json liveStreams() const;
    nlohmann::json vodStreams() const;
    nlohmann::json seriesList() const;
    std::optional<nlohmann::json> vodInfo(int64_t streamId) const;
    std::optional<nlohmann::json> seriesInfo(int64_t seriesId) const;
    // All listings of a channel, or the next `limit` from now.
    nlohmann::json listings(int64_t streamId, int64_t nowSec, std::optional<int> limit) const;

private:
    std::string image(const std::string& kind, int64_t id) const;

    const DemoCatalog& catalog_;
    const DemoGuide& guide_;
    std::string base_;
};

} // namespace ondrel::demo
