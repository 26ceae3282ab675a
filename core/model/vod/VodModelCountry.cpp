/*
 * Derives a country code for each category name, indexes the categories by it, and lists the
 * column's entries for the views from that index. The toggle, the stored choice and the current
 * rows together decide which entries come out. Answers that take work to compute are kept: codes
 * per category name, and the badge decision per state of the rows and list index.
 */
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/index/LI.h"
#include "core/model/vod/VodModel.h"

#include <algorithm>

namespace ondrel {

// The stored switch and country are read on the first call only, so later rebuilds keep what the
// user has chosen since. The codes must be cached before the index is built, because its lookup
// reads them from the cache.
void VodModel::rebuildCountryIndex(const std::vector<Row>& categoryRows) {
    if (!countryLoaded_) {
        countryLoaded_ = true;
        countryOn_ = GroupCountry::Prefs::enabled(playlistId_, prefs());
        if (const auto last = GroupCountry::Prefs::lastCountry(playlistId_, section(), prefs()))
            countrySel_ = *last;
    }
    std::vector<GroupCountry::G> groups;
    for (const Row& row : categoryRows) {
        if (row.kind != Row::Kind::group) continue;
        groups.push_back({.id = row.name, .label = row.name});
        if (badgeCache_.contains(row.name)) continue;
        const TvGroupLabels::Lbl label = TvGroupLabels::of(ChannelNaming::clean(row.name), false);
        // An empty string records that the name has no country or region code. It spares working
        // the label out again, and the lookup below turns it into no value.
        badgeCache_[row.name] = (label.isCountry() || label.isRegion()) ? label.code.value_or("") : "";
    }
    countryIndex_ = GroupCountry::Index(
        groups, [](const GroupCountry::G& group) { return LI::adultGrp(group.id); },
        [this](const GroupCountry::G& group) -> std::optional<std::string> {
            const auto found = badgeCache_.find(group.id);
            if (found == badgeCache_.end() || found->second.empty()) return std::nullopt;
            return found->second;
        });
    notify(Field::country);
}

// Changes the switch in memory and tells the views; the preference is not written here.
void VodModel::setCountryOn(bool on) {
    if (on == countryOn_) return;
    countryOn_ = on;
    notify(Field::country);
}

int VodModel::groupRowCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const Row& row) { return row.kind == Row::Kind::group; }));
}

// While a category is being moved the toggle is off, and the full column is listed even if the
// filter is on.
bool VodModel::countryToggleShown() const {
    return !movingId_ && groupRowCount() >= GroupCountry::minGroups && GroupCountry::qualifies(countryIndex_);
}

std::vector<std::string> VodModel::countryKeys() const {
    const bool hasFav =
        std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.kind == Row::Kind::fav; });
    return GroupCountry::railKeys(countryIndex_, hasFav);
}

void VodModel::pickCountry(const std::string& key) {
    countrySel_ = key;
    GroupCountry::Prefs::setLastCountry(playlistId_, section(), key, prefs());
    notify(Field::country);
}

// Without the toggle the rows come out as they are. With it the toggle comes first, followed by
// the rows in order when the filter is off, or by the entries of the chosen view when it is on.
std::vector<VodModel::CatItem> VodModel::catItems() const {
    const auto entry = [](const Row& row, std::optional<std::string> plain = std::nullopt) {
        return CatItem{
            .type = CatItem::Type::row, .on = false, .code = {}, .row = row, .plain = std::move(plain)};
    };
    std::vector<CatItem> out;
    if (!countryToggleShown()) {
        for (const Row& row : rows_)
            out.push_back(entry(row));
        return out;
    }
    out.push_back(CatItem{.type = CatItem::Type::toggle, .on = countryOn_});
    if (!countryOn_) {
        for (const Row& row : rows_)
            out.push_back(entry(row));
        return out;
    }
    // The branches test the resolved choice, not the stored one, because the stored key may not be
    // among the keys of the current rows.
    const std::string choice = GroupCountry::resolve(countrySel_, countryKeys());
    if (choice == GroupCountry::all) {
        const auto adult = [](const Row& row) {
            return row.kind == Row::Kind::adultRow ||
                   (row.kind == Row::Kind::group && LI::adultGrp(row.name));
        };
        // Two passes put adult rows last and keep the order within both halves: of A, B and C with
        // only A adult, the result is B, C, A.
        for (const Row& row : rows_)
            if (!adult(row)) out.push_back(entry(row));
        for (const Row& row : rows_)
            if (adult(row)) out.push_back(entry(row));
        return out;
    }
    if (choice == GroupCountry::fav) {
        for (const Row& row : rows_)
            if (row.kind == Row::Kind::fav) out.push_back(entry(row));
        return out;
    }
    out.push_back(CatItem{.type = CatItem::Type::countryHead, .on = false, .code = choice});
    // The order here is that of the index, not of the column, and a group without a matching row
    // is left out.
    for (const GroupCountry::G& group : countryIndex_.groupsOf(choice)) {
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& candidate) {
            return candidate.kind == Row::Kind::group && candidate.name == group.id;
        });
        if (row == rows_.end()) continue;
        const std::string plain = TvGroupLabels::of(row->label, false).text;
        out.push_back(entry(*row, plain.empty() ? std::nullopt : std::optional<std::string>(plain)));
    }
    return out;
}

// The answer is reused only while both the rows generation and the index identity are unchanged,
// so any change to the rows has to advance the generation or an old answer comes back.
bool VodModel::groupBadgesHidden() const {
    const uint64_t identity = LI::indexIdentity();
    if (badgeMemo_ && std::get<0>(*badgeMemo_) == rowsGen_ && std::get<1>(*badgeMemo_) == identity)
        return std::get<2>(*badgeMemo_);
    std::vector<std::string> names;
    for (const Row& row : rows_)
        if (row.kind == Row::Kind::group) names.push_back(row.name);
    const bool hidden = LI::badgesHidden(kind_ == CatalogKind::vod ? 1 : 2, names);
    badgeMemo_ = std::make_tuple(rowsGen_, identity, hidden);
    return hidden;
}

} // namespace ondrel
