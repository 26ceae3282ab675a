// The web panel's answer readers over any JSON answer (only too many lists may fail), and the
// reading of an Xtream "get.php" address.
#include "FuzzCheck.h"
#include "core/sources/panel/PanelClient.h"
#include "core/text/ControlChars.h"
#include "core/text/Utf.h"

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
    // Too many lists is the one failure the list readers have.
    try {
        for (const PanelList& list : PanelClient::parseLists(root)) {
            FUZZ_CHECK(list.type == "M3U" || list.type == "XTREAM");
            FUZZ_CHECK(list.name.size() <= PanelClient::kMaxNameBytes);
        }
        for (const PanelList& list : PanelClient::fromPlaylists(root)) {
            FUZZ_CHECK(list.type == "M3U" || list.type == "XTREAM");
            FUZZ_CHECK(!text::hasControls(list.name));
            FUZZ_CHECK(list.url == text::trim(list.url));
        }
    } catch (const PanelError&) {
        FUZZ_CHECK(root.contains("playlists") || root.size() > PanelClient::kMaxLists);
    }
    (void)PanelClient::parseMessages(root);
    (void)PanelClient::parsePoll(root);
    return 0;
}
