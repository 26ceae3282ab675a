/*
 * Sorts entries passed to bareItem into live channels, films and series episodes, judging each by
 * its own signs and by the statistics of its group. bareItem counts the signs per group in gstats_
 * and parks the entry in pend_; a strong episode skips the wait and goes straight to episode().
 * resolvePending runs once the counting is over: it finds signals too uniform to tell anything,
 * then routes the parked entries in arrival order by their group's verdict. Verdicts are cached,
 * so none may be asked for while entries are still being counted.
 */
#include "core/base/ParallelSlices.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UPatterns.h"

#include <algorithm>

namespace ondrel::m3u {

namespace {

// Division truncates, so "under 6" takes in everything below six full percent: 59 of 1000 gives 5.
// An empty group counts as 0 percent.
int64_t pct(int64_t x, int64_t n) {
    return n == 0 ? 0 : x * 100 / n;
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

TitleWords TitleWords::of(std::string_view title) {
    const Patterns& p = patterns();
    return TitleWords{p.vodToken.search(title), p.filmWord.search(title), p.seriesWord.search(title),
                      p.liveWord.search(title)};
}

// Computed on the first call and kept in v: later changes to the counters or another flat no
// longer alter it. The reference points into this GStat and dies when gstats_ grows.
const Verdict& GStat::verdict(const Flat& flat) {
    if (v) return *v;
    if (!words) words = TitleWords::of(group ? std::string_view(*group) : std::string_view());
    const bool vt = words->vodToken, fw = words->film, sw = words->series, lw = words->live;
    int64_t epw = ep + weak;
    // Many guide ids speak against films, unless the signal is flat across the playlist and so
    // says nothing about this group.
    bool lowTvg = pct(tvg, n) < 6 || flat.tvg;
    bool lowTvg20 = pct(tvg, n) < 21 || flat.tvg;

    Verdict verdict;
    verdict.vodToken = vt;
    // Episode evidence decides "not film" before any film rule is tried.
    if (ep > 0 && pct(epw, n) >= 30) {
        // One strong episode vouches for the weak ones: 1 strong and 5 weak of 20 entries reach 30
        // percent.
        verdict.weakSeries = true;
    } else {
        // Without that share, the title must name series and half the entries be weak episodes.
        // Half also exceeds the 30 percent tested next, so weakSeries and film are never both
        // true.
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
        // Marks a group with some hint of films or series; entries that still end up live there
        // are counted as ambiguous.
        verdict.signal = sw || fw || vt || verdict.weakSeries || epw > 0 || pct(yr, n) >= 30 || dur > 0 ||
                         tmdb > 0 || vidExt > 0;
    }
    v = verdict;
    return *v;
}

// The shift by one gives group -1 slot 0 and group 3 slot 4. Growing the table invalidates
// references from earlier calls.
GStat& Builder::stat(GroupId group) {
    const auto slot = static_cast<size_t>(group + 1);
    if (slot >= gstats_.size()) gstats_.resize(std::max(slot + 1, groups_.size() + 1));
    GStat& gs = gstats_[slot];
    gs.group = groupText(group);
    return gs;
}

// The entry is kept by address, so it must outlive resolvePending. Facts may not be null for
// strong or weak episodes, as both paths to episode() dereference them.
void Builder::bareItem(const Entry& entry, GroupId group, M3UCatchup::Info* catchup,
                       const EpisodeFacts* facts, bool longDuration) {
    GStat& gs = stat(group);
    ++gs.n;
    if (entry.bits & StrongEpisode) {
        ++gs.ep;
        ++typing_.bareSeries;
        episode(entry, group, *facts);
        return;
    }
    uint8_t flags = entry.signs;
    if (flags & WeakEpisode) ++gs.weak;
    if (flags & Year) ++gs.yr;
    if (flags & TmdbPoster) ++gs.tmdb;
    if (flags & VideoExt) ++gs.vidExt;
    if (longDuration) {
        flags |= PositiveDuration;
        ++gs.dur;
    }
    if (flags & GuideId) ++gs.tvg;
    pend_.push_back(Pend{&entry, catchup, facts, group, flags});
}

void Builder::resolvePending(size_t threads) {
    // Each counted entry is either a strong episode or parked, so n - ep is the number parked for
    // the group.
    int64_t waiting = 0, t = 0, y = 0, m = 0, d = 0, vx = 0;
    for (const GStat& gs : gstats_) {
        waiting += gs.n - gs.ep;
        t += gs.tvg;
        y += gs.yr;
        m += gs.tmdb;
        d += gs.dur;
        vx += gs.vidExt;
    }
    if (waiting >= 50) {
        // Flat means at most 0.5 percent or at least 99.5 percent of the waiting entries: of 1000,
        // up to 5 or from 995. Of 50, only 0 or 50 qualify.
        auto flat = [&](int64_t x) { return 1000 * x <= 5 * waiting || 1000 * x >= 995 * waiting; };
        flat_ = Flat{flat(t), flat(y), flat(m), flat(d), flat(vx)};
    }
    typing_.flatSignals = flat_.names();
    // The group titles' patterns are the costly part of the verdicts: find them side by side.
    const size_t count = std::max<size_t>(1, std::min(threads, gstats_.size() / 16));
    runSlices(count, [&](size_t k) {
        // Each slice ends where the next begins, so a slot is written by one slice only. Groups
        // with nothing but strong episodes have no parked entry that would ask for a verdict.
        for (size_t g = gstats_.size() * k / count; g < gstats_.size() * (k + 1) / count; ++g)
            if (gstats_[g].n > gstats_[g].ep)
                gstats_[g].words = TitleWords::of(gstats_[g].group ? std::string_view(*gstats_[g].group)
                                                                   : std::string_view());
    });

    for (size_t i = 0; i < pend_.size(); ++i) {
        if (i + 8 < pend_.size()) {
            // Which table the entry ahead will use is not known yet: ask for both.
            const Entry& ahead = *pend_[i + 8].entry;
            seenLive_.plain.prefetch(ahead.hash);
            seenVod_.plain.prefetch(ahead.hash);
        }
        const Pend& p = pend_[i];
        const Verdict& verdict = stat(p.group).verdict(flat_);
        Kind kind = Kind::Live;
        // The entry's own live signs come before the group's verdict, so a live extension stays
        // live even in a film group.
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
            // Outside film groups a year alone is too little: it takes a second film sign or the
            // group's VOD token.
            kind = (p.flags & (TmdbPoster | VideoExt | PositiveDuration)) || verdict.vodToken ? Kind::Film
                                                                                              : Kind::Live;
        }
        switch (kind) {
        case Kind::Series:
            ++typing_.bareSeries;
            episode(*p.entry, p.group, *p.facts);
            break;
        case Kind::Film:
            ++typing_.bareVod;
            addFilm(*p.entry, p.group);
            break;
        case Kind::Live:
            ++typing_.bareLive;
            if (verdict.signal) ++typing_.ambiguousLive;
            addLive(*p.entry, p.group, p.catchup);
            break;
        }
    }
    pend_.clear();
}

void Builder::episode(const Entry& entry, GroupId group, const EpisodeFacts& facts) {
    // Views into the text, the group list or a literal: all outlive the parse.
    std::string_view seriesTitle = facts.title;
    std::string_view folded;
    if (facts.folded) {
        folded = *facts.folded;
    } else if (group != noGroup) {
        seriesTitle = *groupText(group);
        folded = *groupFolded_[static_cast<size_t>(group)];
    } else {
        seriesTitle = "Serie";
        folded = "serie";
    }
    // Episodes of one series mostly follow each other under the same title; within a piece a
    // title's lower-cased form is one text.
    SeriesAcc* found = nullptr;
    if (lastSeries_ && lastSeries_->group == group && lastFolded_ == folded.data()) {
        found = lastSeries_;
    } else {
        // The key is built in a buffer kept between episodes; only a new series copies it.
        std::string& key = keyBuffer_;
        key.clear();
        if (group != noGroup) key += *groupText(group);
        // The zero byte keeps group and title apart: "A" with "BC" and "AB" with "C" would
        // otherwise share a key.
        key += '\0';
        key += folded;
        if (lastSeries_ && lastSeries_->key == key) {
            found = lastSeries_;
        } else {
            auto hit = series_.find(key);
            if (hit == series_.end()) {
                // series_ owns the accumulator through a pointer, so the raw pointers in
                // seriesOrder_ and lastSeries_ stay valid as the map grows.
                auto acc = std::make_unique<SeriesAcc>();
                acc->key = key;
                acc->title = seriesTitle;
                acc->group = group;
                acc->rank = rank(rankSer_, group);
                acc->num = static_cast<int64_t>(seriesOrder_.size()) + 1;
                seriesOrder_.push_back(acc.get());
                hit = series_.emplace(key, std::move(acc)).first;
            }
            found = hit->second.get();
        }
    }
    lastSeries_ = found;
    lastFolded_ = folded.data();
    SeriesAcc& acc = *found;
    // The first logo seen becomes the poster, even if its episode is then rejected as a duplicate.
    if (!acc.poster && (entry.bits & HasLogo)) acc.poster = entry.logo;

    if (!episodeIds_.insert(static_cast<uint32_t>(acc.num), facts.address)) return;
    EpisodeRow& row = acc.eps.emplace_back();
    row.entry = &entry;
    row.season = facts.season;
    // The row is already appended, so an unmatched third episode gets number 3.
    row.episode = facts.matched ? facts.episode : static_cast<int64_t>(acc.eps.size());
    row.address = facts.address;
}

} // namespace ondrel::m3u
