/*
 * Brings guide data to the live screen: the running and the following programme of the shown
 * channel, and the running titles of the recent ones. The queries run in the background and their
 * results are posted to the main queue, where the session is touched only if its weak pointer
 * still locks. epgLoading_ keeps the channel query to one at a time.
 */
#include "core/base/MainQueue.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/program/L10n.h"
#include "core/session/live/LiveSession.h"
#include "core/session/overlay/ShortTimeText.h"

#include <exception>
#include <memory>

namespace ondrel {
namespace {

// Wraps each query by itself, so a failure of one does not lose the answer of the other.
template <class Ask>
std::optional<EpgEvent> asked(const Ask& ask) {
    try {
        return ask();
    } catch (const std::exception&) {
        return std::nullopt; // a failed query finds no programme
    }
}

} // namespace

void LiveSession::loadEpg(const Channel& c) {
    // Without a guide id there is no answer to wait for, so the identity counts as resolved at
    // once.
    if (!c.epgChannelId) {
        identityResolved.set(true);
        return;
    }
    // A channel refused here is not lost: the running query's answer compares ids and loads the
    // channel then shown.
    if (epgLoading_) return;
    epgLoading_ = true;
    // Read once, so both queries use the same moment.
    const int64_t nowSec = services_.serverClock->nowSec();
    const std::string id = c.id;
    const std::string guideId = *c.epgChannelId;
    services_.background([weak = weak_from_this(), &main = services_.main, &epg = epg, id, guideId, nowSec] {
        std::optional<EpgEvent> running = asked([&] { return epg.nowEvent(guideId, nowSec); });
        std::optional<EpgEvent> following = asked([&] { return epg.nextEvent(guideId, nowSec); });
        main.post([weak, id, running = std::move(running), following = std::move(following)] {
            const std::shared_ptr<LiveSession> self = weak.lock();
            if (!self) return;
            // Has to come before the nested loadEpg, which would otherwise return at its own
            // guard.
            self->epgLoading_ = false;
            if (self->channel().id != id) {
                // Tuned or zapped meanwhile: the shown channel is asked instead.
                const Channel shown = self->channel();
                self->loadEpg(shown);
                return;
            }
            self->event.set(running);
            self->nextEvent.set(following);
            self->identityResolved.set(true);
        });
    });
}

void LiveSession::prefetchNowTitles() {
    std::vector<std::string> ids;
    for (const RecentChannel& row : recentRows())
        if (row.epg) ids.push_back(*row.epg);
    const int64_t nowSec = services_.serverClock->nowSec();
    if (ids.empty()) return;
    services_.background([weak = weak_from_this(), &main = services_.main, &epg = epg, ids, nowSec] {
        std::map<std::string, std::string> titles;
        for (const std::string& id : ids)
            if (const std::optional<EpgEvent> running = asked([&] { return epg.nowEvent(id, nowSec); }))
                titles[id] = running->title;
        main.post([weak, titles = std::move(titles)] {
            const std::shared_ptr<LiveSession> self = weak.lock();
            if (!self) return;
            // Merged into the present titles, so a channel with no answer keeps its old one: with
            // a title for A known and one for B found, both remain.
            std::map<std::string, std::string> merged = self->nowTitles();
            for (const auto& [id, title] : titles)
                merged[id] = title;
            self->nowTitles.set(std::move(merged));
        });
    });
}

std::string LiveSession::shortTime(int64_t ms) {
    return ShortTimeText()(ms, L10n::code());
}

} // namespace ondrel
