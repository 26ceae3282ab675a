#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// The second test's button and its label while it runs (ending in a blank and "…").
struct ReportMoreL {
    std::string btn;
    std::string busy;
    friend bool operator==(const ReportMoreL&, const ReportMoreL&) = default;
};

namespace ReportMoreTexts {

const LangTable<ReportMoreL>& table();
const ReportMoreL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();

} // namespace ReportMoreTexts

} // namespace ondrel
