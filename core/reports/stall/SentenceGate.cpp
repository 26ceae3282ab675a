/*
 * Decides which cause sentences get shown and learns from what happens afterwards. admit() applies
 * the mutes, the once-per-episode rule and the daily caps. What it records goes into shown_, and a
 * refutable sentence with a context also enters pending_ as the same shared entry. Ticks, audits
 * and full tests then check the pending entries; a refutation sets the flag in the shared entry
 * and may mute the sentence. Caps, mutes and the 30-day history run on wall time, the refutation
 * windows on ruleNow(). record() and refute() raise dirty_, which takeDirty() reads and resets.
 */
#include "core/reports/stall/SentenceGate.h"

#include "core/base/Saturating.h"

#include <algorithm>
#include <utility>

namespace ondrel {

namespace {

// C2, C8 and C9 have no case in Refutation::refutes(), so waiting for evidence would be pointless.
// A sentence added here also needs a window in refuteWindowMs(): the default of 0 drops it at the
// first later tick.
bool refutable(Sentence s) {
    switch (s) {
    case Sentence::C1:
    case Sentence::C3:
    case Sentence::C4:
    case Sentence::C5:
    case Sentence::C6:
    case Sentence::C7:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<size_t> SentenceGate::dailyCap(Sentence s) {
    switch (s) {
    case Sentence::C4:
        return 2;
    case Sentence::C5:
        return 3;
    case Sentence::C6:
    case Sentence::C7:
        return 2;
    default:
        return std::nullopt;
    }
}

// onTick() drops entries older than this, so a window must cover the longest age a rule accepts.
// C5 and C7 wait 10 minutes for a full test, although clean play counts against them only in the
// first 2.
int64_t SentenceGate::refuteWindowMs(Sentence s) {
    switch (s) {
    case Sentence::C1:
        return 3'000;
    case Sentence::C3:
    case Sentence::C4:
        return 60'000;
    case Sentence::C5:
    case Sentence::C7:
        return 600'000;
    case Sentence::C6:
        return 120'000;
    default:
        return 0;
    }
}

SentenceGate::SentenceGate(const Clock& clock, RuleClock ruleClock)
    : clock_(clock)
    , ruleClock_(ruleClock) {}

int64_t SentenceGate::ruleNow() const {
    return ruleClock_ == RuleClock::WALL ? clock_.wallMs() : clock_.uptimeMs();
}

std::optional<Sentence> SentenceGate::admit(Sentence s, int64_t channelId, bool hintsEnabled,
                                            const std::optional<ShownCtx>& ctx, int64_t key) {
    if (s == Sentence::C1 || s == Sentence::C2) {
        // Shown whatever the switch says; recorded once per non-negative key.
        const auto it = recordedKey_.find(s);
        // Only the last key per sentence is kept: keys 7, 7, 8 return the sentence three times but
        // record it twice. A negative key records every time.
        if (key >= 0 && it != recordedKey_.end() && it->second == key) return s;
        recordedKey_[s] = key;
        record(s, ctx);
        return s;
    }
    if (s == Sentence::C9 || !hintsEnabled) return std::nullopt;
    // C8 leaves no record, so neither mute, episode nor cap applies to it.
    if (s == Sentence::C8) return s;
    if (muted(s)) return std::nullopt;

    // C3 counts per channel: after "C3:42", channel 43 can still get its own C3 in the same
    // episode.
    const std::string episodeKey =
        s == Sentence::C3 ? "C3:" + std::to_string(channelId) : std::string(name(s));
    if (episodeShown_.contains(episodeKey)) return std::nullopt;

    if (const auto cap = dailyCap(s)) {
        const int64_t now = clock_.wallMs();
        // A rolling 24 hours, not a calendar day; an entry exactly DAY_MS old still counts.
        const auto today = std::count_if(shown_.begin(), shown_.end(), [&](const auto& entry) {
            return entry->sentence == s && saturatingSub(now, entry->wallAt) <= DAY_MS;
        });
        if (static_cast<size_t>(today) >= *cap) {
            ++infoOnly_;
            return std::nullopt;
        }
    }
    // Reached only past the cap, so a capped sentence leaves no episode key and is counted in
    // infoOnly_ again at the next request.
    episodeShown_.insert(episodeKey);
    record(s, ctx);
    return s;
}

void SentenceGate::prune() {
    const int64_t now = clock_.wallMs();
    std::erase_if(shown_, [&](const auto& entry) { return saturatingSub(now, entry->wallAt) > WINDOW_MS; });
}

void SentenceGate::record(Sentence s, const std::optional<ShownCtx>& ctx) {
    prune();
    auto entry = std::make_shared<Shown>(Shown{s, clock_.wallMs(), false});
    shown_.push_back(entry);
    dirty_ = true;
    // Without a context the showing still counts for caps and mutes, but only onRefuted() can mark
    // it.
    if (ctx && refutable(s)) pending_.push_back({entry, ruleNow(), *ctx});
}

bool SentenceGate::muted(Sentence s) {
    if (s == Sentence::C1) return false;
    const auto it = mutedUntilWall_.find(s);
    if (it == mutedUntilWall_.end()) return false;
    // At the exact end time the mute is already over. The lapsed entry is erased below, so
    // encode() stops writing it.
    if (clock_.wallMs() < it->second) return true;
    mutedUntilWall_.erase(it);
    return false;
}

bool SentenceGate::anyMuted() {
    for (const Sentence s : allSentences)
        if (s != Sentence::C1 && muted(s)) return true;
    return false;
}

void SentenceGate::evaluateMute(Sentence s) {
    if (s == Sentence::C1) return;
    size_t all = 0;
    size_t refuted = 0;
    for (const auto& entry : shown_) {
        if (entry->sentence != s) continue;
        ++all;
        if (entry->refuted) ++refuted;
    }
    // Too few showings prove nothing. From 5 on, 1 refuted of 5 is 0.2 and not above the ratio,
    // while 2 of 5 mutes. A further refutation while the ratio is still too high sets the end
    // anew, counted from that moment.
    if (all < MIN_SHOWN) return;
    if (static_cast<double>(refuted) / static_cast<double>(all) > REFUTE_RATIO)
        mutedUntilWall_[s] = saturatingAdd(clock_.wallMs(), MUTE_MS);
}

void SentenceGate::refute(const Pending& entry) {
    // Showings past the 30-day window must go first, or they would distort the ratio in
    // evaluateMute().
    prune();
    entry.shown->refuted = true;
    dirty_ = true;
    evaluateMute(entry.shown->sentence);
}

void SentenceGate::refuteWhere(const std::function<bool(const Pending&)>& test) {
    std::vector<Pending> kept;
    std::vector<Pending> refuted;
    for (Pending& entry : pending_)
        (test(entry) ? refuted : kept).push_back(std::move(entry));
    // Picked entries leave pending_ before they are refuted, so none is refuted twice.
    pending_ = std::move(kept);
    for (const Pending& entry : refuted)
        refute(entry);
}

void SentenceGate::onFullTest(bool normal) {
    if (!normal) return;
    const int64_t now = ruleNow();
    refuteWhere([&](const Pending& entry) {
        const Sentence s = entry.shown->sentence;
        return (s == Sentence::C5 || s == Sentence::C7) && now - entry.atMs <= 600'000;
    });
}

void SentenceGate::onNetworkChanged() {
    // What plays on the new network says nothing about sentences shown on the old one. Their
    // entries stay in shown_, and mutes carry over.
    pending_.clear();
    runSince_ = -1;
    episodeShown_.clear();
}

void SentenceGate::onTick(int64_t channelId, const std::optional<std::string>& host,
                          const std::optional<std::string>& source, double rKbps, bool cleanPlay,
                          bool bytesFlowing) {
    const int64_t t = ruleNow();
    if (cleanPlay) {
        // Another channel or source starts a new run even when clean play never broke.
        if (runSince_ < 0 || channelId != runCh_ || source != runSource_) {
            runSince_ = t;
            runCh_ = channelId;
            runHost_ = host;
            runSource_ = source;
        }
        runR_ = rKbps;
    } else {
        runSince_ = -1;
    }

    const bool run = runSince_ >= 0;
    std::erase_if(pending_, [&](const Pending& entry) {
        return t - entry.atMs > refuteWindowMs(entry.shown->sentence);
    });
    refuteWhere([&](const Pending& entry) {
        // Only clean play after the sentence was shown counts. With a run since 90'000 and C3
        // shown at 100'000, the tick at 115'000 gives 15'000, just enough to refute it.
        const int64_t runLength = run ? t - std::max(runSince_, entry.atMs) : 0;
        const bool sameChannelAndSource =
            run && runCh_ == entry.ctx.channelId && runSource_ == entry.ctx.source;
        // An unknown host matches nothing, whereas two unknown sources above compare equal.
        const bool sameHost = run && entry.ctx.host && runHost_ && *entry.ctx.host == *runHost_;
        // The last argument is false because full tests go through onFullTest(). Without a run,
        // only C1 can be refuted here, by flowing bytes.
        return Refutation::refutes(entry.shown->sentence, t - entry.atMs, bytesFlowing, runLength,
                                   sameChannelAndSource, sameHost, run && runR_ >= entry.ctx.rKbps, false);
    });
}

void SentenceGate::onAudit(bool ok) {
    if (!ok) return;
    const int64_t now = ruleNow();
    refuteWhere([&](const Pending& entry) {
        return entry.shown->sentence == Sentence::C1 && now - entry.atMs <= 3'000;
    });
}

void SentenceGate::onRefuted(Sentence s) {
    prune();
    // The caller names a sentence, not an entry, so the newest showing not yet refuted takes the
    // mark.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if ((*it)->sentence == s && !(*it)->refuted) {
            (*it)->refuted = true;
            break;
        }
    }
    evaluateMute(s);
}

void SentenceGate::onEpisodeEnd() {
    episodeShown_.clear();
}

size_t SentenceGate::shownCount(Sentence s) const {
    return static_cast<size_t>(
        std::count_if(shown_.begin(), shown_.end(), [&](const auto& entry) { return entry->sentence == s; }));
}

bool SentenceGate::c1Suspicious() const {
    size_t all = 0;
    size_t refuted = 0;
    for (const auto& entry : shown_) {
        if (entry->sentence != Sentence::C1) continue;
        ++all;
        if (entry->refuted) ++refuted;
    }
    // 1 refuted of 5 is enough here; 1 of 20 is exactly 0.05 and is not.
    return all >= 5 && static_cast<double>(refuted) / static_cast<double>(all) > 0.05;
}

void SentenceGate::clear() {
    shown_.clear();
    mutedUntilWall_.clear();
    episodeShown_.clear();
    pending_.clear();
    recordedKey_.clear();
    infoOnly_ = 0;
    dirty_ = false;
}

bool SentenceGate::takeDirty() {
    return std::exchange(dirty_, false);
}

bool Refutation::refutes(Sentence s, int64_t ageMs, bool streamBytesOrAuditOk, int64_t cleanPlayMs,
                         bool sameChannelSameSource, bool anyChannelOnHost, bool eqOrHigherR,
                         bool fullTestNormalWithin10Min) {
    switch (s) {
    case Sentence::C1:
        return ageMs <= 3'000 && streamBytesOrAuditOk;
    case Sentence::C3:
        return ageMs <= 60'000 && cleanPlayMs >= 15'000 && sameChannelSameSource;
    case Sentence::C4:
        return ageMs <= 60'000 && cleanPlayMs >= 15'000 && anyChannelOnHost;
    case Sentence::C5:
    case Sentence::C7:
        // ageMs is not checked for a full test, so the caller must keep to the 10 minutes itself.
        // Otherwise it takes 60 seconds of clean play at no lower rate, within 2 minutes of the
        // showing.
        return fullTestNormalWithin10Min || (ageMs <= 120'000 && eqOrHigherR && cleanPlayMs >= 60'000);
    case Sentence::C6:
        return ageMs <= 120'000 && cleanPlayMs >= 60'000 && sameChannelSameSource;
    default:
        return false;
    }
}

} // namespace ondrel
