#pragma once

#include "core/vod/CatalogItem.h"
#include "core/vod/ResumeRow.h"
#include "core/vod/SeriesDetail.h"
#include "core/vod/VodInfoRow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class VodModel;

// The detail page of one film or series: its fetched detail, the viewer's progress, the marks
// and the chosen season, and the texts the page shows. Fetches and the favourite and recent
// writes run on a worker and come back on the main thread; a result for an item no longer shown
// leaves no trace. Main thread only, always held by a shared pointer.
class VodDetailModel : public std::enable_shared_from_this<VodDetailModel> {
public:
    enum class Field { item, detail, progress, marks, season, loading };

    static std::shared_ptr<VodDetailModel> make(std::shared_ptr<VodModel> catalog, CatalogItem item);

    void setObserver(std::function<void(Field)> observer) { observer_ = std::move(observer); }

    const std::shared_ptr<VodModel>& catalog() const { return catalog_; }
    const CatalogItem& item() const { return item_; }
    const std::optional<VodInfoRow>& vodInfo() const { return vodInfo_; }
    const std::optional<SeriesDetail>& series() const { return series_; }
    const SeriesProgress& progress() const { return progress_; }
    int64_t resumeMs() const { return resumeMs_; }
    bool isFav() const { return isFav_; }
    bool inRecent() const { return inRecent_; }
    const std::optional<int64_t>& season() const { return season_; }
    // The page's season chips.
    void setSeason(std::optional<int64_t> season);
    bool seriesLoading() const { return seriesLoading_; }
    bool userPickedSeason() const { return userPickedSeason_; }
    void setUserPickedSeason(bool picked) { userPickedSeason_ = picked; }

    // Shows another item and starts its load.
    void open(CatalogItem item);
    // Re-reads the marks, takes the stored detail, then asks the detail service on a worker;
    // `done` runs on the main thread once the answer was applied or dropped.
    void load(std::function<void()> done = {});
    void refreshMarks();
    void applyProgress();
    void toggleFav(std::function<void()> done = {});
    void removeRecent(std::function<void()> done = {});

    std::vector<std::string> metaParts() const;
    std::optional<EpisodeRef> anchor() const;
    double resumeSec() const;
    std::string primaryLabel() const;
    bool canPlay() const;
    std::optional<std::string> genre() const;
    std::optional<std::string> plot() const;
    std::optional<std::string> cast() const;
    std::optional<std::string> director() const;
    std::optional<std::string> backdrop() const;
    std::optional<std::string> background() const;

    // None for nothing, white space only or "null" in any letter case; else the text as it is.
    static std::optional<std::string> nonBlank(const std::optional<std::string>& text);

private:
    VodDetailModel(std::shared_ptr<VodModel> catalog, CatalogItem item);
    void notify(Field field) const;
    bool isSeries() const;
    std::string text(const char* key) const;
    // The marks of the item, read on the worker and applied on the main thread.
    void afterWrite(std::optional<std::string> toastKey, std::function<void()> done);

    std::shared_ptr<VodModel> catalog_;
    CatalogItem item_;
    std::optional<VodInfoRow> vodInfo_;
    std::optional<SeriesDetail> series_;
    SeriesProgress progress_;
    int64_t resumeMs_ = 0;
    bool isFav_ = false;
    bool inRecent_ = false;
    std::optional<int64_t> season_;
    bool seriesLoading_ = false;
    bool userPickedSeason_ = false;
    std::function<void(Field)> observer_;
};

} // namespace ondrel
