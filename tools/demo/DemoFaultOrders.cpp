/*
 * Turns fault orders, written as text or sent as a control request, into settings of the fault
 * switch. Both forms are split into stream, kind and seconds and then checked by one function, so
 * they accept the same values.
 */
#include "tools/demo/DemoFaultOrders.h"

#include "tools/demo/DemoHttp.h"

#include <charconv>
#include <string>

namespace ondrel::demo {
namespace {

using test::RecordedRequest;
using test::TestResponse;

// A whole number without sign, spaces or other characters.
std::optional<int64_t> wholeNumber(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself stops at spaces, a plus sign or letters and reports overflow, but it
    // accepts a minus, so that is refused here. The end check rejects "12x", which would otherwise
    // read as 12.
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<FaultOrder> order(std::string_view stream, std::string_view kind,
                                std::optional<std::string_view> seconds) {
    const auto id = wholeNumber(stream);
    const auto what = DemoFaults::kindOf(kind);
    const auto delay = seconds ? wholeNumber(*seconds) : std::optional<int64_t>(0);
    // The limit is checked before the seconds are multiplied by 1000, so the product cannot
    // overflow.
    if (!id || !what || !delay || *delay > kMaxFaultDelaySec) return std::nullopt;
    return FaultOrder{.streamId = *id, .kind = *what, .delayMs = *delay * 1000};
}

} // namespace

std::optional<FaultOrder> parseFaultOrder(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(colon + 1);
    const size_t at = rest.find('@');
    // Without an "@" the delay counts as 0, but "1001:close@" has an empty delay and is refused.
    return order(text.substr(0, colon), rest.substr(0, at),
                 at == std::string_view::npos ? std::nullopt : std::optional(rest.substr(at + 1)));
}

bool hasStream(const DemoCatalog& catalog, int64_t id) {
    // A separator's id ends the search with false.
    if (const DemoChannel* c = catalog.channel(id)) return !c->separator;
    return catalog.film(id) || catalog.hasEpisode(std::to_string(id));
}

TestResponse faultControl(DemoFaults& faults, const DemoCatalog& catalog, const RecordedRequest& request) {
    // Comes first, so a refused request changes nothing; the switch is touched only after the
    // order and its stream have been checked too.
    if (auto refused = refuseForeignControl(request)) return std::move(*refused);
    const auto stream = request.queryParam("stream");
    const auto kind = request.queryParam("kind");
    const auto seconds = request.queryParam("at");
    const auto wanted = stream && kind ? order(*stream, *kind, seconds) : std::nullopt;
    if (!wanted)
        return refusalAnswer(400, "stream=<id>&kind=close|403|429|html|hang|reset|none[&at=<seconds up to " +
                                      std::to_string(kMaxFaultDelaySec) + ">]");
    if (!hasStream(catalog, wanted->streamId)) return refusalAnswer(404, "no such stream");
    faults.set(wanted->streamId, wanted->kind, wanted->delayMs);
    return jsonAnswer({{"stream", wanted->streamId},
                       {"kind", DemoFaults::nameOf(wanted->kind)},
                       {"at", wanted->delayMs / 1000}});
}

} // namespace ondrel::demo
