#pragma once

#include "core/reports/text/LangTable.h"
#include "core/reports/stall/Sentence.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

// One language's texts of the sentences that have one.
struct StallSentenceL {
    std::string c1;
    std::string c3;
    std::string c4;
    std::string c6;
    friend bool operator==(const StallSentenceL&, const StallSentenceL&) = default;
};

namespace StallSentenceTexts {

// The reseller wording: c4 names the viewer's provider.
const LangTable<StallSentenceL>& BY_LANG();
// The store wording of c4, which names the viewer's channel list.
const LangTable<std::string>& C4_STORE();
// BY_LANG with the store c4; what the program shows.
const LangTable<StallSentenceL>& BY_LANG_STORE();

// A code without a record, or none, gives German.
const StallSentenceL& of(std::optional<std::string_view> lang, bool resellerLinks);
// C1, C3, C4 and C6 have a text; the others none.
std::optional<std::string> text(Sentence s, std::optional<std::string_view> lang, bool resellerLinks);
std::set<std::string> codes();

} // namespace StallSentenceTexts

} // namespace ondrel
