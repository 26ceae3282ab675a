#include "tools/demo/DemoLine.h"

#include "tools/demo/DemoHttp.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace ondrel::demo {

DemoLine::DemoLine(double mbps)
    : mbps_(0) {
    // Gives the service its first pace; no report is set yet, so nothing is told.
    setMbps(mbps);
}

std::optional<double> DemoLine::paceOf(std::string_view text) {
    if (text == "normal") return kNormalMbps;
    if (text == "slow") return kSlowMbps;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" fails for its rest. from_chars also reads "inf" and "nan", and nan would pass both
    // comparisons, hence isfinite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0 || value > kMaxMbps)
        return std::nullopt;
    return value;
}

void DemoLine::setReport(std::function<void(const std::string&)> report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

void DemoLine::setMbps(double mbps) {
    std::function<void(const std::string&)> report;
    {
        std::lock_guard lock(mutex_);
        mbps_ = mbps;
        test::SpeedTestStandin::Behaviour down;
        down.rateMbps = mbps;
        speedTest_.setDown(down);
        // Copied and called after the lock is released, so the report may itself call mbps() or
        // setReport() without a deadlock.
        report = report_;
    }
    if (!report) return;
    char figure[32];
    std::snprintf(figure, sizeof figure, "%g", mbps);
    report("line       speed test downloads at " + std::string(figure) + " Mbit/s");
}

double DemoLine::mbps() const {
    std::lock_guard lock(mutex_);
    return mbps_;
}

test::TestResponse lineControl(DemoLine& line, const test::RecordedRequest& request) {
    if (auto refused = refuseForeignControl(request)) return std::move(*refused);
    const auto pace = request.queryParam("pace");
    const auto mbps = pace ? DemoLine::paceOf(*pace) : std::nullopt;
    // A missing pace and an unreadable one end here alike, with the line unchanged.
    if (!mbps)
        return refusalAnswer(400, "pace=normal|slow|<Mbit/s up to " +
                                      std::to_string(static_cast<int>(DemoLine::kMaxMbps)) + ">");
    line.setMbps(*mbps);
    return jsonAnswer({{"mbps", *mbps}});
}

} // namespace ondrel::demo
