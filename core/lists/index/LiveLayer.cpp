/*
 * Derives the texts kept for each live channel (cleaned name, normal form, variant key, family,
 * title) and answers position and sort-rank lookups over them. Construction works out everything
 * but the titles; addTitles follows, as it needs the cleaned names and the group table. Both cut
 * the list into slices that write separate pieces, joined in list order so that index i means the
 * same channel throughout. Given a previous layer, they copy the texts of unchanged channels
 * instead of decoding them. Sort ranks are computed on demand and cached outside the layer, under
 * its serial.
 */
#include "core/lists/index/LiveLayer.h"

#include "core/base/ParallelSlices.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/index/LiveLayerCollator.h"
#include "core/lists/naming/ChannelTitle.h"
#include "core/lists/naming/ChannelVariant.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <numeric>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace ondrel {

namespace {

// Source of the serials that key the rank cache. A serial is not handed out again during a run, so
// a new layer cannot pick up the ranks of a freed one.
std::atomic<uint64_t> layerSerials{0};

// Below this many channels per slice, helper threads cost more than they save.
constexpr size_t kSliceMin = 4000;

using Ranks = std::shared_ptr<const std::vector<int32_t>>;

// Ranks by layer serial, then by language; the lock guards the maps only. The rank vectors are
// const and shared, so a caller can go on using one after it is dropped from here.
struct RankCache {
    std::mutex lock;
    std::map<uint64_t, std::map<std::string, Ranks>> byLayer;
};

RankCache& azCache() {
    static RankCache cache;
    return cache;
}

} // namespace

LiveLayer::LiveLayer(std::vector<Channel> channels, const GroupTable& groups, const ChannelAliases& aliases)
    : LiveLayer(Untitled{}, std::move(channels), aliases) {
    addTitles(groups);
}

LiveLayer::LiveLayer(Untitled, std::vector<Channel> channels, const ChannelAliases& aliases)
    : LiveLayer(Untitled{}, std::make_shared<const std::vector<Channel>>(std::move(channels)), aliases) {}

