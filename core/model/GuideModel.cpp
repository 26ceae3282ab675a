/*
 * Reads programme data from the guide store on worker threads and hands the results back through
 * the main queue, where they are published. refreshNow fetches what is running on the shown
 * channels, loadPrograms the window around now for the playing one. nowEvent and nextEvent start
 * no read: they combine the two published results with the clock. Both reads carry a weak
 * reference to alive_, tested before the store is asked and again on the main thread, so results
 * that arrive after destruction are dropped.
 */
#include "core/model/GuideModel.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/base/WorkerPool.h"
#include "core/guide/EpgStore.h"
#include "core/model/AppCore.h"
#include "core/model/ModelContext.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

namespace ondrel {

GuideModel::GuideModel(ModelContext& context, std::function<void()> changed)
    : context_(context)
    , changed_(std::move(changed))
    , readers_(std::make_unique<WorkerPool>(2)) {}

// alive_ goes first so that reads still waiting in the pool see it expired and return. Left to the
// member order, the pool would be destroyed while alive_ still holds.
GuideModel::~GuideModel() {
    alive_.reset();
    readers_.reset();
}

void GuideModel::waitForReads() {
    readers_->waitIdle();
}

void GuideModel::setLoading(bool loading) {
    if (loading == programsLoading_) return;
    programsLoading_ = loading;
    if (changed_) changed_();
}

void GuideModel::refreshNow() {
    AppCore& core = context_.core;
    EpgStore* epg = core.epg();
    if (!epg) return;
    const ChannelList& channels = core.state().channels;
    // Without a single guide id there is nothing to ask for, so no read is queued and the
    // published titles stay.
    if (std::none_of(channels.begin(), channels.end(),
                     [](const Channel& c) { return c.epgChannelId.has_value(); }))
        return;
    const int64_t now = context_.clock.wallMs() / 1000;
    // The read holds the shown list and asks with views of its guide ids, not copies of them.
    readers_->submit([this, epg, channels, now, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        std::vector<std::string_view> ids;
        ids.reserve(channels.size());
        for (const Channel& c : channels)
            if (c.epgChannelId) ids.emplace_back(*c.epgChannelId);
        RunningEvents events;
        try {
            events = epg->nowEvents(std::span<const std::string_view>(ids), now);
        } catch (const std::exception&) {
            events = {}; // a failed read empties the running programmes
        }
        context_.main.post([this, alive, events = std::move(events)]() mutable {
            if (alive.expired()) return;
            context_.core.publishNowTitles(std::move(events));
        });
    });
}

void GuideModel::loadPrograms() {
    AppCore& core = context_.core;
    EpgStore* epg = core.epg();
    const std::optional<Channel>& playing = core.state().playing;
    if (!epg || !playing || !playing->epgChannelId) {
        core.publish(ModelState::Field::programs, &ModelState::programs, std::vector<EpgEvent>());
        setLoading(false);
        return;
    }
    const std::string id = *playing->epgChannelId;
    const int64_t now = context_.clock.wallMs() / 1000;
    const std::vector<EpgEvent>& shown = core.state().programs;
    // Reloading the same channel keeps its programmes on screen until the answer comes; only
    // another channel's window, or an empty one, is cleared and marked as loading.
    if (shown.empty() || shown.front().epgChannelId != id) {
        core.publish(ModelState::Field::programs, &ModelState::programs, std::vector<EpgEvent>());
        setLoading(true);
    }
    readers_->submit([this, epg, id, now, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        std::vector<EpgEvent> events;
        try {
            events = epg->programs(id, now, std::nullopt, kPastLimit, kFutureLimit);
        } catch (const std::exception&) {
            events.clear(); // a failed read shows an empty guide column
        }
        context_.main.post([this, alive, id, events = std::move(events)]() mutable {
            if (alive.expired()) return;
            const std::optional<Channel>& playing = context_.core.state().playing;
            // An answer for a channel that is no longer playing changes nothing.
            if (!playing || playing->epgChannelId != id) return;
            context_.core.publish(ModelState::Field::programs, &ModelState::programs, std::move(events));
            setLoading(false);
        });
    });
}

std::optional<EpgEvent> GuideModel::nowEvent(const Channel& channel) const {
    if (!channel.epgChannelId) return std::nullopt;
    std::optional<EpgEvent> found = context_.core.state().nowTitles.find(*channel.epgChannelId);
    const int64_t now = context_.clock.wallMs() / 1000;
    // An event whose end is not after its start has no usable end, so it is returned as running.
    // With 1000 to 2000 and a clock of 2500 the search goes on, and a loaded event from 2000 to
    // 3000 is returned.
    if (found && (found->endSec > now || found->endSec <= found->startSec)) return found;
    // The running programmes are read at times only; the loaded window of the playing channel
    // knows the one that followed an ended programme.
    for (const EpgEvent& e : context_.core.state().programs)
        if (e.epgChannelId == *channel.epgChannelId && e.startSec <= now && now < e.endSec) return e;
    return found;
}

// Takes the first event that starts at or after the end of the running one, so a gap is allowed:
// after an end at 2000, a start at 2100 qualifies. This relies on the window being in order of
// start time.
std::optional<EpgEvent> GuideModel::nextEvent(const Channel& channel) const {
    const std::optional<EpgEvent> running = nowEvent(channel);
    if (!running) return std::nullopt;
    for (const EpgEvent& e : context_.core.state().programs)
        if (e.epgChannelId == *channel.epgChannelId && e.startSec >= running->endSec) return e;
    return std::nullopt;
}

} // namespace ondrel
