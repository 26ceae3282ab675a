// The section parsers over a downloaded stream array and its category answer. Input:
// the category answer, a NUL byte, then the stream array (without a NUL, no categories).
#include "FuzzCheck.h"
#include "core/json/JsonStream.h"
#include "core/lists/naming/ChannelAliases.h"
#include "core/sources/http/XtreamError.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/text/ControlChars.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace ondrel;

namespace {
// nlohmann's parse error for a number beyond a double ("1e999"): the parser's own failure.
constexpr int kNumberOverflow = 406;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int section = data[0] % 3;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string categories = "[]";
    if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
        categories = std::string(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }

    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ondrel-fuzz-body-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    static const XtreamServer server{"http://h.example:8080", "user", "pass"};
    static const ChannelAliases aliases;
    // The catalog removes the body file when it goes.
    XtreamRawCatalog raw(XtreamRawBody{file, 0}, categories);
    try {
        switch (section) {
        case 0:
            for (const Channel& c : XtreamCatalog::parseLive(server, 3, raw, aliases)) {
                FUZZ_CHECK(c.playlistId == 3);
                FUZZ_CHECK(!text::hasControls(c.name));
                FUZZ_CHECK(!c.grp || !text::hasControls(*c.grp));
            }
            break;
        case 1:
            (void)XtreamCatalog::parseVod(server, 3, raw);
            break;
        default:
            (void)XtreamCatalog::parseSeries(3, raw);
            break;
        }
    } catch (const JsonStream::Failure&) {
    } catch (const nlohmann::json::parse_error&) {
    } catch (const nlohmann::json::out_of_range& e) {
        if (e.id != kNumberOverflow) throw;
    } catch (const XtreamError&) {
    }
    return 0;
}
