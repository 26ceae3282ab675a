#pragma once

#include "core/health/speed/ManualGate.h"
#include "core/reports/text/LangTable.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// The speed strip's sentence and labels. `pct` holds one "%d" and "%%" (Turkish: one "%s").
struct SpeedStripL {
    std::string same;
    std::string pct;
    std::string min;
    std::string usual;
    std::string max;
    std::string stream;
    friend bool operator==(const SpeedStripL&, const SpeedStripL&) = default;
};

// The stall-card sentences after a speed verdict. `lowPct` is formatted like `pct`.
struct SpeedVerdictL {
    std::string choppy;
    std::string choppyEth;
    std::string lowPct;
    friend bool operator==(const SpeedVerdictL&, const SpeedVerdictL&) = default;
};

namespace SpeedTextsData {
const std::vector<std::pair<std::string, SpeedStripL>>& strip();
const std::vector<std::pair<std::string, SpeedVerdictL>>& verdict();
const LangTable<std::string>& later();
const LangTable<std::string>& meteredOff();
const LangTable<std::string>& fail();
} // namespace SpeedTextsData

namespace SpeedStripTexts {
const LangTable<SpeedStripL>& BY_LANG();
const SpeedStripL& of(std::optional<std::string_view> lang);
// "40 % Ihrer üblichen Geschwindigkeit"; Turkish "Olağan hızınızın %40'ı".
std::string percentSentence(std::optional<std::string_view> lang, int64_t n);
std::set<std::string> codes();
} // namespace SpeedStripTexts

namespace SpeedVerdictTexts {
const LangTable<SpeedVerdictL>& BY_LANG();
const SpeedVerdictL& of(std::optional<std::string_view> lang);
std::string lowPctSentence(std::optional<std::string_view> lang, int64_t n);
std::string choppy(std::optional<std::string_view> lang, bool ethernet);
std::set<std::string> codes();
} // namespace SpeedVerdictTexts

namespace SpeedBlockedTexts {
std::string of(ManualGate::Block block, std::optional<std::string_view> lang);
std::set<std::string> codes();
std::set<std::string> codesMeteredOff();
} // namespace SpeedBlockedTexts

namespace SpeedFailTexts {
std::string of(std::optional<std::string_view> lang);
std::set<std::string> codes();
} // namespace SpeedFailTexts

} // namespace ondrel
