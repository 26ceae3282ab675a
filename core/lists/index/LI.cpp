/*
 * Answers questions about groups and live channels from whichever list index is current at the
 * time of the call. Each query takes its own pointer to that index and reads through it until it
 * returns, so a newly published index cannot change the data halfway. Most group questions end in
 * LI::group, which tries the index, then the memo, then builds the entry. Channel questions find
 * the channel's position in the live layer and read the matching column there, or work the value
 * out from the channel's name. The memo maps are the state shared between threads, behind one
 * lock.
 */
#include "core/lists/index/LI.h"

#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/lists/naming/ChannelTitle.h"
#include "core/lists/naming/ChannelVariant.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/lists/naming/SectionWords.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <unicode/uchar.h>
#include <unordered_map>

namespace ondrel {

namespace {

// The lock guards both maps. Adult answers are keyed by title alone, group entries by hints
// version, section and title.
struct Memo {
    std::mutex lock;
    std::unordered_map<std::string, bool> adult;
    std::unordered_map<std::string, GroupTable::Ptr> group;
};

Memo& memo() {
    static Memo m;
    return m;
}

// The caller must hold the memo lock. The size is tested before the insertion, so the map is
// emptied once it is found above the limit, and the new entry is then the first one in it.
template <class Map, class V>
void storeBounded(Map& map, const std::string& key, V value) {
    if (map.size() > LI::memoLimit) map.clear();
    map[key] = std::move(value);
}

// Least number of coded labels for badges to show among n: the larger of 2 and 15 % rounded up.
size_t badgeThreshold(size_t n) {
    // Adding 99 before the division rounds up: 13 labels give 294 / 100 = 2, 14 give 309 / 100 =
    // 3. Below 200 the floor of 2 applies.
    const size_t t = 15 * n + 99;
    return t < 200 ? 2 : t / 100;
}

bool upToDate(const GroupTable& table, int64_t hints) {
    return table.hintsVersion() == hints;
}

// Trimmed of space separators and tabs only: line breaks stay.
bool blankTitle(const std::optional<std::string>& title) {
    // An absent title is blank, and so is an empty one, for which the loop finds nothing.
    if (!title) return true;
    for (char32_t c : text::scalars(*title))
        if (c != U'\t' && !(text::generalCategory(c) == U_SPACE_SEPARATOR)) return false;
    return true;
}

// Used when the live layer has no position for the channel.
std::string computedKey(const Channel& c) {
    return ChannelVariant::regionKey(c.name, c.grp) + "|" + ChannelVariant::normName(c.name, true, false);
}

} // namespace

ListIndexHolder& LI::holder() {
    static ListIndexHolder& h = ListIndexHolder::shared();
    return h;
}

// Does not return an empty pointer for an unknown title: it builds an entry instead, which is why
// callers use the result without a test. A section outside 0 to 2 skips the lookup by section and
// goes straight to the raw title.
GroupTable::Ptr LI::group(int section, const std::string& title) {
    const ListIndex::Ptr index = holder().current();
    const GroupTable& table = index->groups();
    // Read once, so the check of the table and the memo key speak of the same version.
    const int64_t hints = GroupDecor::hintsVersion();
    GroupTable::Ptr found;
    if (section >= 0 && section <= 2) found = table.group(section, title);
    if (!found) found = table.byRaw(title);
    if (found && upToDate(table, hints)) return found;

    const int s = std::max(section, 0);
    // The two numbers come first and contain no bar, so a bar inside the title cannot make two
    // keys collide. A new hints version simply misses the older entries. Negative sections share
    // the key of section 0.
    const std::string key = std::to_string(hints) + "|" + std::to_string(s) + "|" + title;
    Memo& m = memo();
    {
        std::lock_guard guard(m.lock);
        auto it = m.group.find(key);
        if (it != m.group.end()) return it->second;
    }
    // Built outside the lock so other threads are not held up. Two threads may build the same
    // entry at once; the later store replaces the earlier.
    GroupTable::Ptr built = GroupInfo::make(s, title, title, -1, SectionCtx::empty(), std::nullopt);
    std::lock_guard guard(m.lock);
    storeBounded(m.group, key, built);
    return built;
}

bool LI::adultGrp(const std::optional<std::string>& title) {
    if (!title) return false;
    const ListIndex::Ptr index = holder().current();
    // The index's flag is taken whatever hints version its table was decoded with.
    if (auto g = index->groups().byRaw(*title)) return g->adult;
    Memo& m = memo();
    std::lock_guard guard(m.lock);
    auto it = m.adult.find(*title);
    if (it != m.adult.end()) return it->second;
    // Runs with the memo lock held, and that mutex is not recursive, so this test must not call
    // back into adultGrp or group.
    const bool adult = AdultGate::isAdultGroup(title);
    storeBounded(m.adult, *title, adult);
    return adult;
}

// The record's own flag settles it first; the group's title is looked up only when that flag is
// not set.
bool LI::adultCh(const Channel& channel) {
    return channel.adult || adultGrp(channel.grp);
}
bool LI::adultVod(const Vod& vod) {
    return vod.adult || adultGrp(vod.category);
}
bool LI::adultSeries(const Series& series) {
    return series.adult || adultGrp(series.category);
}

std::optional<GroupIdentity> LI::identity(int section, const std::optional<std::string>& title) {
    if (blankTitle(title)) return std::nullopt;
    return group(section, *title)->identity;
}

// Unlike identity, this neither compares the hints version nor builds an entry.
std::optional<GroupIdentity> LI::identityIndexed(int section, const std::optional<std::string>& title) {
    if (blankTitle(title) || section < 0 || section > 2) return std::nullopt;
    const ListIndex::Ptr index = holder().current();
    if (auto g = index->groups().group(section, *title)) return g->identity;
    return std::nullopt;
}

std::optional<std::string> LI::regionCode(int section, const std::optional<std::string>& title) {
    if (blankTitle(title)) return std::nullopt;
    if (auto primary = group(section, *title)->identity.primary()) return primary->code;
    return std::nullopt;
}

TvGroupLabels::Lbl LI::lbl(int section, const std::string& title, bool plain) {
    // Plain labels skip the decoding and carry just the cleaned title; lblOfCat uses the given
    // display name unchanged instead.
    if (plain) return TvGroupLabels::Lbl{std::nullopt, ChannelNaming::cleanGroup(title), false, false};
    return group(section, title)->lbl;
}

TvGroupLabels::Lbl LI::lblOfCat(int section, const std::string& raw, const std::string& displayName,
                                bool plain) {
    if (plain) return TvGroupLabels::Lbl{std::nullopt, displayName, false, false};
    const ListIndex::Ptr index = holder().current();
    if (section >= 0 && section <= 2) {
        auto g = index->groups().group(section, raw);
        if (g && upToDate(index->groups(), GroupDecor::hintsVersion())) {
            // A display name that differs from the raw title means the name was altered for
            // showing, so section words are taken out of the label's text as well.
            if (g->raw == displayName) return g->lbl;
            TvGroupLabels::Lbl l = g->lbl;
            l.text = SectionWords::stripAny(l.text);
            return l;
        }
    }
    // The fallback decodes the display name, not the raw title.
    return group(section, displayName)->lbl;
}

std::optional<std::string> LI::displayCode(const std::string& title) {
    // Section -1 makes the search go by raw title across sections.
    return group(-1, title)->displayCode();
}

// Every title counts towards the threshold: with 20 titles, 3 codes are needed, so 2 give true. No
// codes at all give false, as there is nothing to hide.
bool LI::badgesHidden(int section, const std::vector<std::string>& titles) {
    std::vector<TvGroupLabels::Lbl> labels;
    labels.reserve(titles.size());
    for (const std::string& t : titles)
        labels.push_back(section == 0 ? lbl(0, t, false) : lblOfCat(section, t, t, false));
    size_t k = 0;
    for (const auto& l : labels)
        if (l.code) ++k;
    if (k > 0 && k < badgeThreshold(labels.size()))
        for (auto& l : labels)
            if (l.code) l.hideCode = true;
    return std::any_of(labels.begin(), labels.end(), [](const TvGroupLabels::Lbl& l) { return l.hideCode; });
}

// Gives an empty chip rather than building an entry when the index lacks the group or has older
// hints. The range test must precede the use of section as a subscript below.
std::string LI::cardChip(int section, const std::optional<std::string>& title) {
    if (!title || title->empty() || section < 0 || section > 2) return "";
    const ListIndex::Ptr index = holder().current();
    const GroupTable& table = index->groups();
    auto g = table.group(section, *title);
    if (!g || !upToDate(table, GroupDecor::hintsVersion())) return "";
    if (table.badgesHidden()[static_cast<size_t>(section)]) return "";
    return g->chip;
}

uint64_t LI::indexIdentity() {
    return holder().current()->serial();
}

std::string LI::cleanName(const Channel& channel) {
    const ListIndex::Ptr index = holder().current();
    if (const auto& live = index->live()) {
        const long i = live->posOf(channel);
        // Copied into a string while the index is still held, since the column's text belongs to
        // the layer.
        if (i >= 0) return std::string(live->cleanName()[static_cast<size_t>(i)]);
    }
    return ChannelNaming::clean(channel.name);
}

std::string LI::normName(const Channel& channel) {
    const ListIndex::Ptr index = holder().current();
    if (const auto& live = index->live()) {
        const long i = live->posOf(channel);
        if (i >= 0) return std::string(live->normName()[static_cast<size_t>(i)]);
    }
    return SearchNorm::normalize(channel.name);
}

// Takes the layer's key without comparing hints versions, as cleanName and normName do with
// theirs.
std::string LI::variantKey(const Channel& channel) {
    const ListIndex::Ptr index = holder().current();
    if (const auto& live = index->live()) {
        const long i = live->posOf(channel);
        if (i >= 0) return std::string(live->variantKey()[static_cast<size_t>(i)]);
    }
    return computedKey(channel);
}

std::string LI::displayName(const Channel& channel, bool tv) {
    const ListIndex::Ptr index = holder().current();
    const auto& live = index->live();
    // The layer's names serve only if made with the current hints; otherwise the name is put
    // together here.
    if (live && live->hintsVersion() == GroupDecor::hintsVersion()) {
        const long i = live->posOf(channel);
        if (i >= 0) return std::string((tv ? live->tvName() : live->cleanName())[static_cast<size_t>(i)]);
    }
    std::string clean = ChannelNaming::clean(channel.name);
    if (!tv) return clean;
    std::optional<std::string> code, prefix;
    // Without a group, both code and prefix stay absent and the title is made from the clean name
    // alone.
    if (channel.grp) {
        code = displayCode(*channel.grp);
        prefix = GroupDecor::groupPrefix(*channel.grp);
    }
    return GroupDecor::channelTitle(clean, code, prefix);
}

std::optional<std::vector<Channel>> LI::sortLive(const std::vector<Channel>& channels, bool desc,
                                                 const std::optional<std::string>& lang) {
    if (channels.size() < 2) return std::nullopt;
    const ListIndex::Ptr index = holder().current();
    const auto& live = index->live();
    if (!live) return std::nullopt;
    std::vector<size_t> at(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        const long p = live->posOf(channels[i]);
        // One channel without a position gives up the whole sort, as it has no rank to compare.
        if (p < 0) return std::nullopt;
        at[i] = static_cast<size_t>(p);
    }
    const auto ranks = live->azRank(lang);
    std::vector<size_t> order(channels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not records: ranks 5 and 1 turn the order 0, 1 into 1, 0. Descending swaps
    // the comparison instead of reversing the result, so channels of equal rank keep their given
    // order both ways.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int32_t ra = (*ranks)[at[a]];
        const int32_t rb = (*ranks)[at[b]];
        return desc ? ra > rb : ra < rb;
    });
    std::vector<Channel> sorted;
    sorted.reserve(channels.size());
    for (size_t i : order)
        sorted.push_back(channels[i]);
    // Done after sorting, so adult channels come last in descending order too.
    return AdultGate::adultLast(sorted, [](const Channel& c) { return adultCh(c); });
}

// Locked because other threads may be adding entries meanwhile.
size_t LI::adultMemoSize() {
    std::lock_guard guard(memo().lock);
    return memo().adult.size();
}

size_t LI::groupMemoSize() {
    std::lock_guard guard(memo().lock);
    return memo().group.size();
}

} // namespace ondrel
