/*
 * Builds the function that makes film sessions and connects each session to the program's shared
 * services. The function owns a share of the engine but holds the preferences, clock, main queue
 * and workers by reference, so these must outlive it and the sessions it makes. The media and
 * keep-awake callbacks go to program-wide objects instead, which sessions therefore share.
 */
#include "app/model/VodSessions.h"

#include "app/engine/QtTimerSource.h"
#include "app/engine/ScreenAwake.h"
#include "app/engine/SystemMedia.h"
#include "core/base/WorkerPool.h"

#include <QString>

namespace ondrel {

VodSession::Maker makeVodSessions(std::shared_ptr<Engine> engine, Preferences& prefs, const Clock& clock,
                                  MainQueue& main, WorkerPool& workers) {
    return [engine = std::move(engine), &prefs, &clock, &main,
            &workers](CatalogStore& store, const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                      const std::optional<SeriesDetail>& detail, double startSec,
                      VodSession::PanelFilms films) -> std::shared_ptr<VodSession> {
        // The engine is fixed when the function is built: one built with a null engine returns no
        // session at every call.
        if (!engine) return nullptr;
        return VodSession::make(
            engine, store, item, episode, detail, startSec, std::move(films),
            VodSession::Services{
                .prefs = prefs,
                .clock = clock,
                .timers = qtTimers(),
                .main = main,
                .background = [&workers](std::function<void()> work) { workers.submit(std::move(work)); },
                .keepAwake =
                    [](const void* owner, bool hold) {
                        hold ? ScreenAwake::acquire(owner) : ScreenAwake::release(owner);
                    },
                .mediaBegin =
                    [](std::function<void()> next) {
                        std::vector<SystemMedia::Command> commands;
                        // An empty next means there is nothing to skip to, so begin() gets an
                        // empty command list.
                        if (next) commands.push_back(std::move(next));
                        SystemMedia::shared().begin(commands);
                    },
                .mediaUpdate =
                    [](const VodSession::NowPlaying& now) {
                        // A missing subtitle is sent as empty text.
                        SystemMedia::shared().update({QString::fromStdString(now.title),
                                                      QString::fromStdString(now.subtitle.value_or(""))});
                    },
                .mediaEnd = [] { SystemMedia::shared().end(); },
            });
    };
}

} // namespace ondrel
