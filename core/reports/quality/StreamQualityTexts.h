#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// One language's labels of the stream quality and the live cards.
struct StreamQualityL {
    std::string good;
    std::string fair;
    std::string poor;
    std::string none;
    std::string measuring;
    std::string normal;
    std::string low;
    std::string srcHint;
    std::string lineHint;
    std::string noNet;
    friend bool operator==(const StreamQualityL&, const StreamQualityL&) = default;
};

namespace StreamQualityTexts {
const LangTable<StreamQualityL>& BY_LANG();
// An unknown code gives the German record.
const StreamQualityL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();
} // namespace StreamQualityTexts

} // namespace ondrel
