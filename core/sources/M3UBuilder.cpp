/*
 * Turns playlist lines into live channels, films and series. `line` takes them in order and holds
 * the details of the latest #EXTINF and #EXTGRP until an address line arrives; `emit` then settles
 * group, name, logo and guide id and routes the entry by the kind of its address. `build` comes
 * last: it resolves what is pending, moves the collected lists out and judges whether the input
 * was a playlist at all, so a builder yields one catalog.
 */
#include "sources/M3UBuilder.h"

#include "lists/SearchNorm.h"
#include "sources/M3UPatterns.h"
#include "sources/M3UText.h"

namespace ondrel::m3u {

void Builder::line(std::string_view raw) {
    // The fingerprint covers the raw line before trimming, so a changed blank inside a line alters
    // it, while wholly empty lines do not count. Each line is hashed by UTF-16 units: "ab" gives
    // 97 * 31 + 98 = 3105.
    if (!raw.empty()) {
        uint32_t h = 0;
        forEachUtf16(raw, [&](char16_t unit) { h = h * 31 + unit; });
        fp_ = fp_ * 31 + h;
        ++lineNo_;
    }
    std::string_view t = trim(raw);
    if (!t.empty()) {
        ++nonEmpty_;
        // Only the first non-empty line can be the header; a later #EXTM3U does not count.
        if (!headerSeen_) {
            headerSeen_ = true;
            header_ = startsWithNoCase(t, "#EXTM3U");
        }
    }
    // A further #EXTINF before any address replaces the name, attributes and duration of the one
    // before it.
    if (startsWithNoCase(t, "#EXTINF")) {
        extinfPending_ = true;
        name_ = M3UParser::extinfName(t);
        attrs_ = M3UParser::attrsOf(t.substr(0, M3UParser::attrsEnd(t)));
        duration_ = M3UParser::durationOf(t);
        return;
    }
    if (startsWithNoCase(t, "#EXTGRP:")) {
        extgrp_ = trimBlanks(t.substr(8));
        return;
    }
    // Blank lines and other # lines leave the pending entry alone, so they may stand between
    // #EXTINF and its address.
    if (t.empty() || t[0] == '#') return;
    if (M3UParser::hasStreamScheme(t)) {
        ++schemeLines_;
        if (extinfPending_) extinfUrl_ = true;
        emit(t);
    } else if (!marker_) {
        // Signs of a web page or a JSON reply. They weigh against the input in `build`, and one
        // hit is enough, so later lines are not searched.
        marker_ = containsNoCase(t, "<html") || containsNoCase(t, "<!doctype") ||
                  containsNoCase(t, "<body") || t.find("{\"") != std::string_view::npos;
    }
    // The pending entry belongs to this line, stream address or not; the duration stays.
    extinfPending_ = false;
    name_ = {};
    attrs_.clear();
    extgrp_.reset();
}

void Builder::emit(std::string_view url) {
    std::optional<std::string_view> rawGroup;
    // A blank group-title counts as missing, which lets the #EXTGRP value step in.
    if (const auto* title = attrs_.find("group-title"); title && !isBlankText(*title)) {
        rawGroup = *title;
    } else if (extgrp_) {
        rawGroup = extgrp_;
    }
    std::optional<std::string> group = cleanGroup(rawGroup);

    // The #EXTINF name comes first, then tvg-name. If both are blank the name stays empty, and
    // `addLive` and `addFilm` make up a numbered one.
    std::string_view name;
    if (!isBlankText(name_)) {
        name = name_;
    } else if (const auto* tvgName = attrs_.find("tvg-name")) {
        name = trim(*tvgName);
    }

    std::optional<std::string_view> logo;
    if (const auto* value = attrs_.find("tvg-logo"); value && !isBlankText(*value)) logo = *value;

    std::optional<std::string_view> epg;
    if (const auto* value = attrs_.find("tvg-id")) {
        // Everything from the first "@" is cut: "news.de@HD" becomes "news.de". Without an "@",
        // find returns npos and the whole value is kept.
        std::string_view id = trimBlanks(value->substr(0, value->find('@')));
        if (!id.empty() && !equalsNoCase(id, "null")) epg = id;
    }

    switch (M3UParser::pathKind(url)) {
    case 0:
        addLive(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        break;
    case 1:
        addFilm(url, name, group, logo);
        break;
    case 2:
        episode(url, name, group, logo);
        break;
    default:
        ++typing_.bare;
        // An address whose kind the path does not reveal goes to `bareItem` only with heuristics
        // on; otherwise it is counted and added as a live channel.
        if (heuristics_) {
            bareItem(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        } else {
            ++typing_.bareLive;
            addLive(url, name, group, logo, epg, M3UCatchup::parse(attrs_));
        }
        break;
    }
}

// Blanks at the ends are dropped and inner runs become one space, so " News  HD " gives "News HD".
// Results are remembered by raw text, with an empty entry standing for a group that cleaned to
// nothing.
std::optional<std::string> Builder::cleanGroup(std::optional<std::string_view> raw) {
    if (!raw) return std::nullopt;
    if (auto hit = cleanMemo_.find(*raw); hit != cleanMemo_.end()) {
        if (hit->second.empty()) return std::nullopt;
        return hit->second;
    }
    std::string spaced;
    spaced.reserve(raw->size());
    for (size_t i = 0; i < raw->size(); ++i) {
        // C2 A0 is the UTF-8 form of the no-break space. It becomes a plain space before trimming,
        // so it is also removed at the ends.
        if ((*raw)[i] == '\xC2' && i + 1 < raw->size() && (*raw)[i + 1] == '\xA0') {
            spaced += ' ';
            ++i;
        } else {
            spaced += (*raw)[i];
        }
    }
    std::string_view trimmed = trim(spaced);
    std::string cleaned;
    cleaned.reserve(trimmed.size());
    bool inSpace = false;
    for (size_t i = 0; i < trimmed.size();) {
        size_t start = i;
        char32_t c = nextScalar(trimmed, i);
        if (isSpaceOrNewline(c)) {
            if (!inSpace) cleaned += ' ';
            inSpace = true;
        } else {
            cleaned.append(trimmed.substr(start, i - start));
            inSpace = false;
        }
    }
    if (!cleaned.empty()) {
        // Groups that differ only in case become one, under the form seen first.
        auto [it, fresh] = canon_.try_emplace(lower(cleaned), cleaned);
        if (!fresh) cleaned = it->second;
    }
    cleanMemo_.emplace(std::string(*raw), cleaned);
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

int64_t Builder::rank(TextMap<int64_t>& map, const std::optional<std::string>& group) {
    std::string_view key = group ? std::string_view(*group) : std::string_view();
    if (auto hit = map.find(key); hit != map.end()) return hit->second;
    // The size before insertion is the next free index, so groups are numbered 0, 1, 2 in order of
    // first appearance. Entries without a group share the empty key, which `cleanGroup` never
    // returns as a name.
    auto index = static_cast<int64_t>(map.size());
    map.emplace(std::string(key), index);
    return index;
}

void Builder::addLive(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                      std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                      const std::optional<M3UCatchup::Info>& cu) {
    // With playlist 1 and address u, the first entry in group A claims "1:u" and "1:u#A". A repeat
    // in A finds both and is dropped; one in group B becomes "1:u#B" and is kept.
    std::string id = plText_ + ":" + std::string(url);
    if (seenLive_.contains(id)) {
        id += '#';
        if (group) id += *group;
        if (seenLive_.contains(id)) return;
    } else {
        // Also claim the suffixed form, so that a repeat in the same group is dropped
        // rather than kept under the suffix.
        seenLive_.insert(id + "#" + (group ? *group : std::string()));
    }
    seenLive_.insert(id);
    Channel channel;
    // Numbered from the kept channels, so dropped repeats leave no gaps.
    channel.num = static_cast<int64_t>(live_.size()) + 1;
    channel.playlistId = pl_;
    channel.name = isBlankText(name) ? "Kanal " + std::to_string(channel.num) : std::string(name);
    channel.grp = group;
    if (logo) channel.logo = std::string(*logo);
    channel.streamUrl = std::string(url);
    if (epg) channel.epgChannelId = std::string(*epg);
    if (cu) {
        channel.archiveDays = cu->days;
        channel.archiveSource = cu->source;
        // Copies the id, so it must run before the id is moved into the channel below.
        if (cu->days != 0) channel.archiveSid = id;
    }
    channel.catOrder = rank(rankLive_, group);
    channel.id = std::move(id);
    live_.push_back(std::move(channel));
}

void Builder::addFilm(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                      std::optional<std::string_view> logo) {
    // Films follow the same repeat rule as `addLive`, but ":vod:" and a separate set keep their
    // ids apart from a channel with the same address.
    std::string id = plText_ + ":vod:" + std::string(url);
    if (seenVod_.contains(id)) {
        id += '#';
        if (group) id += *group;
        if (seenVod_.contains(id)) return;
    } else {
        // Also claim the suffixed form, so that a repeat in the same group is dropped
        // rather than kept under the suffix.
        seenVod_.insert(id + "#" + (group ? *group : std::string()));
    }
    seenVod_.insert(id);
    Vod film;
    film.id = std::move(id);
    film.playlistId = pl_;
    film.num = static_cast<int64_t>(vod_.size()) + 1;
    film.name = isBlankText(name) ? "Film " + std::to_string(film.num) : std::string(name);
    // Normalized after the fallback name is set, so a film named only by its number gets a search
    // form too.
    film.nameNorm = SearchNorm::normalize(film.name);
    if (maybeYear(film.name))
        if (auto year = lastYear(film.name)) film.year = std::string(*year);
    film.category = group;
    if (logo) film.poster = std::string(*logo);
    film.streamUrl = std::string(url);
    film.catOrder = rank(rankVod_, group);
    vod_.push_back(std::move(film));
}

M3UCatalog Builder::build() {
    // Must run before the series and lists are read, so that entries still held back can take
    // their place.
    resolvePending();
    M3UCatalog catalog;
    catalog.series.reserve(seriesOrder_.size());
    for (SeriesAcc* acc : seriesOrder_) {
        M3USeries entry;
        Series& series = entry.series;
        series.id = plText_ + ":series:m" + M3UParser::fnv64(acc->key);
        series.playlistId = pl_;
        series.num = acc->num;
        series.name = acc->title;
        series.nameNorm = SearchNorm::normalize(acc->title);
        series.category = acc->group;
        series.poster = acc->poster;
        series.catOrder = acc->rank;
        entry.episodes = std::move(acc->eps);
        catalog.series.push_back(std::move(entry));
    }
    // Mixing in the parser version changes the fingerprint of an unchanged playlist whenever that
    // version changes.
    uint32_t acc = (fp_ * 31 + lineNo_) * 31 + static_cast<uint32_t>(M3UParser::parserVersion);
    // Going through int32_t keeps the sign of the 32-bit value: 0xFFFFFFFF becomes -1, not
    // 4294967295.
    catalog.fp = static_cast<int64_t>(static_cast<int32_t>(acc));
    // Without a header or an #EXTINF followed by an address, at least nine in ten non-empty lines
    // must be addresses: 9 of 10 passes (90 >= 90), 8 of 10 fails (80 < 90).
    catalog.valid =
        header_ || extinfUrl_ || (nonEmpty_ > 0 && 10 * schemeLines_ >= 9 * nonEmpty_ && !marker_);
    catalog.channels = M3UParser::applyInfoSeparators(std::move(live_));
    catalog.vod = std::move(vod_);
    catalog.typing = typing_;
    return catalog;
}

} // namespace ondrel::m3u
