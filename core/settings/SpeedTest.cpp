/*
 * Runs the settings page's speed test and words its result. `standard` gathers the endpoint,
 * network, store and download step into a Setup, and `run` works only through that Setup. It times
 * connections first and downloads second, so an early failure or cancellation spares the download.
 */
#include "core/settings/SpeedTest.h"

#include "core/health/connectivity/IdleRttStore.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/reports/speed/SpeedTexts.h"
#include "core/settings/OneDecimal.h"

#include <algorithm>
#include <numeric>

namespace ondrel::SpeedTest {

Verdict verdict(double mbit) {
    if (mbit >= 25) return {"I18n.speedV4k", 0x38D39F};
    if (mbit >= 12) return {"I18n.speedVgut", 0x38D39F};
    if (mbit >= 6) return {"I18n.speedVaus", 0xFFC14D};
    if (mbit >= 3) return {"I18n.speedVniedrig", 0xF4541E};
    return {"I18n.speedVsehr", 0xFF6B6B};
}

std::string rateText(const SpeedResult& result, std::string_view languageCode) {
    return (result.lowerBound ? "≥ " : "") + oneDecimal(result.mbit, languageCode) + " Mbit/s";
}

// The download callback keeps a reference to `prefs`, which must outlive the Setup. The online
// state is read once here, so a later change does not reach the callback.
Setup standard(Preferences& prefs, std::string languageCode) {
    NetPathWatch& watch = NetPathWatch::shared();
    const bool online = watch.online();
    return {
        .endpoint = SpeedTestEndpoint::read(prefs),
        .network = IdleRttMeasure::tcp(),
        .rttStore = IdleRttStore::shared().get(),
        .netKey = watch.key(),
        .download =
            [&prefs, online](SpeedProbe::Handle& handle) {
                return ManualSpeedTest::run(handle, *SpeedRefStore::shared(), prefs, online, {});
            },
        .languageCode = std::move(languageCode),
    };
}

Answer run(const Setup& setup, SpeedProbe::Handle& handle) {
    if (!setup.endpoint.configured()) return {.result = std::nullopt, .notConfigured = true};
    const IdleRttMeasure::Answer ping =
        setup.rttStore
            ? IdleRttMeasure::measureAndRecord(*setup.rttStore, setup.netKey, setup.endpoint, setup.network)
            : IdleRttMeasure::measure(setup.endpoint, setup.network);
    // The empty check also guards the lines below, which dereference the minimum and maximum and
    // divide by the sample count.
    if (handle.cancelled() || ping.samples.empty()) return {};
    const auto [lowest, highest] = std::minmax_element(ping.samples.begin(), ping.samples.end());
    const int64_t sum = std::accumulate(ping.samples.begin(), ping.samples.end(), int64_t{0});
    // Samples of 40, 50 and 61 ms sum to 151, giving a ping of 50 after integer division and a
    // jitter of 21.
    SpeedResult result{.pingMs = sum / static_cast<int64_t>(ping.samples.size()),
                       .jitterMs = *highest - *lowest};

    const ManualSpeedTest::Outcome outcome = setup.download(handle);
    // A blocked download still returns the ping and jitter already measured, whereas an unmeasured
    // one drops the whole result.
    if (outcome.blocked) {
        result.blocked = SpeedBlockedTexts::of(*outcome.blocked, setup.languageCode);
        return {.result = result};
    }
    if (!outcome.measured) return {};
    result.mbit = outcome.mbps;
    result.lowerBound = outcome.lowerBound;
    return {.result = result};
}

} // namespace ondrel::SpeedTest
