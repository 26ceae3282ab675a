#pragma once

#include "core/base/TimerSource.h"
#include "core/lists/groups/GroupCountry.h"
#include "core/model/vod/VodRow.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/CatalogKind.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace ondrel {

class CatalogStore;
class ListIndexHolder;
class MainQueue;
class Preferences;
class VodInfoService;
class XtreamClient;

// The browse model of the films or the series tab for one playlist: the category column (fixed
// rows, then the categories in the user's order, hidden ones left out, adult ones hidden, locked
// behind one row or open), the selected row, its titles filtered and sorted for the grid, and
// the tab's passing messages. Loads and filter runs go to a worker; whichever started last
// publishes. Made and used on the main thread, always held by a shared pointer.
class PinWait;

class VodModel : public std::enable_shared_from_this<VodModel> {
public:
    using Row = VodRow;
    using CatItem = VodCatItem;
    using List = std::shared_ptr<const std::vector<CatalogItem>>;

    struct Services {
        Preferences& prefs;
        MainQueue& main;
        TimerSource& timers;
        // Runs work on a worker thread.
        std::function<void(std::function<void()>)> background;
        std::function<std::string(std::string_view)> text; // a user text by key
        std::function<std::string()> lang{};               // interface language code
        std::string defaultAdultPin = "8514";
        // The run's wait after wrong PINs, shared with the live list's; none: no wait.
        PinWait* pinWait = nullptr;
        // Whether adult content is open in the application; an unlock without a PIN needs it.
        std::function<bool()> appUnlocked{};
        // The list index holder whose new indexes empty the badge memo; the shared one if none.
        ListIndexHolder* indexHolder = nullptr;
        // The detail service's client; one with default settings is made when none is given.
        std::shared_ptr<XtreamClient> xtream{};
    };

    // What changed, for the views.
    enum class Field {
        rows,
        selected,
        items,
        toast,
        pinPrompt,
        adultUnlocked,
        empty,
        movingId,
        country,
        sort,
        query,
        badges
    };

    static constexpr int64_t kToastMs = 2500;
    static constexpr int64_t kLongToastMs = 4000;

    // Applies the stored sort mode and registers at the list index holder; loads nothing.
    static std::shared_ptr<VodModel> make(CatalogKind kind, CatalogStore& store, int64_t playlistId,
                                          Services services);
    ~VodModel();
    VodModel(const VodModel&) = delete;
    VodModel& operator=(const VodModel&) = delete;

    void setObserver(std::function<void(Field)> observer) { observer_ = std::move(observer); }

    CatalogKind kind() const { return kind_; }
    CatalogStore& store() const { return store_; }
    VodInfoService& info() const { return *info_; }
    // The same service, kept alive by whoever holds it (a fetch on a worker).
    std::shared_ptr<VodInfoService> sharedInfo() const { return info_; }
    int64_t playlistId() const { return playlistId_; }
    Preferences& prefs() const { return services_.prefs; }
    const Services& services() const { return services_; }

    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<std::string>& selected() const { return selected_; }
    const std::vector<CatalogItem>& items() const { return *items_; }
    const std::vector<CatalogItem>& raw() const { return *raw_; }
    const std::optional<std::string>& toast() const { return toast_; }
    bool pinPrompt() const { return pinPrompt_; }
    void setPinPrompt(bool on);
    bool adultUnlocked() const { return adultUnlocked_; }
    void setAdultUnlocked(bool on);
    bool empty() const { return empty_; }
    const std::optional<std::string>& movingId() const { return movingId_; }
    void setMovingId(std::optional<std::string> id);
    VodSort sort() const { return sort_; }
    void setSort(VodSort sort);
    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    uint64_t loadToken() const { return loadToken_; }
    uint64_t rowsGen() const { return rowsGen_; }
    bool entered() const { return entered_; }
    void setEntered() { entered_ = true; }

    void reload(bool keepSelection);
    void select(const Row& row);
    // The PIN the user typed, through the one PIN check.
    void submitPIN(const std::string& pin);
    // Opens adult categories without a PIN, only while the application has them open.
    bool unlock();
    void say(const std::string& text, int64_t ms);
    std::optional<CatalogItem> neighbor(const std::string& id, int64_t offset) const;
    std::optional<Row> selectedRow() const;
    std::vector<VodSort> sortModes() const;

    // Moving and hiding categories.
    void startMove(const Row& row);
    void drop(const Row& target, const std::string& movingId);
    void hide(const Row& row);
    // The views leave move mode.
    void cancelMove();

    // The country filter of the column.
    const GroupCountry::Index& countryIndex() const { return countryIndex_; }
    bool countryOn() const { return countryOn_; }
    void setCountryOn(bool on);
    const std::string& countrySel() const { return countrySel_; }
    bool countryToggleShown() const;
    std::vector<std::string> countryKeys() const;
    void pickCountry(const std::string& key);
    std::vector<CatItem> catItems() const;
    int groupRowCount() const;
    bool groupBadgesHidden() const;

    // The preference keys of the kind and playlist.
    std::string sortKey() const;
    std::string lastCategoryKey() const;
    std::string hiddenKey() const;
    std::string orderKey() const;
    std::set<std::string> hiddenSet() const;
    // "movie" or "series": the section of the stored country choice.
    std::string section() const;

private:
    VodModel(CatalogKind kind, CatalogStore& store, int64_t playlistId, Services services);
    void notify(Field field) const;
    std::string text(std::string_view key) const;
    std::string lang() const;
    // Opens adult categories and selects the first of them.
    void openAdult();
    void loadItems();
    void applyView();
    void publishItems(List items);
    void rebuildCountryIndex(const std::vector<Row>& categoryRows);
    void sortChanged(VodSort old);
    void storeList(const std::string& key, const std::vector<std::string>& list);

    const CatalogKind kind_;
    CatalogStore& store_;
    const int64_t playlistId_;
    Services services_;
    std::shared_ptr<VodInfoService> info_;
    std::function<void(Field)> observer_;

    std::vector<Row> rows_;
    std::optional<std::string> selected_;
    // Shared, never changed in place: handing a list to a worker or to the grid copies nothing.
    List items_ = std::make_shared<const std::vector<CatalogItem>>();
    List raw_ = items_;
    std::optional<std::string> toast_;
    bool pinPrompt_ = false;
    bool adultUnlocked_ = false;
    bool empty_ = true;
    std::optional<std::string> movingId_;
    GroupCountry::Index countryIndex_;
    bool countryOn_ = false;
    std::string countrySel_ = GroupCountry::all;
    VodSort sort_ = VodSort::standard;
    std::string query_;

    uint64_t loadToken_ = 0;
    uint64_t rowsGen_ = 0;
    bool countryLoaded_ = false;
    std::map<std::string, std::string> badgeCache_;
    // (rows generation, list index identity, answer)
    mutable std::optional<std::tuple<uint64_t, uint64_t, bool>> badgeMemo_;
    std::unique_ptr<TimerSource::Handle> toastTask_;
    std::optional<std::string> indexListener_;
    bool entered_ = false;
};

} // namespace ondrel
