#pragma once

#include "core/reports/status/RefusalNet.h"
#include "core/reports/stall/Sentence.h"
#include "core/reports/status/StatusLine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The status lines of the sentences that have one: C1, C4 and C6.
namespace ondrel::StatusLines {

// The program shows the store wording: the third label names the channel list.
inline constexpr bool resellerLinks = false;

std::optional<StatusLine> forSentence(Sentence s, bool networkUp, std::optional<double> avgMbps, bool komfort,
                                      std::optional<std::string_view> lang);

StatusLine c1(bool networkUp, std::optional<std::string_view> lang);
StatusLine c4(std::optional<std::string_view> lang, bool resellerLinks);
// The tail "Ø <rate> Mbit/s" only for a finite rate above 0 outside comfort mode.
StatusLine c6(std::optional<double> avgMbps, bool komfort, std::optional<std::string_view> lang,
              const std::function<std::string(double)>& fmt);
// The provider label in the reseller wording, the channel list's otherwise.
std::string thirdLabel(std::optional<std::string_view> lang, bool resellerLinks);

bool komfortShown(std::optional<Sentence> s);
bool networkUp(RefusalNetEvidence::Net net);

} // namespace ondrel::StatusLines
