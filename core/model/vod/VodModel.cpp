/*
 * Drives the browse view of films or series in one playlist: its rows, the selected row, the lock
 * on adult groups and short messages. `reload` is the centre: it reads categories and counts,
 * filters and orders the rows, settles the selection and then loads the items. Selecting a row or
 * unlocking ends in the same item load, while sort and query changes go through `applyView`. Sort,
 * hidden groups, row order and the last category are kept in the preferences, and observers are
 * told field by field.
 */
#include "core/model/vod/VodModel.h"

#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/index/LI.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/lists/order/ManageOrder.h"
#include "core/model/AdultLock.h"
#include "core/model/PinWait.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"
#include "core/session/vod/VodInfoService.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/TextFormat.h"
#include "core/vod/VisibleScope.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace ondrel {
namespace {

// These words are part of stored preference keys, so changing one would lose the users' hidden and
// ordered groups.
std::string kindWord(CatalogKind kind) {
    return kind == CatalogKind::vod ? "movie" : "series";
}

// The service with its client, alive as long as either is held.
std::shared_ptr<VodInfoService> makeInfo(CatalogStore& store, std::shared_ptr<XtreamClient> xtream) {
    // Members are destroyed in reverse order, so the service goes before the client it refers to.
    struct Held {
        std::shared_ptr<XtreamClient> client;
        VodInfoService service;
    };
    std::shared_ptr<XtreamClient> client = xtream ? std::move(xtream) : std::make_shared<XtreamClient>();
    // Taken before `client` is moved below. Moving the pointer leaves the client object where it
    // is, so the reference stays valid.
    XtreamClient& ref = *client;
    auto held = std::make_shared<Held>(Held{std::move(client), VodInfoService(store, ref)});
    // Points at the service but shares ownership of the whole `Held`, which keeps the client alive
    // for callers that hold only the service.
    return std::shared_ptr<VodInfoService>(held, &held->service);
}

} // namespace

// The listener needs a weak pointer to the model, which does not exist inside the constructor, so
// registering and restoring the sort happen here. Create models through this function to get both.
std::shared_ptr<VodModel> VodModel::make(CatalogKind kind, CatalogStore& store, int64_t playlistId,
                                         Services services) {
    std::shared_ptr<VodModel> model(new VodModel(kind, store, playlistId, std::move(services)));
    ListIndexHolder& holder = model->services_.indexHolder ? *model->services_.indexHolder : LI::holder();
    std::weak_ptr<VodModel> weak = model;
    MainQueue* main = &model->services_.main;
    // Any thread: only schedules the memo's emptying on the main thread.
    model->indexListener_ = holder.addListener([weak, main](const auto&) {
        main->post([weak] {
            if (const std::shared_ptr<VodModel> self = weak.lock()) {
                self->badgeMemo_.reset();
                self->notify(Field::badges);
            }
        });
    });
    const std::optional<std::string> stored = model->prefs().text(model->sortKey());
    const VodSort wanted = stored ? vodSortFromRaw(*stored).value_or(VodSort::standard) : VodSort::standard;
    // Set directly and then compared with the standard sort: a stored standard changes nothing,
    // while another value is written back and applied to the view. An unknown stored value falls
    // back to standard.
    model->sort_ = wanted;
    model->sortChanged(VodSort::standard);
    return model;
}

VodModel::VodModel(CatalogKind kind, CatalogStore& store, int64_t playlistId, Services services)
    : kind_(kind)
    , store_(store)
    , playlistId_(playlistId)
    , services_(std::move(services))
    , info_(makeInfo(store_, services_.xtream)) {}

VodModel::~VodModel() {
    if (indexListener_) {
        // Must choose the same holder as `make`, or the listener would stay registered where it
        // was added.
        ListIndexHolder& holder = services_.indexHolder ? *services_.indexHolder : LI::holder();
        holder.removeListener(*indexListener_);
    }
}

void VodModel::notify(Field field) const {
    if (observer_) observer_(field);
}

std::string VodModel::text(std::string_view key) const {
    return services_.text ? services_.text(key) : std::string(key);
}

std::string VodModel::lang() const {
    return services_.lang ? services_.lang() : std::string("en");
}

// For films in playlist 7 this gives "sort_vod_7".
std::string VodModel::sortKey() const {
    return std::string(kind_ == CatalogKind::vod ? "sort_vod_" : "sort_series_") +
           std::to_string(playlistId_);
}

// Carries no playlist id, so all playlists share one remembered category; `reload` therefore
// checks that a row of that name exists.
std::string VodModel::lastCategoryKey() const {
    return kind_ == CatalogKind::vod ? "last_vod_cat" : "last_series_cat";
}

std::string VodModel::hiddenKey() const {
    return "vw_cat_hidden_" + kindWord(kind_) + "_" + std::to_string(playlistId_);
}

std::string VodModel::orderKey() const {
    return "vw_cat_order_" + kindWord(kind_) + "_" + std::to_string(playlistId_);
}

