/*
 * Holds one browse model and one detail page for the current pair of store and playlist. `attach`
 * compares that pair and the catalog version with the last ones seen, then drops, rebuilds or
 * reloads. `open` goes through `attach` first, so the detail page is made on the current model.
 */
#include "core/model/vod/VodCatalog.h"

namespace ondrel {

VodCatalog::VodCatalog(CatalogKind kind, Setup setup)
    : kind_(kind)
    , setup_(std::move(setup)) {}

void VodCatalog::changed() const {
    if (setup_.changed) setup_.changed();
}

void VodCatalog::setDetail(std::shared_ptr<VodDetailModel> detail) {
    if (detail == detail_) return;
    detail_ = std::move(detail);
    changed();
}

void VodCatalog::attach(const App& app, bool /*entering*/) {
    if (!app.store || !app.activeId) {
        const bool had = vm_ || detail_;
        vm_.reset();
        detail_.reset();
        key_.reset();
        if (had) changed();
        return;
    }
    const std::pair<const CatalogStore*, int64_t> key{app.store, *app.activeId};
    if (key != key_) {
        key_ = key;
        detail_.reset();
        vm_ = setup_.makeModel(kind_, *app.store, *app.activeId);
        changed();
        if (vm_) {
            vm_->setEntered();
            vm_->setAdultUnlocked(false);
            vm_->reload(false);
        }
        loadedVersion_ = app.catalogVersion;
        // Runs after the key and the version are stored, so a hook that attaches again with the
        // same values rebuilds nothing.
        if (vm_ && setup_.kanit) setup_.kanit(*this);
        return;
    }
    if (!vm_) return;
    if (loadedVersion_ != app.catalogVersion) {
        vm_->reload(true);
        if (detail_) detail_->refreshMarks();
    }
    loadedVersion_ = app.catalogVersion;
}

void VodCatalog::open(const CatalogItem& item, const App& app) {
    attach(app, false);
    if (!vm_) return;
    setDetail(VodDetailModel::make(vm_, item));
}

} // namespace ondrel