// A previous layer is only read during construction, but reusedFrom_ then holds positions in it,
// so addTitles must be given that same layer.
LiveLayer::LiveLayer(Untitled, std::shared_ptr<const std::vector<Channel>> channels,
                     const ChannelAliases& aliases, const LiveLayer* previous)
    : list_(std::move(channels))
    , hintsVersion_(GroupDecor::hintsVersion())
    , serial_(++layerSerials)
    , aliases_(aliases) {
    const std::vector<Channel>& list = *list_;
    const size_t n = list.size();
    pos_.reserve(n);
    // emplace keeps the first entry, so a repeated id stands for its first position in the list.
    for (size_t i = 0; i < n; ++i)
        pos_.emplace(list[i].id, static_cast<long>(i));
    // The group's part of the region key depends on the group alone: worked out once each.
    std::unordered_map<std::string, std::string> groupRegion;
    for (const Channel& c : list)
        if (c.grp && !groupRegion.count(*c.grp))
            groupRegion.emplace(*c.grp, ChannelVariant::regionKeyOfGroup(*c.grp));
    // Variant keys and families also depend on the hints and the aliases, so a change in either
    // rules out reuse for the whole layer.
    if (previous && (previous->hintsVersion_ != hintsVersion_ || previous->aliases_ != aliases))
        previous = nullptr;
    if (previous) reusedFrom_.assign(n, -1);
    // Each slice writes its texts in order into pieces of its own; the pieces are joined after.
    struct Pieces {
        LayerTexts::Piece clean, norm, variant, family;
    };
    const size_t slices = sliceCount(n, kSliceMin);
    // Rounded up so that the slices cover the list: 10 channels in 4 slices give a step of 3 and
    // slices of 3, 3, 3 and 1. In 6 slices the step is 2 and the sixth would start at 10, past the
    // end, which the std::min bounds turn into an empty slice.
    const size_t step = slices == 0 ? 0 : (n + slices - 1) / slices;
    std::vector<Pieces> pieces(slices);
    // Shared by the slices without a lock, as each writes only the elements of its own range.
    std::vector<LayerFamilies::Kind> kinds(n, LayerFamilies::Kind::none);
    runSlices(slices, [&](size_t k) {
        Pieces& out = pieces[k];
        for (size_t i = std::min(n, k * step); i < std::min(n, (k + 1) * step); ++i) {
            const Channel& c = list[i];
            if (const long j = previous ? previous->posOf(c) : -1; j >= 0) {
                const auto at = static_cast<size_t>(j);
                reusedFrom_[i] = static_cast<int32_t>(j);
                out.clean.add(previous->cleanName_[at]);
                out.norm.add(previous->normName_[at]);
                out.variant.add(previous->variantKey_[at]);
                kinds[i] = previous->family_.kind(at);
                // A channel without a family text of its own still adds an empty one, or the texts
                // after it would shift to the wrong channels.
                out.family.add(kinds[i] == LayerFamilies::Kind::own ? *previous->family_[at]
                                                                    : std::string_view());
                continue;
            }
            out.clean.add(ChannelNaming::clean(c.name));
            const std::string normName = SearchNorm::normalize(c.name);
            out.norm.add(normName);
            // The variant words start from the same normal form unless the name needs preparing.
            const std::string norm = ChannelVariant::needsPrep(c.name)
                                         ? ChannelVariant::normName(c.name, true, false)
                                         : ChannelVariant::normNameOfNormalized(normName, true, false);
            std::optional<std::string> region = ChannelVariant::regionKeyOfName(c.name);
            if (!region && c.grp) region = groupRegion.at(*c.grp);
            // The name's own region wins over the group's. Region R with normal form n gives
            // "R|n"; with no region it is "|n".
            const std::string key = region.value_or(std::string()) + "|" + norm;
            out.variant.add(key);
            std::optional<std::string> alias;
            if (!norm.empty()) alias = aliases.canonical(c.name, c.grp, ChannelAliases::arama);
            kinds[i] = norm.empty() ? LayerFamilies::Kind::none
                       : alias      ? LayerFamilies::Kind::own
                                    : LayerFamilies::Kind::variant;
            out.family.add(alias ? std::string_view(*alias) : std::string_view());
        }
    });
    std::vector<LayerTexts::Piece> clean, norm, variant, family;
    for (Pieces& p : pieces) {
        clean.push_back(std::move(p.clean));
        norm.push_back(std::move(p.norm));
        variant.push_back(std::move(p.variant));
        family.push_back(std::move(p.family));
    }
    pieces.clear();
    cleanName_ = LayerTexts(std::move(clean));
    normName_ = LayerTexts(std::move(norm));
    variantKey_ = LayerTexts(std::move(variant));
    // Built from variantKey_, which therefore has to be joined first.
    family_ = LayerFamilies(std::move(kinds), LayerTexts(std::move(family)), variantKey_);
}

// Takes reusedFrom_ and leaves it empty, so only the first call after construction can reuse
// titles; without matching positions each title is made afresh.
void LiveLayer::addTitles(const GroupTable& groups, const LiveLayer* previous,
                          const GroupTable* previousGroups) {
    const std::vector<Channel>& list = *list_;
    const size_t n = list.size();
    const std::vector<int32_t> from = std::move(reusedFrom_);
    reusedFrom_.clear();
    // A title depends on the cleaned name, the group's code and the hints' prefix.
    if (!previous || !previousGroups || from.size() != n || previousGroups->hintsVersion() != hintsVersion_ ||
        groups.hintsVersion() != hintsVersion_)
        previous = nullptr;
    // Channels of one group share its code and prefix: looked up once per title, up front, so
    // the per-channel work reads the map only.
    struct GroupTitle {
        std::optional<std::string> code;
        std::optional<std::string> prefix;
        bool sameCode = false; // as when the previous layer made its titles
    };
    std::unordered_map<std::string, GroupTitle> groupOf;
    for (const Channel& c : list)
        if (c.grp && !groupOf.count(*c.grp)) {
            GroupTitle g{groups.liveDisplayCode(*c.grp), GroupDecor::groupPrefix(*c.grp)};
            // Comparing the code is enough here: the prefix comes from the hints, whose versions
            // were matched above.
            g.sameCode = previous && previousGroups->liveDisplayCode(*c.grp) == g.code;
            groupOf.emplace(*c.grp, std::move(g));
        }
    const size_t slices = sliceCount(n, kSliceMin);
    const size_t step = slices == 0 ? 0 : (n + slices - 1) / slices;
    std::vector<LayerTexts::Piece> pieces(slices);
    runSlices(slices, [&](size_t k) {
        LayerTexts::Piece& out = pieces[k];
        for (size_t i = std::min(n, k * step); i < std::min(n, (k + 1) * step); ++i) {
            const Channel& c = list[i];
            const GroupTitle* g = c.grp ? &groupOf.at(*c.grp) : nullptr;
            if (previous && from[i] >= 0 && (!g || g->sameCode)) {
                out.add(previous->tvName_[static_cast<size_t>(from[i])]);
                continue;
            }
            const std::string_view clean = cleanName_[i];
            if (g) {
                out.add(GroupDecor::channelTitle(clean, g->code, g->prefix));
            } else {
                out.add(GroupDecor::channelTitle(clean, std::nullopt, std::nullopt));
            }
        }
    });
    tvName_ = LayerTexts(std::move(pieces));
}

