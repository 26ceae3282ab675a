/*
 * Gives the vod and series tests a filled store and full control over when things happen. Titles
 * enter through write(), and model() builds a browse model on services(), which routes worker jobs
 * into jobs and answers into main. Nothing in these queues moves until a test calls runJob(),
 * main.pump() or settle(), so a test can stop between a request and its answer. Ids are built from
 * playlist, kind and title id, in the same form by write() and key().
 */
#pragma once

#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/catalog/RepSql.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/model/PinWait.h"
#include "core/model/vod/VodModel.h"
#include "core/prefs/Preferences.h"
#include "core/records/VodSeries.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/TempDir.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel::test {

// A real catalog file in a temporary folder with films and series written as a sync writes
// them, browse models over it whose worker jobs wait until the test runs them, the main
// queue pumped by hand and timers on a clock moved by hand. Texts read as their keys.
class VodFixture : public ::testing::Test {
protected:
    struct Title {
        std::string id;
        std::optional<std::string> category;
        std::string name{};
        std::optional<std::string> rating{};
        std::optional<std::string> year{};
        int64_t added = 0;
        std::optional<std::string> poster{};
        std::optional<std::string> genre{};
        bool adult = false;
    };

    VodFixture()
        : store(std::make_unique<CatalogStore>(dir.path(), clock)) {
        playlist = store->addPlaylist(
            Playlist{.name = "P", .type = "M3U", .url = "http://host/list.m3u", .createdAt = 1});
    }
    // Models go first, then the jobs that may still hold them. The index holder is shared by the
    // whole process and outlives the fixture, so it is drained while the members are still alive.
    ~VodFixture() override {
        models.clear();
        jobs.clear();
        ListIndexHolder::shared().drain();
    }

    void films(const std::vector<Title>& list) { write(CatalogKind::vod, list); }
    void series(const std::vector<Title>& list) { write(CatalogKind::series, list); }

    void write(CatalogKind kind, const std::vector<Title>& list) {
        store->pool().write([&](db::Connection& c) {
            // Numbering starts again at 1 in every call, so titles of a second call repeat the
            // numbers of the first.
            int64_t num = 0;
            for (const Title& t : list) {
                const std::string id = std::to_string(playlist) + ":" + rawValue(kind) + ":" + t.id;
                // A title without a name is called by its id, which keeps short test lists
                // readable.
                const std::string name = t.name.empty() ? t.id : t.name;
                if (kind == CatalogKind::vod) {
                    // The row's own id is also its card key, so no two titles share a card.
                    Vod{.id = id,
                        .playlistId = playlist,
                        .num = ++num,
                        .name = name,
                        .nameNorm = name,
                        .category = t.category,
                        .poster = t.poster,
                        .streamUrl = "http://host/movie/u/p/" + t.id + ".mp4",
                        .rating = t.rating,
                        .year = t.year,
                        .genre = t.genre,
                        .added = t.added,
                        .cardKey = id,
                        .adult = t.adult}
                        .insert(c);
                } else {
                    // A series row has no stream address; the addresses belong to its episodes.
                    Series{.id = id,
                           .playlistId = playlist,
                           .num = ++num,
                           .name = name,
                           .nameNorm = name,
                           .category = t.category,
                           .poster = t.poster,
                           .rating = t.rating,
                           .year = t.year,
                           .genre = t.genre,
                           .added = t.added,
                           .cardKey = id,
                           .adult = t.adult}
                        .insert(c);
                }
            }
            // Must follow the inserts, as it works on the rows of this kind and playlist already
            // in the tables.
            RepSql::recompute(c, rawValue(kind), playlist, {});
        });
    }

    std::string key(const std::string& id, CatalogKind kind = CatalogKind::vod) const {
        return std::to_string(playlist) + ":" + rawValue(kind) + ":" + id;
    }
    // The title must have been written before, since the result is dereferenced at once.
    CatalogItem item(const std::string& id, CatalogKind kind = CatalogKind::vod) {
        return *store->catalogItem(kind, key(id, kind));
    }

    // The closures point back into the fixture, so no model may be used after it is gone. They
    // read its state at the time of the call: a test can set appUnlocked after the model was made.
    VodModel::Services services() {
        return VodModel::Services{
            .prefs = prefs,
            .main = main,
            .timers = timers,
            .background = [this](std::function<void()> job) { jobs.push_back(std::move(job)); },
            .text = [](std::string_view key) { return text(key); },
            .lang = [] { return std::string("de"); },
            .pinWait = &pinWait,
            .appUnlocked = [this] { return appUnlocked; },
        };
    }
    std::shared_ptr<VodModel> model(CatalogKind kind = CatalogKind::vod) {
        // The extra reference keeps the model alive until the destructor, even when a test lets go
        // of its own.
        models.push_back(VodModel::make(kind, *store, playlist, services()));
        return models.back();
    }

    // Runs the oldest waiting worker job (none: false).
    bool runJob() {
        if (jobs.empty()) return false;
        // Taken out of the queue before it runs, so a job that adds jobs or runs the queue itself
        // does not meet itself at the front.
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        job();
        return true;
    }
    // Runs every job and what they post, until nothing is left.
    void settle() {
        // The main queue is pumped only when no job waits. An answer may queue new jobs, so the
        // loop goes round until both are empty.
        while (runJob() || main.pump() > 0) {
        }
    }

    // The keys themselves, but the formats with numbers as the catalog writes them.
    static std::string text(std::string_view key) {
        // The comparator lets find() take the string_view without building a string. The
        // minutes-only format picks its second argument, so hours and minutes can be passed to
        // both runtime formats.
        static const std::map<std::string, std::string, std::less<>> formats{
            {"I18n.runtime.h", "%d h %d min"},          {"I18n.runtime.m", "%2$d min"},
            {"I18n.episodeNo.one", "Episode %d"},       {"I18n.episodeNo.other", "Episode %d"},
            {"I18n.seasonCountShort.one", "%d season"}, {"I18n.seasonCountShort.other", "%d seasons"}};
        const auto found = formats.find(key);
        return found == formats.end() ? std::string(key) : found->second;
    }

    static std::vector<std::string> rowIds(const VodModel& vm) {
        std::vector<std::string> out;
        for (const VodRow& row : vm.rows())
            out.push_back(row.id());
        return out;
    }
    // Cuts each id down to the part after the last colon, the id given in Title, which therefore
    // must not contain a colon itself.
    static std::vector<std::string> itemIds(const VodModel& vm) {
        std::vector<std::string> out;
        for (const CatalogItem& item : vm.items())
            out.push_back(item.id.substr(item.id.rfind(':') + 1));
        return out;
    }
    // Returns a copy, so it stays valid when the rows are rebuilt; nothing means that no such row
    // is shown.
    static std::optional<VodRow> row(const VodModel& vm, const std::string& id) {
        for (const VodRow& r : vm.rows())
            if (r.id() == id) return r;
        return std::nullopt;
    }

    // Declared before store, which opens its file in this folder: the folder is made first and
    // removed after the store is closed.
    TempDir dir;
    // Drives the store and pinWait. Toast timers run on timers, which has to be advanced
    // separately.
    ManualClock clock;
    std::unique_ptr<CatalogStore> store;
    MemoryPreferences prefs;
    ManualMainQueue main;
    ManualTimerSource timers;
    std::deque<std::function<void()>> jobs;
    std::vector<std::shared_ptr<VodModel>> models;
    int64_t playlist = 0;
    bool appUnlocked = false;
    PinWait pinWait{clock};
};

} // namespace ondrel::test
