// The whole M3U parser over any bytes: it is a pure function of the text, and whatever it
// answers is valid UTF-8.
#include "FuzzCheck.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/m3u/M3UText.h"
#include "core/text/ControlChars.h"
#include "core/text/Utf8Repair.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ondrel;

namespace {

void checkText(const std::string& text) {
    FUZZ_CHECK(!text::repairUtf8(text));
}
void checkText(const std::optional<std::string>& text) {
    if (text) checkText(*text);
}
// A name or group as the views show it: valid, and without control characters.
void checkName(const std::string& name) {
    checkText(name);
    FUZZ_CHECK(!text::hasControls(name));
}
void checkName(const std::optional<std::string>& name) {
    if (name) checkName(*name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool heuristics = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const M3UCatalog catalog = M3UParser::parseAll(text, 7, heuristics);
    for (const Channel& c : catalog.channels) {
        FUZZ_CHECK(c.playlistId == 7);
        checkName(c.name);
        checkName(c.grp);
        checkText(c.streamUrl);
        checkText(c.logo);
        checkText(c.epgChannelId);
    }
    for (const Vod& v : catalog.vod) {
        checkName(v.name);
        checkName(v.category);
        checkText(v.streamUrl);
    }
    for (const M3USeries& s : catalog.series) {
        for (const XtreamSeriesEp& e : s.episodes) {
            checkName(e.title);
            checkText(e.streamUrl);
        }
    }
    (void)M3UParser::applyInfoSeparators(catalog.channels);

    // Pure: a second run over the same text answers the same.
    if (text.size() < 4096) FUZZ_CHECK(M3UParser::parseAll(text, 7, heuristics) == catalog);
    return 0;
}
