/*
 * Hands out a search model that fits the given store and playlist, building it when first needed
 * and lending its own worker pool for the model's background work.
 */
#include "app/search/SearchBox.h"

namespace ondrel {

SearchBox::SearchBox(Setup setup, QObject* parent)
    : QObject(parent)
    , setup_(setup) {}

// The workers finish first, while the model they may still read exists.
SearchBox::~SearchBox() {
    workers_.waitIdle();
}

SearchModel* SearchBox::model(CatalogStore* store, EpgStore* epg, std::optional<int64_t> activeId) {
    if (!store || !epg || !activeId) {
        if (sm_) {
            sm_.reset();
            emit smChanged();
        }
        return nullptr;
    }
    if (sm_ && sm_->playlistId() == *activeId && &sm_->store() == store) return sm_.get();
    // The new model is built before the assignment destroys the old one; pointers from earlier
    // calls end here.
    sm_ = std::make_unique<SearchModel>(SearchModel::Setup{
        .store = *store,
        .epg = *epg,
        .playlistId = *activeId,
        .prefs = setup_.prefs,
        .timers = setup_.timers,
        .main = setup_.main,
        .detach = [this](std::function<void()> work) { workers_.submit(std::move(work)); },
        .clock = setup_.clock,
    });
    emit smChanged();
    return sm_.get();
}

} // namespace ondrel
