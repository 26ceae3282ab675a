/*
 * Fetches programme data on a background thread and publishes it on the main thread. Both methods
 * copy what they need on the main thread, query the guide store in the background and post the
 * answer back, where the owner is locked before the object is touched. load allows one question at
 * a time through loading_, while prefetchNowTitles may overlap itself and merges its answers into
 * the titles already there.
 */
#include "core/session/live/LiveNowNext.h"

#include "core/base/MainQueue.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"

#include <exception>
#include <memory>

namespace ondrel {
namespace {

// Turns an exception of the query into an empty answer, so that the work still reaches its post to
// the main thread. For load that post is what clears loading_.
template <class Ask>
std::optional<EpgEvent> asked(const Ask& ask) {
    try {
        return ask();
    } catch (const std::exception&) {
        return std::nullopt; // a failed query finds no programme
    }
}

} // namespace

LiveNowNext::LiveNowNext(Session session)
    : session_(std::move(session)) {}

void LiveNowNext::load(const Channel& c) {
    // Without a guide id there is nothing to wait for, so the identity counts as resolved at once.
    if (!c.epgChannelId) {
        session_.identityResolved.set(true);
        return;
    }
    // A call made meanwhile is dropped, not queued. If A is being asked and B is tuned, A's answer
    // finds B shown, is thrown away, and B is asked then.
    if (loading_) return;
    loading_ = true;
    const int64_t nowSec = session_.serverClock.nowSec();
    const std::string id = c.id;
    const std::string guideId = *c.epgChannelId;
    // The ids and the time are copied, so the background work reads no session state that the main
    // thread may change. The queue and the store are held by reference and must outlive the work.
    session_.background(
        [weak = session_.owner(), this, &main = session_.main, &epg = session_.epg, id, guideId, nowSec] {
            std::optional<EpgEvent> running = asked([&] { return epg.nowEvent(guideId, nowSec); });
            std::optional<EpgEvent> following = asked([&] { return epg.nextEvent(guideId, nowSec); });
            main.post([weak, this, id, running = std::move(running), following = std::move(following)] {
                // The guide goes with the session.
                const std::shared_ptr<const void> alive = weak.lock();
                if (!alive) return;
                // Must come before the repeated load below, which would otherwise return at its
                // own guard.
                loading_ = false;
                if (session_.channel().id != id) {
                    // Tuned or zapped meanwhile: the shown channel is asked instead.
                    const Channel shown = session_.channel();
                    load(shown);
                    return;
                }
                // An empty answer is published too and replaces the previous programme. The
                // resolved flag goes last, so whoever reacts to it finds both programmes already
                // set.
                session_.event.set(running);
                session_.nextEvent.set(following);
                session_.identityResolved.set(true);
            });
        });
}

void LiveNowNext::prefetchNowTitles() {
    std::vector<std::string> ids;
    for (const RecentChannel& row : session_.recentRows())
        if (row.epg) ids.push_back(*row.epg);
    const int64_t nowSec = session_.serverClock.nowSec();
    if (ids.empty()) return;
    session_.background(
        [weak = session_.owner(), this, &main = session_.main, &epg = session_.epg, ids, nowSec] {
            std::map<std::string, std::string> titles;
            for (const std::string& id : ids)
                if (const std::optional<EpgEvent> running = asked([&] { return epg.nowEvent(id, nowSec); }))
                    titles[id] = running->title;
            main.post([weak, this, titles = std::move(titles)] {
                const std::shared_ptr<const void> alive = weak.lock();
                if (!alive) return;
                // Merged with the titles as they are on arrival, not as they were when asked, so
                // another prefetch that finished in between keeps its entries. An id without an
                // answer keeps the title it had.
                std::map<std::string, std::string> merged = session_.nowTitles();
                for (const auto& [id, title] : titles)
                    merged[id] = title;
                session_.nowTitles.set(std::move(merged));
            });
        });
}

} // namespace ondrel
