#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// One language's status-line labels.
struct StatusLineL {
    std::string network;
    std::string internet;
    std::string provider; // the reseller wording of the third label
    std::string weak;
    friend bool operator==(const StatusLineL&, const StatusLineL&) = default;
};

// One language's state words a screen reader says after a label.
struct StatusLineSpokenL {
    std::string netOk;
    std::string netBad;
    std::string reachOk;
    std::string reachBad;
    friend bool operator==(const StatusLineSpokenL&, const StatusLineSpokenL&) = default;
};

namespace StatusLineTexts {
const LangTable<StatusLineL>& BY_LANG();
const StatusLineL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();
} // namespace StatusLineTexts

namespace StatusLineSpoken {
const LangTable<StatusLineSpokenL>& BY_LANG();
const StatusLineSpokenL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();
} // namespace StatusLineSpoken

} // namespace ondrel
