// Guide time texts and programme text tidying over any bytes.
#include "FuzzCheck.h"
#include "core/guide/EpgText.h"
#include "core/guide/EpgTime.h"
#include "core/text/Trim.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    static const EpgTime::ZoneOffset berlin = EpgTime::zoneNamed("Europe/Berlin");
    (void)EpgTime::parseXmltv(text);
    (void)EpgTime::parseXmltv(text, &berlin);
    (void)EpgTime::parseOffset(text);
    (void)EpgTime::parseNaiveWall(text);

    // The server-offset rule with an epoch taken from the input's first bytes.
    int64_t epoch = 0;
    std::memcpy(&epoch, data, std::min(size, sizeof epoch));
    (void)EpgTime::serverOffsetSec(text, epoch);
    (void)EpgTime::serverOffsetSec(text, epoch % 4'000'000'000);
    if (size >= 3) (void)EpgTime::daysFromCivil(int8_t(data[0]) * 100, data[1], data[2]);

    const std::string cleaned = EpgText::clean(text);
    // Tidying is idempotent: a clean text stays as it is.
    FUZZ_CHECK(EpgText::clean(cleaned) == cleaned);

    const std::string_view trimmed = text::trimWhitespace(text);
    if (!trimmed.empty())
        FUZZ_CHECK(trimmed.data() >= text.data() &&
                   trimmed.data() + trimmed.size() <= text.data() + text.size());
    (void)text::trimBlanks(text);
    return 0;
}