std::string VodModel::section() const {
    return kindWord(kind_);
}

std::set<std::string> VodModel::hiddenSet() const {
    const auto list = textArray(prefs(), hiddenKey());
    return list ? std::set<std::string>(list->begin(), list->end()) : std::set<std::string>{};
}

void VodModel::storeList(const std::string& key, const std::vector<std::string>& list) {
    // The replace handler swaps invalid UTF-8 in a category name for a replacement character; the
    // default handler would throw.
    prefs().set(key, nlohmann::json(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void VodModel::setPinPrompt(bool on) {
    if (on == pinPrompt_) return;
    pinPrompt_ = on;
    notify(Field::pinPrompt);
}

// Changes only the flag. The rows follow at the next `reload`, so callers set it before reloading.
void VodModel::setAdultUnlocked(bool on) {
    if (on == adultUnlocked_) return;
    adultUnlocked_ = on;
    notify(Field::adultUnlocked);
}

void VodModel::setMovingId(std::optional<std::string> id) {
    if (id == movingId_) return;
    movingId_ = std::move(id);
    notify(Field::movingId);
}

void VodModel::setSort(VodSort sort) {
    if (sort == sort_) return;
    const VodSort old = sort_;
    sort_ = sort;
    notify(Field::sort);
    sortChanged(old);
}

// `sort_` must already hold the new value, since that is what gets stored.
void VodModel::sortChanged(VodSort old) {
    if (sort_ == old) return;
    prefs().set(sortKey(), std::string(ondrel::raw(sort_)));
    applyView();
}

void VodModel::setQuery(std::string query) {
    if (query == query_) return;
    query_ = std::move(query);
    notify(Field::query);
    applyView();
}

void VodModel::reload(bool keepSelection) {
    std::vector<CatalogStore::GroupCount> categories;
    try {
        categories = store_.catalogCategories(kind_, playlistId_);
    } catch (const std::exception&) {
        categories.clear(); // an unreadable catalog shows no category
    }
    if (services_.background) {
        CatalogStore* store = &store_;
        // The job takes copies and the store pointer but not the model, so it does not depend on
        // the model's life.
        services_.background([store, id = playlistId_, kind = std::string(rawValue(kind_)), categories] {
            store->refreshHints(id, kind, categories);
        });
    }
    int64_t alle = 0;
    CatalogStore::MarkCounts marks;
    try {
        alle = store_.alleCount(kind_, playlistId_);
    } catch (const std::exception&) {
        alle = 0;
    }
    try {
        marks = store_.catalogMarkCounts(kind_, playlistId_);
    } catch (const std::exception&) {
        marks = {};
    }
    const bool wasEmpty = empty_;
    // Judged on the categories as read, before any filtering, so a playlist whose groups are all
    // hidden is not reported as empty.
    empty_ = categories.empty() && alle == 0;

    std::vector<Row> fixed;
    if (marks.fav >= 1)
        fixed.push_back(Row::fixed(Row::Kind::fav, "\u2605 " + text("I18n.favoriten"), marks.fav));
    if (marks.recent >= 1)
        fixed.push_back(Row::fixed(Row::Kind::recent, text("I18n.zuletztGesehen"), marks.recent));
    if (!categories.empty()) fixed.push_back(Row::fixed(Row::Kind::alle, text("I18n.catAll"), alle));

    const std::set<std::string> hidden = hiddenSet();
    std::vector<Row> made;
    if (!categories.empty()) {
        const bool adultHide = prefs().flag(AdultLock::kHideKey);
        bool lockMade = false;
        for (const CatalogStore::GroupCount& category : categories) {
            if (!category.grp || category.grp->empty()) continue;
            if (LI::adultGrp(category.grp)) {
                // The hide setting wins over the lock: adult groups then leave no row at all, not
                // even the one that asks for the PIN.
                if (adultHide) continue;
                if (!adultUnlocked_) {
                    // Three locked groups still give one lock row. Its count of 0 adds nothing to
                    // the sum of visible items.
                    if (!lockMade)
                        made.push_back(Row::fixed(Row::Kind::adultRow, text("Keymap.adultRow"), 0));
                    lockMade = true;
                    continue;
                }
            }
            if (hidden.contains(*category.grp)) continue;
            made.push_back(Row::group(*category.grp, category.cnt));
        }
    }
    // The total from the store does not know which groups are hidden, so it is worked out again
    // from the rows that are left.
    if (!hidden.empty()) {
        for (Row& row : fixed) {
            if (row.kind != Row::Kind::alle) continue;
            std::vector<int64_t> counts;
            for (const Row& category : made)
                counts.push_back(category.count);
            row.count = VisibleScope::alleCount(row.count, counts, true);
        }
    }
    // Only the groups follow the user's order; the fixed rows stay on top.
    const std::vector<std::string> order =
        textArray(prefs(), orderKey()).value_or(std::vector<std::string>{});
    std::vector<Row> ordered = ManageOrder::apply(
        made, [](const Row& row) { return row.orderKey(); }, order);
    std::vector<Row> next = std::move(fixed);
    next.insert(next.end(), ordered.begin(), ordered.end());
    rows_ = std::move(next);
    ++rowsGen_;
    rebuildCountryIndex(made);
    notify(Field::rows);
    if (wasEmpty != empty_) notify(Field::empty);

    const auto has = [this](const std::string& id) {
        for (const Row& row : rows_)
            if (row.id() == id) return true;
        return false;
    };
    // A kept selection must still have a row. If "g:Drama" was hidden, the choice falls to the
    // last category used, then to the first group, then to the first row, and to none when there
    // are no rows.
    if (!(keepSelection && selected_ && has(*selected_))) {
        std::optional<std::string> pick;
        const std::optional<std::string> last = prefs().text(lastCategoryKey());
        if (last && has("g:" + *last)) {
            pick = "g:" + *last;
        } else if (!rows_.empty()) {
            for (const Row& row : rows_)
                if (row.kind == Row::Kind::group) {
                    pick = row.id();
                    break;
                }
            if (!pick) pick = rows_.front().id();
        }
        selected_ = pick;
        notify(Field::selected);
    }
    // Needed even when the selection stays, because the items behind it may have changed.
    loadItems();
}

void VodModel::select(const Row& row) {
    // While a row is being moved, a selected row is the drop target and the selection does not
    // change.
    if (movingId_) {
        drop(row, *movingId_);
        return;
    }
    if (row.kind == Row::Kind::adultRow) {
        setPinPrompt(true);
        return;
    }
    selected_ = row.id();
    notify(Field::selected);
    // Adult groups are not remembered, so a later start does not pick one as the last category.
    if (row.kind == Row::Kind::group && !LI::adultGrp(row.name)) prefs().set(lastCategoryKey(), row.name);
    loadItems();
}

void VodModel::submitPIN(const std::string& pin) {
    setPinPrompt(false);
    PinWait* wait = services_.pinWait;
    // Reads `wait` without a check, so it may be called only where `wait` is known to be set.
    const auto waitText = [&] {
        return TextFormat::withArgument(text(AdultLock::kWaitKey), std::to_string(wait->remainingSeconds()));
    };
    // Not judged before the wait is over, so trying fast finds nothing.
    if (wait && wait->remainingMs() > 0) {
        say(waitText(), kToastMs);
        return;
    }
    if (!AdultLock::pinMatches(prefs(), services_.defaultAdultPin, pin)) {
        // Counted before the message is built, so a wait that starts with this attempt is already
        // named in it.
        if (wait) wait->wrong();
        say(wait && wait->remainingMs() > 0 ? text("I18n.falschePin") + " \u2013 " + waitText()
                                            : text("I18n.falschePin"),
            kToastMs);
        return;
    }
    if (wait) wait->right();
    openAdult();
}

// The flag comes first, since `reload` would otherwise build the lock row again. The first adult
// group is then selected; if the hide setting or the hidden list removed them all, the selection
// from `reload` stands.
void VodModel::openAdult() {
    setAdultUnlocked(true);
    reload(true);
    for (const Row& row : rows_)
        if (row.kind == Row::Kind::group && LI::adultGrp(row.name)) {
            select(row);
            break;
        }
}

// Opens the adult groups without a PIN when the application reports itself unlocked. The prompt
// closes either way, and a missing callback counts as locked.
bool VodModel::unlock() {
    setPinPrompt(false);
    if (!services_.appUnlocked || !services_.appUnlocked()) return false;
    openAdult();
    return true;
}

void VodModel::say(const std::string& message, int64_t ms) {
    toast_ = message;
    notify(Field::toast);
    std::weak_ptr<VodModel> weak = weak_from_this();
    // The handle cancels the older clearing; a newer toast stays for its own full time.
    toastTask_ = services_.timers.once(std::chrono::milliseconds(ms), [weak] {
        if (const std::shared_ptr<VodModel> self = weak.lock()) {
            self->toast_.reset();
            self->notify(Field::toast);
        }
    });
}

std::optional<CatalogItem> VodModel::neighbor(const std::string& id, int64_t offset) const {
    const std::vector<CatalogItem>& shown = *items_;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].id != id) continue;
        // Signed arithmetic keeps a step before the first item negative instead of wrapping: index
        // 0 with offset -1 gives -1 and so none. Among three items, index 1 with offset 1 gives
        // the last one.
        const int64_t at = static_cast<int64_t>(i) + offset;
        if (at < 0 || at >= static_cast<int64_t>(shown.size())) return std::nullopt;
        return shown[static_cast<size_t>(at)];
    }
    return std::nullopt;
}

// The selection is kept as an id and looked up each time, because `reload` replaces the rows. The
// caller gets a copy that outlives the next rebuild.
std::optional<VodModel::Row> VodModel::selectedRow() const {
    if (!selected_) return std::nullopt;
    for (const Row& row : rows_)
        if (row.id() == *selected_) return row;
    return std::nullopt;
}

} // namespace ondrel