long LiveLayer::channelPos(const std::string& id) const {
    auto it = pos_.find(id);
    return it == pos_.end() ? -1 : it->second;
}

// The id alone is not enough: a renamed or regrouped channel gives -1, which also makes a new
// layer decode it again, since its texts depend on both name and group.
long LiveLayer::posOf(const Channel& channel) const {
    const long i = channelPos(channel.id);
    if (i < 0) return -1;
    const Channel& indexed = (*list_)[static_cast<size_t>(i)];
    if (indexed.name != channel.name) return -1;
    if (indexed.grp != channel.grp) return -1;
    return i;
}

// The ranks are computed with the lock released, so two threads may do the same work at once; the
// later store then replaces an equal result.
Ranks LiveLayer::azRank(const std::optional<std::string>& lang) const {
    const std::string langKey = lang.value_or("");
    RankCache& cache = azCache();
    {
        std::lock_guard guard(cache.lock);
        auto layer = cache.byLayer.find(serial_);
        if (layer != cache.byLayer.end()) {
            auto it = layer->second.find(langKey);
            if (it != layer->second.end()) return it->second;
        }
    }
    const size_t n = cleanName_.size();
    std::vector<std::string> keys(n);
    {
        LiveLayerCollator collator(lang);
        for (size_t i = 0; i < n; ++i)
            keys[i] = collator.sortKey(ListSort::sortTitle(cleanName_[i]));
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    auto ranks = std::make_shared<std::vector<int32_t>>(n, 0);
    int32_t rank = 0;
    for (size_t k = 0; k < n; ++k) {
        // Equal keys share a rank and the next distinct key gets the following number: keys b, a,
        // b are ordered 1, 0, 2 and give ranks 1, 0, 1.
        if (k > 0 && keys[order[k]] != keys[order[k - 1]]) ++rank;
        (*ranks)[order[k]] = rank;
    }
    Ranks result = std::move(ranks);
    {
        std::lock_guard guard(cache.lock);
        // Bounds the cache to five layers: with five held, the next store empties it first, even
        // when it is for a layer already there.
        if (cache.byLayer.size() > 4) cache.byLayer.clear();
        cache.byLayer[serial_][langKey] = result;
    }
    return result;
}

size_t LiveLayer::cachedRankLayers() {
    RankCache& cache = azCache();
    std::lock_guard guard(cache.lock);
    return cache.byLayer.size();
}

namespace ListSort {

// Drops what precedes the first letter, mark or decimal digit: "## 24 TV" becomes "24 TV".
// Malformed UTF-8 decodes to a negative value and is skipped too. A text with nothing to start
// from, such as "***", is returned whole, so it still has something to sort by.
std::string sortTitle(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c = 0;
        int32_t pos = static_cast<int32_t>(i);
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), pos, static_cast<int32_t>(text.size()), c);
        if (c >= 0) {
            const int8_t t = u_charType(c);
            const bool letterOrMark = (U_MASK(t) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
            if (letterOrMark || t == U_DECIMAL_DIGIT_NUMBER) return std::string(text.substr(i));
        }
        i = static_cast<size_t>(pos);
    }
    return std::string(text);
}

// Compares the texts as given; sortTitle is not applied here, unlike in azRank.
int compare(std::string_view a, std::string_view b, const std::optional<std::string>& lang) {
    return LiveLayerCollator::shared(lang).compare(a, b);
}

} // namespace ListSort

} // namespace ondrel
