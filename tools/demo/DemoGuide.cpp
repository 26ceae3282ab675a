/*
 * Turns the catalog into an XMLTV guide without storing any programme: each channel's schedule is
 * drawn from a random generator seeded by catalog, guide id and window start. The constructor
 * indexes the guide ids, covers() decides which have programmes, programmes() draws one schedule
 * and document() joins them all and keeps the result for the day. The catalog is held by reference
 * and must outlive the guide.
 */
#include "tools/demo/DemoGuide.h"

#include "core/base/Fnv1a.h"
#include "tools/demo/DemoText.h"
#include "bench/gen/Rng.h"

#include <array>

namespace ondrel::demo {
namespace {

constexpr int64_t kDay = 86'400;
// 30 and 60 stand twice so that these lengths come up more often.
constexpr std::array<int, 8> kMinutes{15, 30, 30, 45, 60, 60, 90, 120};

uint64_t hashOf(std::string_view text) {
    Fnv1a64 hash;
    hash.addBytes(text);
    return hash.value();
}

} // namespace

// When several channels share a guide id, emplace keeps the first one's language and name.
DemoGuide::DemoGuide(const DemoCatalog& catalog)
    : catalog_(catalog) {
    for (const DemoChannel& channel : catalog.channels) {
        if (!channel.epgId) continue;
        languages_.emplace(*channel.epgId, channel.language);
        names_.emplace(*channel.epgId, channel.name);
    }
}

int64_t DemoGuide::dayStart(int64_t nowSec) {
    // The second remainder keeps times before 1970 right: -1 gives 86399, so its day starts at
    // -86400.
    return nowSec - ((nowSec % kDay) + kDay) % kDay;
}

bool DemoGuide::covers(const std::string& epgId) const {
    // The hash picks about one id in twenty to go without programmes, the same ones on every run.
    return languages_.contains(epgId) && hashOf(epgId) % 20 != 0;
}

std::vector<DemoProgramme> DemoGuide::programmes(const std::string& epgId, int64_t nowSec) const {
    std::vector<DemoProgramme> out;
    if (!covers(epgId)) return out;
    const int64_t from = dayStart(nowSec) - kDaysBack * kDay;
    const int64_t to = dayStart(nowSec) + kDaysAhead * kDay;
    const int language = languages_.at(epgId);
    const std::vector<std::string> words = DemoCatalog::words(language);
    // The order of the draws below is part of the result: one draw more or less changes everything
    // after it.
    bench::Rng rng(catalog_.seed ^ hashOf(epgId) ^ static_cast<uint64_t>(from));
    // Programmes follow without gaps, and the last may end after the window.
    for (int64_t start = from; start < to;) {
        const int64_t stop = start + 60 * kMinutes[rng.below(kMinutes.size())];
        std::string title = words[rng.below(words.size())];
        if (rng.percent(40)) title += ": " + words[rng.below(words.size())];
        std::string desc;
        const int n = rng.range(6, 14);
        for (int i = 0; i < n; ++i)
            desc += (i ? " " : "") + words[rng.below(words.size())];
        out.push_back({start, stop, std::move(title), desc + "."});
        start = stop;
    }
    return out;
}

std::shared_ptr<const DemoGuide::Document> DemoGuide::document(int64_t nowSec) const {
    const int64_t day = dayStart(nowSec);
    {
        std::lock_guard lock(mutex_);
        if (cached_ && cached_->lastModifiedSec == day) return cached_;
    }
    // Built outside the lock, so two first callers may both build; for the same day their
    // documents are equal.
    auto made = std::make_shared<Document>();
    made->lastModifiedSec = day;
    made->lastModified = httpDate(day);
    made->etag = "\"ondrel-demo-" + std::to_string(catalog_.seed) + "-" + std::to_string(day) + "\"";
    std::string& xml = made->xml;
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
          "<tv generator-info-name=\"ondrel-demo\">\n";
    for (const auto& [id, name] : names_) {
        if (!covers(id)) continue;
        xml += "  <channel id=\"" + xmlEscaped(id) + "\"><display-name>" + xmlEscaped(name) +
               "</display-name></channel>\n";
    }
    // XMLTV wants all channels before the first programme, hence a second pass.
    for (const auto& [id, name] : names_) {
        for (const DemoProgramme& p : programmes(id, nowSec)) {
            xml += "  <programme start=\"" + xmltvTime(p.startSec) + "\" stop=\"" + xmltvTime(p.stopSec) +
                   "\" channel=\"" + xmlEscaped(id) + "\">\n    <title>" + xmlEscaped(p.title) +
                   "</title>\n    <desc>" + xmlEscaped(p.desc) + "</desc>\n  </programme>\n";
            ++made->programmes;
        }
    }
    xml += "</tv>\n";
    std::lock_guard lock(mutex_);
    cached_ = std::move(made);
    return cached_;
}

} // namespace ondrel::demo
