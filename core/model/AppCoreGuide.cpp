#include "core/base/WorkerPool.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/guide/EpgSync.h"
#include "core/model/AppCore.h"
#include "core/net/Http.h"
#include "core/sources/xtream/XtreamClient.h"

#include <exception>
#include <memory>

namespace ondrel {
namespace {

// The guide address of an Xtream playlist, built from the account the row stores.
std::string xtreamGuideUrl(const Playlist& playlist) {
    return XtreamClient::xmltvUrl({.host = playlist.url,
                                   .username = playlist.username.value_or(""),
                                   .password = playlist.password.value_or("")});
}

} // namespace

void AppCore::syncEpg(bool force) {
    const std::optional<Playlist> playlist = state_.active();
    if (!playlist || !store_ || !epg_) return;
    // The settings are read here, on the main thread.
    auto http = std::make_shared<const net::HttpClient>(client());
    const uint64_t maxInflated = EpgSync::maxInflatedBytes(env_.prefs);
    guideWorker_->submit(
        [this, alive = std::weak_ptr<int>(alive_), playlist = *playlist, force, http, maxInflated] {
            // Work still queued when the model goes is dropped; it would only delay the quit.
            if (alive.expired()) return;
            EpgSync sync(*store_, *epg_, &xtreamGuideUrl, env_.clock, http);
            sync.setMaxInflatedBytes(maxInflated);
            // Two syncs of one playlist never overlap: the guide store's lock for the playlist makes
            // the second wait for the first, and then it finds the guide fresh unless forced.
            const EpgSyncResult result = sync.refreshIfStale(playlist, std::nullopt, force);
            int64_t stored = 0;
            try {
                stored = epg_->count();
            } catch (const std::exception&) {
                stored = 0; // a failed count is traced as 0
            }
            post([this, result, stored] {
                Kanit::log("EPG sonuc=" + result.toString() + " olay=" + std::to_string(stored));
                parts().refreshNow();
                parts().loadPrograms();
            });
        });
}

} // namespace ondrel
