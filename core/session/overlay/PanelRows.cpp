/*
 * Builds the panels as plain titles and rows from lists the caller passes in, keeping nothing
 * between calls. Each row carries an id for the view and an arg for the click;
 * OverlayCommands::pick decides the step from the panel and that arg. For programme and recent
 * rows arg is an index, so the click must be resolved against the same list the panel was built
 * from.
 */
#include "core/session/overlay/PanelRows.h"

#include "core/guide/EpgClock.h"
#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/vod/VodFormat.h"
#include "core/vod/VodTitle.h"

namespace ondrel::PanelRows {
namespace {

// Text of nothing but blanks gives an empty string; the early return is needed because npos is no
// valid start for substr.
std::string trimmed(std::string_view text) {
    const size_t from = text.find_first_not_of(" \t\n\r");
    if (from == std::string_view::npos) return {};
    const size_t to = text.find_last_not_of(" \t\n\r");
    return std::string(text.substr(from, to - from + 1));
}

} // namespace

Panel audio(const std::vector<Track>& tracks, int current, const Text& text) {
    Panel panel{text("I18n.panelAudio"), {}};
    for (const Track& t : tracks)
        panel.rows.push_back(
            {.id = "a" + std::to_string(t.id), .label = t.name, .on = t.id == current, .arg = t.id});
    return panel;
}

// Numeric ids give "s3" or "s-1", so none of these rows can take the id "s-rule", which pick
// treats specially.
Panel subs(const std::vector<Track>& tracks, int current, const Text& text) {
    Panel panel{text("I18n.panelSubtitles"), {}};
    for (const Track& t : tracks)
        panel.rows.push_back({.id = "s" + std::to_string(t.id),
                              .label = t.id < 0 ? text("I18n.toggleAus") : t.name,
                              .on = t.id == current,
                              .arg = t.id});
    return panel;
}

Panel archive(const std::string& channelName, const std::vector<EpgEvent>& events,
              const std::optional<EpgEvent>& current, const std::string& lang) {
    Panel panel{ChannelNaming::clean(channelName), {}};
    panel.rows.reserve(events.size());
    const EpgClock::Zone zone;
    const EpgClock::DateText dayText("EEEE, d. MMMM", lang);
    // The day's text is written only when the wall-clock date moves on: one date, one text.
    std::optional<int64_t> lastDay;
    std::string lastText;
    for (size_t i = 0; i < events.size(); ++i) {
        const EpgEvent& e = events[i];
        // With no current programme the comparison with e is false for each row, so none is marked
        // on.
        Row row{.id = "e" + std::to_string(e.startSec),
                .label = e.title,
                .detail = zone.hm(e.startSec) + "\u2013" + zone.hm(e.endSec),
                .on = current == e,
                .arg = static_cast<int64_t>(i)};
        const int64_t day = zone.localDay(e.startSec);
        // An empty lastDay differs from any day, so the first row always enters this block and
        // gets a header.
        if (day != lastDay) {
            std::string text = dayText.of(e.startSec);
            // The pattern has no year, so two different days can read the same; the second then
            // gets no header of its own.
            if (!lastDay || text != lastText) row.header = text;
            lastDay = day;
            // The header has already taken its copy, so the text can be moved here.
            lastText = std::move(text);
        }
        panel.rows.push_back(std::move(row));
    }
    return panel;
}

Panel recent(const std::vector<RecentChannel>& rows, const std::map<std::string, std::string>& nowTitles,
             const Text& text) {
    Panel panel{text("I18n.zuletztGesehen"), {}};
    const std::string none = text("I18n.noInformation");
    for (size_t i = 0; i < rows.size(); ++i) {
        const RecentChannel& r = rows[i];
        std::optional<std::string> now;
        // A channel without a guide id, or whose id has no entry in nowTitles, leaves now empty
        // and shows the no-information text.
        if (r.epg)
            if (const auto found = nowTitles.find(*r.epg); found != nowTitles.end()) now = found->second;
        panel.rows.push_back({.id = "r" + r.id,
                              .label = std::to_string(r.num) + "  " + ChannelNaming::clean(r.name),
                              .detail = now.value_or(none),
                              .arg = static_cast<int64_t>(i)});
    }
    return panel;
}

std::optional<Channel> recentChannel(const RecentChannel& row, const std::optional<Channel>& inCatalog,
                                     bool adultUnlocked) {
    // The lock is checked on the channel that would really play, so a catalog entry's flag and
    // group count rather than the record's.
    Channel channel = inCatalog ? *inCatalog : row.channel();
    if (!adultUnlocked && (channel.adult || AdultGate::isAdultGroup(channel.grp))) return std::nullopt;
    return channel;
}

std::string filmLabel(const std::string& name, const std::optional<std::string>& year) {
    std::string label = VodTitle::clean(name);
    const std::string y = trimmed(year.value_or(""));
    // The literal word "null" counts as no year, just like blank text.
    if (!y.empty() && y != "null") {
        // With the year " 2019 ", a cleaned title "Film" becomes "Film  2019", while "Film 2019"
        // stays as it is.
        if (!label.ends_with(y)) label += "  " + y;
        return label;
    }
    // The date is looked for in the raw name, not in the cleaned label.
    if (const std::optional<std::string> date = VodFormat::airDate(name)) label += "  " + *date;
    return label;
}

Request request(std::string_view text, bool archiveSession) {
    // An archive request without an archive session opens nothing instead of falling back to
    // another panel.
    if (text == "archive") return archiveSession ? Request::archive : Request::none;
    if (text == "recent") return Request::recent;
    if (text == "audio") return Request::audio;
    if (text == "subs") return Request::subs;
    if (text == "list") return Request::list;
    return Request::none;
}

} // namespace ondrel::PanelRows
