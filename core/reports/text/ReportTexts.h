#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// One language's texts of the connection report box. Only v3p holds "{p}" (the share of the
// usual speed) and only v3m "{m}" (the line rate with its unit).
struct ReportL {
    std::string title;
    std::string list; // the channel list's ring and status-line label
    std::string photo;
    std::string v1a;
    std::string v1b;
    std::string v1bK;
    std::string v2;
    std::string v3p;
    std::string v3m;
    std::string v3k;
    std::string v4;
    std::string v4s;
    friend bool operator==(const ReportL&, const ReportL&) = default;
};

namespace ReportTexts {

const LangTable<ReportL>& table();
// A code without a record, or none, gives German.
const ReportL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();

} // namespace ReportTexts

} // namespace ondrel
