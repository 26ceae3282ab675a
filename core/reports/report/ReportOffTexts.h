#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// The button that turns the connection report off and its confirmation. `body` names the
// settings page by its title.
struct ReportOffL {
    std::string btn;
    std::string title;
    std::string body;
    std::string bodyK; // comfort mode
    friend bool operator==(const ReportOffL&, const ReportOffL&) = default;
};

namespace ReportOffTexts {

const LangTable<ReportOffL>& table();
const ReportOffL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();

} // namespace ReportOffTexts

} // namespace ondrel
