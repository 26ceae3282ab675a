#pragma once

#include "bench/gen/HandJobs.h"
#include "bench/gen/ProviderTitles.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/model/vod/VodModel.h"
#include "core/records/VodSeries.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::bench {

// Films as a sync writes them into a real catalog file in a folder of its own: a row per title
// in its category, then the cards. `fill` sets what a benchmark needs beyond that.
struct FilmCatalog {
    FilmCatalog(const std::vector<ProviderTitle>& titles,
                const std::function<void(size_t, Vod&)>& fill = {}) {
        store->pool().write([&](db::Connection& c) {
            for (size_t i = 0; i < titles.size(); ++i) {
                const std::string id = std::to_string(playlist) + ":vod:" + std::to_string(i);
                Vod film{.id = id,
                         .playlistId = playlist,
                         .num = static_cast<int64_t>(i + 1),
                         .name = titles[i].name,
                         .nameNorm = titles[i].name,
                         .category = titles[i].category,
                         .streamUrl = "http://bench:8080/movie/u/p/" + std::to_string(i) + ".mkv",
                         .added = static_cast<int64_t>(1'700'000'000 + i),
                         .cardKey = id};
                if (fill) fill(i, film);
                film.insert(c);
            }
            RepSql::recompute(c, "vod", playlist, {});
        });
    }
    ~FilmCatalog() { ListIndexHolder::shared().drain(); }

    test::TempDir dir;
    std::unique_ptr<CatalogStore> store = std::make_unique<CatalogStore>(dir.path());
    int64_t playlist =
        store->addPlaylist(Playlist{.name = "Bench", .type = "M3U", .url = "http://bench/list.m3u"});
};

// The browse model's services in a benchmark: German, texts shown as their keys, background
// work run by hand.
inline VodModel::Services filmModelServices(Preferences& prefs, ManualMainQueue& main,
                                            test::ManualTimerSource& timers, HandJobs& jobs) {
    return VodModel::Services{.prefs = prefs,
                              .main = main,
                              .timers = timers,
                              .background = jobs.poster(),
                              .text = [](std::string_view key) { return std::string(key); },
                              .lang = [] { return std::string("de"); }};
}

} // namespace ondrel::bench
