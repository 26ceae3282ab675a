// The web panel's answer readers, documented as never failing, over any JSON answer, and the
// reading of an Xtream "get.php" address.
#include "FuzzCheck.h"
#include "core/sources/panel/PanelClient.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    if (auto link = PanelClient::parseXtreamGetPhp(body))
        FUZZ_CHECK(link->host.find("://") != std::string::npos);

    const nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded()) return 0;
    for (const PanelList& list : PanelClient::parseLists(root))
        FUZZ_CHECK(list.type == "M3U" || list.type == "XTREAM");
    for (const PanelList& list : PanelClient::fromPlaylists(root))
        FUZZ_CHECK(list.type == "M3U" || list.type == "XTREAM");
    (void)PanelClient::parseMessages(root);
    (void)PanelClient::parsePoll(root);
    return 0;
}
