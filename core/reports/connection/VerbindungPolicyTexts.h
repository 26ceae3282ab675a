#pragma once

#include "core/reports/text/LangTable.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// The connection page's texts that describe what the background test (row "A-5") and the
// connection report (row "A-10") do, worded after the rules as this program applies them: a
// background test starts only while no channel plays, and a report box comes at most once a
// day per network and with the same finding at most once a week.
struct VerbindungPolicyL {
    std::string a5CapOn;
    std::string a5Body;
    std::string a10Body;
    friend bool operator==(const VerbindungPolicyL&, const VerbindungPolicyL&) = default;
};

namespace VerbindungPolicyTexts {

const LangTable<VerbindungPolicyL>& table();
// Like every connection-page text, a code without a record (or none) gives English.
const VerbindungPolicyL& of(std::optional<std::string_view> lang);
std::set<std::string> codes();

} // namespace VerbindungPolicyTexts

} // namespace ondrel
