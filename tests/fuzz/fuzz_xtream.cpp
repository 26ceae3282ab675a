// The Xtream client's answer readers: listings, film and series details, catch-up days,
// categories, base64 texts and "Date" headers, over any body.
#include "FuzzCheck.h"
#include "core/lists/naming/ChannelAliases.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamClient.h"

#include "core/json/JsonStream.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ondrel;

namespace {
// nlohmann's parse error for a number beyond a double ("1e999"): the parser's own failure.
constexpr int kNumberOverflow = 406;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    static XtreamClient client;
    static const XtreamServer server{"http://h.example:8080/", "user", "pass"};

    // An answer that is not JSON is the parser's documented error; anything else escaping is a finding.
    try {
        for (const EpgEvent& e : client.parseListings(body, "ch.1"))
            FUZZ_CHECK(!e.epgChannelId.empty());
    } catch (const nlohmann::json::parse_error&) {
    } catch (const nlohmann::json::out_of_range& e) {
        if (e.id != kNumberOverflow) throw;
    }
    try {
        (void)XtreamCatalog::categories(body);
    } catch (const nlohmann::json::parse_error&) {
    } catch (const nlohmann::json::out_of_range& e) {
        if (e.id != kNumberOverflow) throw;
    } catch (const XtreamError&) {
    }

    (void)XtreamClient::b64(body);
    (void)XtreamClient::parseHttpDate(body);
    (void)XtreamClient::nb(std::string(body));
    (void)ChannelAliases::parse(body);

    const nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded()) return 0;
    (void)XtreamClient::parseVodInfo(root);
    if (root.is_object()) (void)XtreamClient::parseSeriesInfo(server, root);
    const int64_t days = XtreamClient::archiveDaysOf(root);
    FUZZ_CHECK(days == -1 || (days >= 1 && days <= 366));
    (void)XtreamCatalog::isAdultFlag(root, "is_adult");
    return 0;
}
