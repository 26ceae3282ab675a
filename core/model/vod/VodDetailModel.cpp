/*
 * Keeps the state of one detail page and fills it in two steps: stored detail first, then the
 * answer of a fetch. `load` begins with `refreshMarks`, and for a series the progress is applied
 * again whenever new detail arrives, which may also move the chosen season. Jobs for the worker
 * carry copies and a weak pointer, and hand their results back through the main queue, where the
 * state is changed. Observers hear of changes by field, and the text getters choose between the
 * item and the fetched detail.
 */
#include "core/model/vod/VodDetailModel.h"

#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/vod/VodModel.h"
#include "core/session/vod/VodInfoService.h"
#include "core/text/Utf.h"
#include "core/vod/SeriesAnchor.h"

#include <exception>

namespace ondrel {

std::shared_ptr<VodDetailModel> VodDetailModel::make(std::shared_ptr<VodModel> catalog, CatalogItem item) {
    return std::shared_ptr<VodDetailModel>(new VodDetailModel(std::move(catalog), std::move(item)));
}

VodDetailModel::VodDetailModel(std::shared_ptr<VodModel> catalog, CatalogItem item)
    : catalog_(std::move(catalog))
    , item_(std::move(item)) {}

void VodDetailModel::notify(Field field) const {
    if (observer_) observer_(field);
}

bool VodDetailModel::isSeries() const {
    return item_.kind == CatalogKind::series;
}

// Without a lookup the key itself becomes the text.
std::string VodDetailModel::text(const char* key) const {
    const auto& lookup = catalog_->services().text;
    return lookup ? lookup(key) : std::string(key);
}

void VodDetailModel::setSeason(std::optional<int64_t> season) {
    if (season == season_) return;
    season_ = season;
    notify(Field::season);
}

// The old item's detail, progress and season are cleared before the first notification, so an
// observer that reads several fields at once does not mix them with the new item.
void VodDetailModel::open(CatalogItem item) {
    item_ = std::move(item);
    vodInfo_.reset();
    series_.reset();
    progress_ = {};
    season_.reset();
    userPickedSeason_ = false;
    notify(Field::item);
    notify(Field::detail);
    notify(Field::progress);
    notify(Field::season);
    // The load runs in a later turn of the main queue; the weak pointer lets the model go away
    // before that.
    std::weak_ptr<VodDetailModel> weak = weak_from_this();
    catalog_->services().main.post([weak] {
        if (const std::shared_ptr<VodDetailModel> self = weak.lock()) self->load();
    });
}

void VodDetailModel::load(std::function<void()> done) {
    refreshMarks();
    const std::string key = item_.id;
    const std::shared_ptr<VodInfoService> service = catalog_->sharedInfo();
    VodInfoService& info = *service;
    std::weak_ptr<VodDetailModel> weak = weak_from_this();
    MainQueue* main = &catalog_->services().main;
    // The job needs its own copy, because `open` may replace `item_` while the worker is still
    // busy.
    const CatalogItem item = item_;
    std::function<void()> fetch;
    if (isSeries()) {
        const std::optional<SeriesDetail> stored = info.cachedSeries(key);
        // A stored series without seasons counts as not loaded yet, so the page shows loading
        // instead of an empty list.
        if (stored && !stored->seasons.empty()) {
            series_ = stored;
            notify(Field::detail);
            applyProgress();
        } else {
            seriesLoading_ = true;
            notify(Field::loading);
        }
        const bool stale = info.seriesStale(key);
        fetch = [weak, main, service, item, stale, key, done = std::move(done)] {
            std::optional<SeriesDetail> answer = service->series(item, stale);
            main->post([weak, key, answer = std::move(answer), done] {
                const std::shared_ptr<VodDetailModel> self = weak.lock();
                // If the page went from item A to item B during the fetch, `key` is A and
                // `item_.id` is B, so the answer is dropped. `done` below still runs.
                if (self && self->item_.id == key) {
                    self->seriesLoading_ = false;
                    self->notify(Field::loading);
                    // Without an answer the stored detail stays on the page; only the loading
                    // state ends.
                    if (answer) {
                        self->series_ = answer;
                        self->notify(Field::detail);
                        self->applyProgress();
                    }
                }
                if (done) done();
            });
        };
    } else {
        // Assigned even when nothing is stored, which clears the row until the fetch answers.
        vodInfo_ = info.cachedVod(key);
        notify(Field::detail);
        const bool stale = info.vodStale(key);
        fetch = [weak, main, service, item, stale, key, done = std::move(done)] {
            std::optional<VodInfoRow> answer = service->vod(item, stale);
            main->post([weak, key, answer = std::move(answer), done] {
                const std::shared_ptr<VodDetailModel> self = weak.lock();
                if (self && self->item_.id == key && answer) {
                    self->vodInfo_ = answer;
                    self->notify(Field::detail);
                }
                if (done) done();
            });
        };
    }
    const auto& background = catalog_->services().background;
    if (background) {
        background(std::move(fetch));
    } else {
        // Without a worker the fetch blocks here, but its result still goes through the main
        // queue, so `done` does not run before `load` returns unless the queue runs posts at once.
        fetch();
    }
}

// Each read has its own guard, so one that throws falls back to unmarked or zero without stopping
// the others.
void VodDetailModel::refreshMarks() {
    CatalogStore& store = catalog_->store();
    const std::string& key = item_.id;
    try {
        isFav_ = store.isCatalogFavorite(key);
    } catch (const std::exception&) {
        isFav_ = false;
    }
    try {
        inRecent_ = store.isCatalogRecent(key);
    } catch (const std::exception&) {
        inRecent_ = false;
    }
    notify(Field::marks);
    // A series has no single resume position; its positions are kept per episode in `progress_`.
    if (isSeries()) {
        applyProgress();
        return;
    }
    try {
        const std::optional<ResumeRow> row = store.resume(key);
        resumeMs_ = row ? row->positionMs : 0;
    } catch (const std::exception&) {
        resumeMs_ = 0;
    }
    notify(Field::progress);
}

// Does nothing until the series detail is there, which is why `load` calls it again after setting
// `series_`.
void VodDetailModel::applyProgress() {
    if (!series_) return;
    try {
        progress_ = catalog_->store().seriesProgress(*series_);
    } catch (const std::exception&) {
        progress_ = {};
    }
    notify(Field::progress);
    // The season follows the anchor episode until the user picks one: with the anchor in season 3
    // the page moves to 3, but a picked season 1 stays.
    if (!userPickedSeason_) {
        if (const std::optional<EpisodeRef> next = SeriesAnchor::anchor(*series_, progress_))
            setSeason(next->season);
    }
    // Reached with no season when the anchor gave none; the first listed season then keeps the
    // page from having no choice.
    if (!season_ && !series_->seasons.empty()) setSeason(series_->seasons.front().number);
}

// The item is copied into the job, so the favourite that changes is the one shown at the call,
// even if another item is opened before the write runs.
void VodDetailModel::toggleFav(std::function<void()> done) {
    std::weak_ptr<VodDetailModel> weak = weak_from_this();
    CatalogStore* store = &catalog_->store();
    MainQueue* main = &catalog_->services().main;
    // The write waits for the catalog's writer, so it runs on a worker.
    auto write = [weak, store, main, item = item_, done = std::move(done)]() mutable {
        const CatalogStore::FavResult result = store->toggleCatalogFavorite(item);
        main->post([weak, result, done = std::move(done)]() mutable {
            const std::shared_ptr<VodDetailModel> self = weak.lock();
            // With the model gone there is no state to refresh, but the caller still waits for
            // `done`.
            if (!self) {
                if (done) done();
                return;
            }
            std::optional<std::string> key;
            switch (result) {
            case CatalogStore::FavResult::added:
                key = "I18n.toastFavAdded";
                break;
            case CatalogStore::FavResult::removed:
                key = "I18n.toastFavRemoved";
                break;
            case CatalogStore::FavResult::refusedAdult:
                key = "I18n.toastFavAdultRefused";
                break;
            // A failed write shows no toast; `afterWrite` still reads the marks again, so the page
            // shows what is really stored.
            case CatalogStore::FavResult::failed:
                break;
            }
            self->afterWrite(std::move(key), std::move(done));
        });
    };
    const auto& background = catalog_->services().background;
    if (background) {
        background(std::move(write));
    } else {
        write();
    }
}

// Takes the same path as `toggleFav`: write on the worker, then `afterWrite` on the main thread,
// or just `done` if the model is gone.
void VodDetailModel::removeRecent(std::function<void()> done) {
    std::weak_ptr<VodDetailModel> weak = weak_from_this();
    CatalogStore* store = &catalog_->store();
    MainQueue* main = &catalog_->services().main;
    auto write = [weak, store, main, key = item_.id, done = std::move(done)]() mutable {
        store->removeRecent(key);
        main->post([weak, done = std::move(done)]() mutable {
            if (const std::shared_ptr<VodDetailModel> self = weak.lock()) {
                self->afterWrite(std::string("I18n.toastRecentRemoved"), std::move(done));
            } else if (done) {
                done();
            }
        });
    };
    const auto& background = catalog_->services().background;
    if (background) {
        background(std::move(write));
    } else {
        write();
    }
}

// Runs on the main thread after the write, so the marks and the browse rows are read with the
// change in place. The reload keeps the selection as long as its row still exists, and `done`
// comes last, when both are up to date.
void VodDetailModel::afterWrite(std::optional<std::string> toastKey, std::function<void()> done) {
    if (toastKey) catalog_->say(text(toastKey->c_str()), VodModel::kToastMs);
    refreshMarks();
    catalog_->reload(true);
    if (done) done();
}

std::optional<std::string> VodDetailModel::nonBlank(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string trimmed = text::trim(*value);
    if (trimmed.empty() || text::lower(trimmed) == "null") return std::nullopt;
    return value;
}

std::optional<EpisodeRef> VodDetailModel::anchor() const {
    if (!series_) return std::nullopt;
    return SeriesAnchor::anchor(*series_, progress_);
}

// Milliseconds become seconds, so 90500 gives 90.5. For a series it is the position of the anchor
// episode, and 0 when there is no anchor or no stored position for it.
double VodDetailModel::resumeSec() const {
    if (!isSeries()) return static_cast<double>(resumeMs_) / 1000.0;
    const std::optional<EpisodeRef> next = anchor();
    if (!next) return 0;
    const auto found = progress_.positions.find(next->id);
    return found == progress_.positions.end() ? 0 : static_cast<double>(found->second.positionMs) / 1000.0;
}

// Any position above zero turns play into continue. A series puts the tag of its anchor episode in
// front, and shows the bare label while there is no anchor.
std::string VodDetailModel::primaryLabel() const {
    const std::string label = text(resumeSec() > 0 ? "I18n.btnContinue" : "I18n.btnPlay");
    if (isSeries())
        if (const std::optional<EpisodeRef> next = anchor()) return next->tag() + " \u00B7 " + label;
    return label;
}

// A series is playable only once its detail is loaded and yields an anchor; a film needs just its
// stream URL.
bool VodDetailModel::canPlay() const {
    return isSeries() ? anchor().has_value() : item_.streamUrl.has_value();
}

std::optional<std::string> VodDetailModel::genre() const {
    if (auto own = nonBlank(item_.genre)) return own;
    return nonBlank(isSeries() ? (series_ ? series_->genre : std::nullopt)
                               : (vodInfo_ ? vodInfo_->genre : std::nullopt));
}

// Here the fetched text wins and the item's own is the fallback, the reverse of `genre`.
std::optional<std::string> VodDetailModel::plot() const {
    if (auto fetched = nonBlank(isSeries() ? (series_ ? series_->plot : std::nullopt)
                                           : (vodInfo_ ? vodInfo_->plot : std::nullopt)))
        return fetched;
    return nonBlank(item_.plot);
}

// The item is not consulted, so there is no cast until detail is stored or fetched.
std::optional<std::string> VodDetailModel::cast() const {
    return nonBlank(isSeries() ? (series_ ? series_->cast : std::nullopt)
                               : (vodInfo_ ? vodInfo_->cast : std::nullopt));
}

std::optional<std::string> VodDetailModel::director() const {
    return nonBlank(isSeries() ? (series_ ? series_->director : std::nullopt)
                               : (vodInfo_ ? vodInfo_->director : std::nullopt));
}

std::optional<std::string> VodDetailModel::backdrop() const {
    return isSeries() ? (series_ ? series_->backdrop : std::nullopt)
                      : (vodInfo_ ? vodInfo_->backdrop : std::nullopt);
}

// The poster stands in when there is no backdrop; an empty poster counts as none.
std::optional<std::string> VodDetailModel::background() const {
    if (auto drop = backdrop()) return drop;
    if (item_.poster && !item_.poster->empty()) return item_.poster;
    return std::nullopt;
}

} // namespace ondrel
