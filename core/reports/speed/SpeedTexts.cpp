/*
 * Answers each request for a speed text with the wording for a language, filling in a percentage
 * where the sentence has one. The strip and verdict records arrive as plain lists, which tableOf
 * turns into lookup tables on first use; the blocked and failure texts arrive as finished tables
 * and are only looked up. Records come back by reference, sentences as strings of their own.
 */
#include "core/reports/speed/SpeedTexts.h"

#include "core/reports/text/PlaceholderText.h"
#include "core/reports/text/TrSuffix.h"

namespace ondrel {

namespace {

template <class Record>
LangTable<Record> tableOf(const std::vector<std::pair<std::string, Record>>& list) {
    std::map<std::string, Record, std::less<>> records;
    // emplace keeps the first record if a code is listed twice.
    for (const auto& [code, record] : list)
        records.emplace(code, record);
    return LangTable<Record>("de", std::move(records));
}

// An empty lang never equals "tr" and takes the integer branch. There "%d%% of your usual speed"
// with n = 40 becomes "40% of your usual speed"; for Turkish, sign, number and suffix replace "%s"
// together.
std::string percentText(std::optional<std::string_view> lang, const std::string& format, int64_t n) {
    if (lang == "tr") return placeholder::replaceAll(format, "%s", TrSuffix::percent(n));
    return placeholder::formatInteger(format, n);
}

} // namespace

const LangTable<SpeedStripL>& SpeedStripTexts::BY_LANG() {
    static const LangTable<SpeedStripL> table = tableOf(SpeedTextsData::strip());
    return table;
}

const SpeedStripL& SpeedStripTexts::of(std::optional<std::string_view> lang) {
    return BY_LANG().of(lang);
}

std::string SpeedStripTexts::percentSentence(std::optional<std::string_view> lang, int64_t n) {
    return percentText(lang, of(lang).pct, n);
}

std::set<std::string> SpeedStripTexts::codes() {
    return BY_LANG().codes();
}

const LangTable<SpeedVerdictL>& SpeedVerdictTexts::BY_LANG() {
    static const LangTable<SpeedVerdictL> table = tableOf(SpeedTextsData::verdict());
    return table;
}

const SpeedVerdictL& SpeedVerdictTexts::of(std::optional<std::string_view> lang) {
    return BY_LANG().of(lang);
}

std::string SpeedVerdictTexts::lowPctSentence(std::optional<std::string_view> lang, int64_t n) {
    return percentText(lang, of(lang).lowPct, n);
}

std::string SpeedVerdictTexts::choppy(std::optional<std::string_view> lang, bool ethernet) {
    const SpeedVerdictL& record = of(lang);
    // The Ethernet wording leaves out the advice to move closer to the router or use a cable.
    return ethernet ? record.choppyEth : record.choppy;
}

std::set<std::string> SpeedVerdictTexts::codes() {
    return BY_LANG().codes();
}

std::string SpeedBlockedTexts::of(ManualGate::Block block, std::optional<std::string_view> lang) {
    switch (block) {
    case ManualGate::Block::BUDGET:
        return SpeedTextsData::later().of(lang);
    case ManualGate::Block::METERED_OFF:
        return SpeedTextsData::meteredOff().of(lang);
    }
    // Reached only by a value outside the two cases; it gets the same text as BUDGET.
    return SpeedTextsData::later().of(lang);
}

std::set<std::string> SpeedBlockedTexts::codes() {
    return SpeedTextsData::later().codes();
}

std::set<std::string> SpeedBlockedTexts::codesMeteredOff() {
    return SpeedTextsData::meteredOff().codes();
}

std::string SpeedFailTexts::of(std::optional<std::string_view> lang) {
    return SpeedTextsData::fail().of(lang);
}

std::set<std::string> SpeedFailTexts::codes() {
    return SpeedTextsData::fail().codes();
}

} // namespace ondrel
