// The XMLTV reader over any document, with and without a channel filter and with small
// batches so hand-overs happen mid-document.
#include "FuzzCheck.h"
#include "core/guide/XMLTVParser.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_set>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte holds the settings: bit 0 turns the filter on, the bits above it pick the
    // batch size. The document starts at the second byte.
    const uint8_t mode = data[0];
    std::optional<std::unordered_set<std::string>> only;
    if (mode & 1) only = std::unordered_set<std::string>{"a", "ch1", ""};
    // Gives 1 to 4, never 0. For mode 5 the filter is on and the batch is 1 + 2 % 4 = 3.
    const size_t batch = 1 + (mode >> 1) % 4;

    size_t events = 0;
    XMLTVParser parser(only, batch, [&](std::vector<EpgEvent>&& got) {
        FUZZ_CHECK(!got.empty());
        // A batch may be short, but never empty or over the limit.
        FUZZ_CHECK(got.size() <= batch);
        for (const EpgEvent& e : got) {
            if (only) FUZZ_CHECK(only->count(e.epgChannelId) > 0);
        }
        events += got.size();
    });
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    // The result and the error text must agree.
    const bool ok = parser.parse(in);
    if (ok)
        FUZZ_CHECK(parser.errorText().empty());
    else
        FUZZ_CHECK(!parser.errorText().empty());
    return 0;
}
