#include "base/Hex.h"
#include "sources/m3u/M3UBuilder.h"
#include "sources/m3u/M3UPatterns.h"
#include "sources/m3u/M3UText.h"
#include "text/Ascii.h"
#include "text/Trim.h"
#include "text/Utf.h"

#include <array>
#include <unicode/uchar.h>

namespace ondrel::m3u {

namespace {

constexpr std::string_view tmdbHost = "image.tmdb.org";
constexpr std::array<std::string_view, 8> videoExtensions{"mp4", "mkv", "avi", "mov",
                                                          "m4v", "wmv", "flv", "webm"};
constexpr std::array<std::string_view, 4> liveExtensions{"ts", "m3u8", "m3u", "mpd"};

template <size_t N>
bool among(const std::array<std::string_view, N>& set, std::string_view value) {
    for (auto item : set)
        if (item == value) return true;
    return false;
}

int64_t pct(int64_t x, int64_t n) {
    return n == 0 ? 0 : x * 100 / n;
}

bool isCombining(char32_t c) {
    if (c < 0x300) return false;
    int category = text::generalCategory(c);
    return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
           category == U_ENCLOSING_MARK || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

bool isLetterOrNumber(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    int category = text::generalCategory(c);
    return text::isLetter(c) || category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

// Drops trailing characters that are neither letters, numbers, ")" nor "]". A character is
// its base with the marks that follow it, so "é" written with a combining accent stays.
std::string_view trimTitleTail(std::string_view title) {
    size_t end = title.size();
    while (end > 0) {
        size_t start = previousScalarStart(title, end);
        size_t probe = start;
        char32_t c = nextScalar(title, probe);
        while (isCombining(c) && start > 0) {
            start = previousScalarStart(title, start);
            probe = start;
            c = nextScalar(title, probe);
        }
        if (isLetterOrNumber(c) || c == ')' || c == ']') break;
        end = start;
    }
    return title.substr(0, end);
}

} // namespace

std::string Flat::names() const {
    std::string out;
    auto add = [&](bool on, std::string_view name) {
        if (!on) return;
        if (!out.empty()) out += ',';
        out += name;
    };
    add(tvg, "tvg-id");
    add(yr, "year");
    add(tmdb, "tmdb-logo");
    add(dur, "duration");
    add(vidExt, "video-ext");
    return out;
}

const Verdict& GStat::verdict(const Flat& flat) {
    if (v) return *v;
    const Patterns& p = patterns();
    std::string_view title = group ? std::string_view(*group) : std::string_view();
    bool vt = p.vodToken.search(title);
    bool fw = p.filmWord.search(title);
    bool sw = p.seriesWord.search(title);
    bool lw = p.liveWord.search(title);
    int64_t epw = ep + weak;
    bool lowTvg = pct(tvg, n) < 6 || flat.tvg;
    bool lowTvg20 = pct(tvg, n) < 21 || flat.tvg;

    Verdict verdict;
    verdict.vodToken = vt;
    // Episode evidence decides "not film" before any film rule is tried.
    if (ep > 0 && pct(epw, n) >= 30) {
        verdict.weakSeries = true;
    } else {
        verdict.weakSeries = sw && n >= 5 && pct(weak, n) >= 50;
        if (pct(epw, n) >= 30) {
        } else if (vt && lowTvg) {
            verdict.film = true;
        } else if (fw && n >= 5 && pct(yr, n) >= 50 && !flat.yr &&
                   (pct(tmdb, n) >= 50 || pct(vidExt, n) >= 50) && lowTvg20) {
            verdict.film = true;
        } else if (!lw && n >= 30 && pct(yr, n) >= 80 && pct(tmdb, n) >= 50 && lowTvg) {
            verdict.film = true;
        } else if (!flat.dur && n >= 5 && pct(dur, n) >= 80 &&
                   (pct(yr, n) >= 30 || pct(tmdb, n) >= 30 || pct(vidExt, n) >= 30) && lowTvg20) {
            verdict.film = true;
        }
    }
    if (verdict.film) {
        verdict.signal = true;
    } else {
        verdict.signal = sw || fw || vt || verdict.weakSeries || epw > 0 || pct(yr, n) >= 30 || dur > 0 ||
                         tmdb > 0 || vidExt > 0;
    }
    v = verdict;
    return *v;
}

GStat& Builder::stat(GroupRef group) {
    if (lastStat_ && lastStatGroup_ == group) return *lastStat_;
    std::string_view key = group ? std::string_view(*group) : std::string_view();
    auto hit = gstats_.find(key);
    if (hit == gstats_.end()) {
        auto fresh = std::make_unique<GStat>();
        fresh->group = groupValue(group);
        hit = gstats_.emplace(std::string(key), std::move(fresh)).first;
    }
    lastStatGroup_ = group;
    lastStat_ = hit->second.get();
    return *hit->second;
}

void Builder::bareItem(std::string_view url, std::string_view name, GroupRef group,
                       std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                       std::optional<M3UCatchup::Info> cu) {
    GStat& gs = stat(group);
    ++gs.n;
    if (maybeSxxEyy(name) && findSxxEyy(name)) {
        ++gs.ep;
        ++typing_.bareSeries;
        episode(url, name, group, logo);
        return;
    }
    int flags = 0;
    if (hasNumeric(name) && (findNxNN(name) || (maybeWeakEp(name) && patterns().weakEp.search(name)))) {
        flags |= WeakEpisode;
        ++gs.weak;
    }
    if (maybeYear(name) && hasYear(name)) {
        flags |= Year;
        ++gs.yr;
    }
    if (logo && text::containsIgnoringAsciiCase(*logo, tmdbHost)) {
        flags |= TmdbPoster;
        ++gs.tmdb;
    }
    if (auto ext = M3UParser::extOf(url)) {
        if (among(videoExtensions, *ext)) {
            flags |= VideoExt;
            ++gs.vidExt;
        } else if (among(liveExtensions, *ext)) {
            flags |= LiveExt;
        }
    }
    if (duration_ > 0) {
        flags |= PositiveDuration;
        ++gs.dur;
    }
    if (epg) {
        flags |= GuideId;
        ++gs.tvg;
    }
    pend_.push_back(Pend{url, name, group, logo, epg, flags, std::move(cu)});
}

void Builder::resolvePending() {
    int64_t waiting = 0, t = 0, y = 0, m = 0, d = 0, vx = 0;
    for (const auto& [key, gs] : gstats_) {
        waiting += gs->n - gs->ep;
        t += gs->tvg;
        y += gs->yr;
        m += gs->tmdb;
        d += gs->dur;
        vx += gs->vidExt;
    }
    if (waiting >= 50) {
        auto flat = [&](int64_t x) { return 1000 * x <= 5 * waiting || 1000 * x >= 995 * waiting; };
        flat_ = Flat{flat(t), flat(y), flat(m), flat(d), flat(vx)};
    }
    typing_.flatSignals = flat_.names();

    for (Pend& p : pend_) {
        const Verdict& verdict = stat(p.group).verdict(flat_);
        Kind kind = Kind::Live;
        if (p.flags & LiveExt) {
            kind = Kind::Live;
        } else if ((p.flags & GuideId) && !(p.flags & (TmdbPoster | VideoExt | PositiveDuration)) &&
                   !flat_.tvg) {
            kind = Kind::Live;
        } else if (verdict.weakSeries && (p.flags & WeakEpisode)) {
            kind = Kind::Series;
        } else if (verdict.film) {
            kind = Kind::Film;
        } else if (p.flags & Year) {
            kind = (p.flags & (TmdbPoster | VideoExt | PositiveDuration)) || verdict.vodToken ? Kind::Film
                                                                                              : Kind::Live;
        }
        switch (kind) {
        case Kind::Series:
            ++typing_.bareSeries;
            episode(p.url, p.rawName, p.group, p.logo);
            break;
        case Kind::Film:
            ++typing_.bareVod;
            addFilm(p.url, p.rawName, p.group, p.logo);
            break;
        case Kind::Live:
            ++typing_.bareLive;
            if (verdict.signal) ++typing_.ambiguousLive;
            addLive(p.url, p.rawName, p.group, p.logo, p.epg, std::move(p.cu));
            break;
        }
    }
    pend_.clear();
}

void Builder::episode(std::string_view url, std::string_view name, GroupRef group,
                      std::optional<std::string_view> logo) {
    std::optional<CodeMatch> match = findSxxEyy(name);
    if (!match) match = findNxNN(name);
    int64_t season = 1;
    int64_t number = 0;
    std::string_view title = name;
    if (match) {
        season = match->first.value_or(1);
        number = match->second.value_or(0);
        title = trimTitleTail(name.substr(0, match->begin));
    }
    // Views into the text, the group memo or a literal: all outlive the parse.
    std::string_view seriesTitle;
    if (!text::isBlank(title)) {
        seriesTitle = title;
    } else if (!text::isBlank(name)) {
        seriesTitle = name;
    } else if (group) {
        seriesTitle = *group;
    } else {
        seriesTitle = "Serie";
    }
    // The key is built in a buffer kept between episodes; only a new series copies it.
    std::string& key = keyBuffer_;
    key.clear();
    if (group) key += *group;
    key += '\0';
    // Episodes of one series repeat its title: lower-case each title once.
    auto folded = lowerMemo_.find(seriesTitle);
    if (folded == lowerMemo_.end())
        folded = lowerMemo_.emplace(std::string(seriesTitle), lower(seriesTitle)).first;
    key += folded->second;

    // Episodes of one series mostly follow each other.
    SeriesAcc* found = lastSeries_ && lastSeries_->key == key ? lastSeries_ : nullptr;
    if (!found) {
        auto hit = series_.find(key);
        if (hit == series_.end()) {
            auto acc = std::make_unique<SeriesAcc>();
            acc->key = key;
            acc->title = std::string(seriesTitle);
            acc->group = groupValue(group);
            acc->rank = rank(rankSer_, group);
            acc->num = static_cast<int64_t>(seriesOrder_.size()) + 1;
            seriesOrder_.push_back(acc.get());
            hit = series_.emplace(key, std::move(acc)).first;
        }
        found = hit->second.get();
    }
    lastSeries_ = found;
    SeriesAcc& acc = *found;
    if (!acc.poster && logo) acc.poster = std::string(*logo);

    const uint64_t address = M3UParser::fnv64Value(url);
    if (!acc.ids.insert(address).second) return;
    std::string id = "m3u:";
    appendHex(id, address);
    if (!match) number = static_cast<int64_t>(acc.eps.size()) + 1;
    XtreamSeriesEp ep;
    ep.id = std::move(id);
    ep.season = season;
    ep.episode = number;
    ep.title = text::isBlank(name) ? "Folge " + std::to_string(number) : std::string(name);
    if (logo) ep.poster = std::string(*logo);
    ep.streamUrl = std::string(url);
    acc.eps.push_back(std::move(ep));
}

} // namespace ondrel::m3u
