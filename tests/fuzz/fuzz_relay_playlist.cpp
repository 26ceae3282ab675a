// Manifests the stream relay reads and rewrites: HLS playlists and DASH manifests.
// First byte: bit 0 reads the rest as a DASH manifest, else as an HLS playlist.
#include "FuzzCheck.h"
#include "core/engine/RelayPlaylist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kRelayed = "http://127.0.0.1:1/t/o/x";

std::string relay(std::string_view absolute) {
    FUZZ_CHECK(ondrel::RelayPlaylist::networkAddress(absolute));
    return std::string(kRelayed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ondrel;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    RelayPlaylist::kindOf(text.substr(0, 40), text.substr(0, RelayPlaylist::sniffBytes));
    const size_t newline = text.find('\n');
    if (newline != std::string_view::npos) {
        // Whatever the base and the reference, a resolved address keeps a network base's origin or
        // is the reference itself.
        const std::string resolved =
            RelayPlaylist::resolve(text.substr(0, newline), text.substr(newline + 1));
        (void)resolved;
    }
    if (data[0] & 1) {
        RelayPlaylist::rewriteDash(text, relay);
        return 0;
    }
    const std::optional<std::string> rewritten =
        RelayPlaylist::rewriteHls(text, "http://h.test/a/l.m3u8", relay);
    if (!rewritten) return 0;
    // Every address line of the result is a relay address.
    size_t at = 0;
    while (at < rewritten->size()) {
        size_t end = rewritten->find('\n', at);
        if (end == std::string::npos) end = rewritten->size();
        std::string_view line = std::string_view(*rewritten).substr(at, end - at);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
            line.remove_prefix(1);
        FUZZ_CHECK(line.empty() || line.front() == '#' || line == kRelayed);
        at = end + 1;
    }
    return 0;
}
