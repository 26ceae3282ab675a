#pragma once

#include "core/model/vod/VodDetailModel.h"
#include "core/model/vod/VodModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ondrel {

class CatalogStore;

// What the films or the series tab shows, kept for the window's life: the browse model of the
// active playlist and the open detail page. Rebuilt when the store or the playlist changes,
// reloaded when the catalog version moved since it last showed. Main thread only.
class VodCatalog {
public:
    // What the holder reads of the application.
    struct App {
        CatalogStore* store = nullptr;
        std::optional<int64_t> activeId{};
        int64_t catalogVersion = 0;
    };
    using MakeModel =
        std::function<std::shared_ptr<VodModel>(CatalogKind, CatalogStore&, int64_t playlistId)>;

    struct Setup {
        MakeModel makeModel;
        // The self-test hook, run after each new browse model was entered.
        std::function<void(VodCatalog&)> kanit{};
        std::function<void()> changed{}; // `vm` or `detail` changed
    };

    VodCatalog(CatalogKind kind, Setup setup);

    CatalogKind kind() const { return kind_; }
    const std::shared_ptr<VodModel>& vm() const { return vm_; }
    const std::shared_ptr<VodDetailModel>& detail() const { return detail_; }
    void setDetail(std::shared_ptr<VodDetailModel> detail);
    int64_t loadedVersion() const { return loadedVersion_; }
    bool kanitDone() const { return kanitDone_; }
    void setKanitDone() { kanitDone_ = true; }

    // `entering` has no effect beyond a plain attach: a model is entered once, when it is made.
    void attach(const App& app, bool entering);
    // Opens the item's detail page on the current browse model; nothing without one.
    void open(const CatalogItem& item, const App& app);

private:
    void changed() const;

    const CatalogKind kind_;
    Setup setup_;
    std::shared_ptr<VodModel> vm_;
    std::shared_ptr<VodDetailModel> detail_;
    std::optional<std::pair<const CatalogStore*, int64_t>> key_;
    int64_t loadedVersion_ = -1;
    bool kanitDone_ = false;
};

} // namespace ondrel
