/*
 * Reads the selected row's titles and turns them into the grid's list. A load runs on the worker
 * and posts its result to the main queue, where it becomes the raw list; a second run then filters
 * and sorts that list and posts the result for publishing. Each run carries the token it started
 * with, and a result whose token is no longer current is dropped.
 */
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/vod/VodModel.h"
#include "core/model/vod/VodView.h"
#include "core/text/Utf.h"

#include <exception>

namespace ondrel {

void VodModel::publishItems(List items) {
    items_ = std::move(items);
    notify(Field::items);
}

void VodModel::loadItems() {
    const std::optional<Row> row = selectedRow();
    // Every publish advances the token, so an older answer never replaces this one.
    const uint64_t token = ++loadToken_;
    if (!row) {
        publishItems(std::make_shared<const std::vector<CatalogItem>>());
        return;
    }
    // Everything the worker needs is copied out here, so it does not touch the model. The store
    // and the queue go along as plain pointers and must outlive the run.
    std::set<std::string> hidden = hiddenSet();
    std::weak_ptr<VodModel> weak = weak_from_this();
    CatalogStore* store = &store_;
    MainQueue* main = &services_.main;
    auto read = [weak, store, main, token, row = *row, kind = kind_, id = playlistId_,
                 hidden = std::move(hidden)] {
        std::vector<CatalogItem> items;
        try {
            switch (row.kind) {
            case Row::Kind::fav:
                items = store->catalogFavorites(kind, id);
                break;
            case Row::Kind::recent:
                items = store->catalogRecent(kind, id);
                break;
            case Row::Kind::alle:
                items = store->catalogAlle(kind, id, hidden);
                break;
            case Row::Kind::group:
                items = store->catalogItems(kind, id, row.name);
                break;
            // The adult row has no titles of its own, so the list stays empty.
            case Row::Kind::adultRow:
                break;
            }
        } catch (const std::exception&) {
            items.clear(); // an unreadable list shows empty
        }
        main->post([weak, token, items = std::move(items)]() mutable {
            const std::shared_ptr<VodModel> self = weak.lock();
            // If load 5 is still reading when load 6 starts, the answer of 5 finds token 6 and is
            // discarded. The weak pointer covers a model that is already gone.
            if (!self || self->loadToken_ != token) return;
            self->raw_ = std::make_shared<const std::vector<CatalogItem>>(std::move(items));
            self->applyView();
        });
    };
    if (services_.background) {
        services_.background(std::move(read));
    } else {
        // Without a worker the read happens on the caller's thread, but its result still goes
        // through the main queue.
        read();
    }
}

void VodModel::applyView() {
    const std::string query = text::trim(query_);
    const uint64_t token = ++loadToken_;
    // Nothing to filter or sort: the raw list itself is shared with the grid, without a run or a
    // copy. A query of one letter does start a run, which sorts but does not filter.
    if (sort_ == VodSort::standard && query.empty()) {
        publishItems(raw_);
        return;
    }
    std::weak_ptr<VodModel> weak = weak_from_this();
    MainQueue* main = &services_.main;
    auto run = [weak, main, token, items = raw_, mode = sort_, query, lang = lang()]() mutable {
        List shown =
            std::make_shared<const std::vector<CatalogItem>>(VodView::apply(*items, mode, query, lang));
        // The old list goes on the worker too.
        items.reset();
        main->post([weak, token, shown = std::move(shown)]() mutable {
            const std::shared_ptr<VodModel> self = weak.lock();
            if (self && self->loadToken_ == token) self->publishItems(std::move(shown));
        });
    };
    if (services_.background) {
        services_.background(std::move(run));
    } else {
        run();
    }
}

// Judged by the raw list, so a search does not change the modes on offer. One usable rating is
// enough to add the rating mode: "7,5" counts as 7.5, while "0" does not.
std::vector<VodSort> VodModel::sortModes() const {
    std::vector<VodSort> modes{VodSort::standard, VodSort::newest, VodSort::az, VodSort::za, VodSort::year};
    for (const CatalogItem& item : *raw_)
        if (VodView::usableRating(item.rating)) {
            modes.push_back(VodSort::rate);
            break;
        }
    return modes;
}

} // namespace ondrel
