/*
 * Decodes the raw group titles of a playlist into ListGroup records and files them for lookup by
 * section and key, by raw title and in list order. build() fills the live section first and then
 * films and series, and that order decides which group a shared title finds. Once the sections are
 * full it works out where code badges are hidden. Lookups afterwards change nothing.
 */
#include "lists/ListIndexGroups.h"

#include "lists/AdultGate.h"
#include "lists/ChannelNaming.h"
#include "lists/GroupDecor.h"

#include <unordered_set>

namespace ondrel {

std::shared_ptr<const ListGroup> ListGroup::decode(int section, const std::string& id, const std::string& raw,
                                                   int order) {
    auto g = std::make_shared<ListGroup>();
    g->section = section;
    g->id = id;
    g->raw = raw;
    g->order = order;
    g->clean = ChannelNaming::clean(raw);
    g->cleanGroup = ChannelNaming::cleanGroup(raw);
    // The label is read from the cleaned title, so clean must be set before this line; the chip
    // below in turn needs the label.
    g->lbl = TvGroupLabels::of(g->clean, false);
    g->prefix = GroupDecor::groupPrefix(raw);
    g->chip = g->lbl.code.value_or("");
    g->adult = AdultGate::isAdultGroup(raw);
    return g;
}

size_t ListIndexGroups::badgeThreshold(size_t n) {
    // 15 percent of n rounded up, but at least 2: n = 6 gives 189 and so 2, n = 20 gives 399 / 100
    // = 3.
    const size_t t = 15 * n + 99;
    return t < 200 ? 2 : t / 100;
}

std::shared_ptr<const ListIndexGroups>
ListIndexGroups::build(const std::vector<std::optional<std::string>>& live, const std::vector<Pair>& films,
                       const std::vector<Pair>& series) {
    auto t = std::make_shared<ListIndexGroups>();
    t->hintsVersion_ = GroupDecor::hintsVersion();
    std::unordered_set<std::string> seen;
    int order = 0;
    for (const auto& title : live) {
        // Channels without a title and repeats are skipped before order++ runs, so live order
        // numbers have no gaps.
        if (!title || !seen.insert(*title).second) continue;
        Ptr g = ListGroup::decode(ListSection::live, *title, *title, order++);
        t->bySection_[0].emplace(*title, g);
        t->ordered_[0].push_back(g);
        // emplace keeps the first entry, so a live title wins over a film or series category of
        // the same name.
        t->byRaw_.emplace(*title, g);
    }
    const std::vector<Pair>* cats[2] = {&films, &series};
    for (int s = 1; s <= 2; ++s) {
        auto& map = t->bySection_[static_cast<size_t>(s)];
        int i = 0;
        for (const Pair& p : *cats[s - 1]) {
            Ptr g = ListGroup::decode(s, p.first, p.second, i++);
            map[p.first] = g; // a later pair with the same id replaces the earlier
            // The name is a second key, added when it is still free. With ("1", "Action") and
            // ("2", "Action"), "Action" finds group 1, yet both stay in ordered_.
            map.emplace(p.second, g);
            t->ordered_[static_cast<size_t>(s)].push_back(g);
            t->byRaw_.emplace(p.second, g);
        }
    }
    for (size_t s = 0; s < 3; ++s) {
        size_t k = 0;
        for (const Ptr& g : t->ordered_[s])
            if (g->lbl.code) ++k;
        // With 20 groups the threshold is 3: one or two coded groups hide the badges, none or
        // three do not.
        t->badgesHidden_[s] = k > 0 && k < badgeThreshold(t->ordered_[s].size());
    }
    return t;
}

const std::shared_ptr<const ListIndexGroups>& ListIndexGroups::empty() {
    static const std::shared_ptr<const ListIndexGroups> e = std::make_shared<ListIndexGroups>();
    return e;
}

ListIndexGroups::Ptr ListIndexGroups::group(int section, const std::optional<std::string>& key) const {
    // Bad sections and absent keys give null here, whereas groups() indexes its array without a
    // check.
    if (!key || section < 0 || section > 2) return nullptr;
    const auto& map = bySection_[static_cast<size_t>(section)];
    auto it = map.find(*key);
    return it == map.end() ? nullptr : it->second;
}

ListIndexGroups::Ptr ListIndexGroups::byRaw(const std::string& raw) const {
    auto it = byRaw_.find(raw);
    return it == byRaw_.end() ? nullptr : it->second;
}

std::optional<std::string> ListIndexGroups::liveDisplayCode(const std::string& raw) const {
    if (Ptr g = group(ListSection::live, raw)) return g->displayCode();
    // A title outside the index is decoded for this call and not stored, so the index stays
    // immutable; order -1 marks it as having no place in the list.
    return ListGroup::decode(ListSection::live, raw, raw, -1)->displayCode();
}

} // namespace ondrel
