/*
 * Reorders and hides categories by writing the user's lists to the preferences and then reloading
 * the column. A move starts by marking a row and ends in a drop or a cancel. A drop works out the
 * new order from the category rows in the column and merges it with the saved order before storing
 * it. Hiding adds the category name to the stored set.
 */
#include "core/catalog/CatalogStore.h"
#include "core/lists/order/ManageOrder.h"
#include "core/model/vod/VodModel.h"
#include "core/prefs/TextArray.h"
#include "core/text/TextFormat.h"

#include <algorithm>
#include <exception>

namespace ondrel {

void VodModel::startMove(const Row& row) {
    setMovingId(row.id());
    say(text("I18n.grpMoveHintTouch"), kLongToastMs);
}

void VodModel::cancelMove() {
    if (!movingId_) return;
    setMovingId(std::nullopt);
    say(text("I18n.toastMoveCancelled"), kToastMs);
}

// The argument may refer to the stored moving id itself, so no path reads it after clearing that
// id.
void VodModel::drop(const Row& target, const std::string& moving) {
    if (target.isFixed()) {
        setMovingId(std::nullopt);
        return;
    }
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.id() == moving; });
    if (found == rows_.end()) {
        setMovingId(std::nullopt);
        return;
    }
    const Row movingRow = *found;
    const std::string moved = TextFormat::withArgument(text("I18n.toastMoved"), movingRow.label);
    if (target.id() == moving) {
        say(moved, kToastMs);
        setMovingId(std::nullopt);
        return;
    }
    std::vector<std::string> visible;
    for (const Row& row : rows_)
        if (row.kind == Row::Kind::group) visible.push_back(row.name);
    // A fixed row's key such as "fav" can equal a category's name, so the test below checks the
    // moving row's kind as well as the search results.
    const auto from = std::find(visible.begin(), visible.end(), movingRow.orderKey());
    const auto to = std::find(visible.begin(), visible.end(), target.name);
    if (movingRow.isFixed() || from == visible.end() || to == visible.end()) {
        setMovingId(std::nullopt);
        return;
    }
    visible = ManageOrder::move(std::move(visible), from - visible.begin(), to - visible.begin());
    // Hidden categories have no row in the column, so their keys come from the catalog for the
    // splice. Entries without a group name are skipped.
    std::vector<std::string> all;
    try {
        for (const CatalogStore::GroupCount& category : store_.catalogCategories(kind_, playlistId_))
            if (category.grp) all.push_back(*category.grp);
    } catch (const std::exception&) {
        all.clear(); // the order is then made of the saved and the visible keys alone
    }
    const std::vector<std::string> saved =
        textArray(prefs(), orderKey()).value_or(std::vector<std::string>{});
    storeList(orderKey(), ManageOrder::splice(saved, all, visible));
    reload(true);
    say(moved, kToastMs);
    setMovingId(std::nullopt);
}

void VodModel::hide(const Row& row) {
    if (row.isFixed()) return;
    std::set<std::string> hidden = hiddenSet();
    hidden.insert(row.name);
    storeList(hiddenKey(), std::vector<std::string>(hidden.begin(), hidden.end()));
    // The selection is cleared before the reload so that the reload is not asked to keep a row
    // that is going away. With "g:Drama" selected, hiding "Drama" reloads with false, while hiding
    // "News" reloads with true.
    if (selected_ == row.id()) {
        selected_.reset();
        notify(Field::selected);
    }
    reload(selected_.has_value());
    say(TextFormat::withArgument(text("I18n.toastGrpHidden"), row.name), kLongToastMs);
}

} // namespace ondrel
