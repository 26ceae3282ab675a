/*
 * Decides for every live channel which stream supplies its archive: the channel itself, a related
 * channel, or none. Channels holds the items with facts derived from their names, and most of
 * these are worked out on demand and then kept. archiveSources builds two indexes over the
 * possible sources, a strict one without transcoded channels and a wider one with them, and tries
 * guide id and name against them in a fixed order. The result has one entry per item, in item
 * order.
 */
#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/naming/ChannelAliases.h"
#include "core/lists/naming/ChannelVariant.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/Utf.h"

#include "core/json/JsonFields.h"
#include <algorithm>
#include <set>
#include <unordered_map>

namespace ondrel {

namespace {

// Words that never prove two channel names equal.
const std::set<std::string>& genericWords() {
    // Built on first use and shared afterwards. Without this list "alpha news" and "beta news"
    // would pass as related because of the word "news".
    static const std::set<std::string> words = {"sport", "sports", "news", "haber", "tv",      "film",
                                                "movie", "cinema", "kids", "music", "channel", "plus"};
    return words;
}

// Runs of spaces produce no empty words: "a  b" gives "a" and "b".
std::vector<std::string> splitSpaces(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        size_t q = text.find(' ', p);
        if (q == std::string::npos) q = text.size();
        if (q > p) out.push_back(text.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

bool isAsciiDigit(char c) {
    // A plain range test also works for the bytes of non-ASCII text, which may be negative as char
    // and must not be passed to std::isdigit.
    return c >= '0' && c <= '9';
}

bool allDigits(const std::string& w) {
    // The test for empty is needed because std::all_of is true for an empty range.
    return !w.empty() && std::all_of(w.begin(), w.end(), isAsciiDigit);
}

template <typename T>
bool intersects(const std::set<T>& a, const std::set<T>& b) {
    // Walks the smaller set and looks its entries up in the larger one, which needs fewer lookups.
    const auto& small = a.size() <= b.size() ? a : b;
    const auto& large = a.size() <= b.size() ? b : a;
    for (const T& x : small)
        if (large.count(x)) return true;
    return false;
}

// The facts of one channel the choice needs, each computed only when first asked.
class Channels {
public:
    Channels(const std::vector<XtreamLiveRaw>& items, const ChannelAliases& aliases,
             std::vector<XtreamNameFacts> known)
        : items_(items)
        , aliases_(aliases)
        , facts_(items.size()) {
        // The adult and transcode marks are filled in for all items here, because the const
        // predicates below read them directly. The name texts are taken over when known facts
        // exist and otherwise wait until asked for. Items beyond the end of known are computed, so
        // an empty list is valid.
        for (size_t i = 0; i < items.size(); ++i) {
            const XtreamLiveRaw& c = items[i];
            Facts& f = facts_[i];
            if (i < known.size()) {
                f.adult = c.adult || known[i].adultGroup;
                f.transcode = known[i].transcode;
                f.split = std::move(known[i].split);
                f.joined = std::move(known[i].joined);
                f.region = std::move(known[i].region);
            } else {
                f.adult = c.adult || AdultGate::isAdultGroup(c.grp);
                f.transcode = ChannelNaming::isTranscode(c.name);
            }
        }
    }

    const XtreamLiveRaw& item(size_t i) const { return items_[i]; }
    bool adult(size_t i) const { return facts_[i].adult; }
    bool transcode(size_t i) const { return facts_[i].transcode; }
    // A subset of plain: the channel has an archive, is not adult and is not transcoded.
    bool preferred(size_t i) const { return plain(i) && !facts_[i].transcode; }
    bool plain(size_t i) const { return items_[i].archive && !facts_[i].adult; }
    // Has to be true before a caller dereferences the item's guide id.
    bool hasGuide(size_t i) const { return items_[i].epgId && !items_[i].epgId->empty(); }

    const std::string& split(size_t i) {
        Facts& f = facts_[i];
        if (!f.split) f.split = ChannelVariant::normName(items_[i].name, true, false);
        return *f.split;
    }

    // Two channels with equal keys count as the same station. A known alias is used as the key;
    // otherwise it is region, bar and name, such as "tr|alpha", so that equal names from different
    // regions stay apart.
    const std::string& nameKey(size_t i) {
        Facts& f = facts_[i];
        if (!f.nameKey) {
            const XtreamLiveRaw& c = items_[i];
            auto alias = aliases_.canonical(c.name, c.grp, ChannelAliases::arsiv);
            if (!f.region) f.region = ChannelVariant::regionKey(c.name, c.grp);
            f.nameKey = alias ? *alias : *f.region + "|" + split(i);
        }
        return *f.nameKey;
    }

    // Needs a shared telling word and, once either side has a number, a shared number as well.
    // With the word "alpha" in common, numbers {1} and {2} do not match, nor do {} and {2}, while
    // {} and {} do.
    bool same(size_t a, size_t b) {
        if (!intersects(words(a), words(b))) return false;
        const auto& na = nums(a);
        const auto& nb = nums(b);
        if (na.empty() && nb.empty()) return true;
        return intersects(na, nb);
    }

private:
    // An empty optional means not computed yet. An empty text or set inside it is a finished
    // result and is not worked out again.
    struct Facts {
        bool adult = false;
        bool transcode = false;
        std::optional<std::string> split;
        std::optional<std::string> joined;
        std::optional<std::string> region;
        std::optional<std::string> nameKey;
        std::optional<std::set<std::string>> words;
        std::optional<std::set<std::string>> nums;
    };

    const std::set<std::string>& words(size_t i) {
        Facts& f = facts_[i];
        if (!f.words) {
            // Creates the set before filling it, so a name without usable words is also marked as
            // done.
            f.words.emplace();
            for (const std::string& w : splitSpaces(split(i)))
                if (text::scalars(w).size() >= 2 && !allDigits(w) && !genericWords().count(w))
                    f.words->insert(w);
        }
        return *f.words;
    }

    const std::set<std::string>& nums(size_t i) {
        Facts& f = facts_[i];
        if (!f.nums) {
            f.nums.emplace();
            // Numbers are read from the joined form of the name, words from the split form; the
            // two differ in the first flag given to normName.
            if (!f.joined) f.joined = ChannelVariant::normName(items_[i].name, false, false);
            for (const std::string& w : splitSpaces(*f.joined)) {
                if (allDigits(w)) {
                    f.nums->insert(w);
                    continue;
                }
                // Counts the characters that are not digits. Digits take one byte each, so the
                // subtraction cannot fall below zero.
                size_t others = text::scalars(w).size() -
                                static_cast<size_t>(std::count_if(w.begin(), w.end(), isAsciiDigit));
                // A word with fewer than two other characters gives no number: "4k" is skipped,
                // while "abc12de3" adds "12" and "3". Numbers are compared as text, so "01" and
                // "1" differ.
                if (others < 2) continue;
                for (size_t p = 0; p < w.size();) {
                    if (!isAsciiDigit(w[p])) {
                        ++p;
                        continue;
                    }
                    size_t q = p;
                    while (q < w.size() && isAsciiDigit(w[q]))
                        ++q;
                    f.nums->insert(w.substr(p, q - p));
                    p = q;
                }
            }
        }
        return *f.nums;
    }

    const std::vector<XtreamLiveRaw>& items_;
    const ChannelAliases& aliases_;
    std::vector<Facts> facts_;
};

// A guide id keeps all its sources, because same() still has to pick among them. A name key keeps
// a single one.
struct Index {
    std::unordered_map<std::string, std::vector<size_t>> byGuide;
    std::unordered_map<std::string, size_t> byName;
};

template <typename IsSource>
Index buildIndex(Channels& channels, size_t count, IsSource isSource) {
    Index index;
    for (size_t i = 0; i < count; ++i)
        if (isSource(i) && channels.hasGuide(i)) index.byGuide[*channels.item(i).epgId].push_back(i);
    // emplace leaves an existing key alone, so the earliest source in the list wins a shared name.
    // Channels with an empty split name stay out, since without an alias their key would be just
    // the region and would tie unrelated channels together.
    for (size_t i = 0; i < count; ++i)
        if (isSource(i) && !channels.split(i).empty()) index.byName.emplace(channels.nameKey(i), i);
    return index;
}

std::optional<size_t> byGuide(Channels& channels, const Index& index, size_t i) {
    if (!channels.hasGuide(i)) return std::nullopt;
    auto it = index.byGuide.find(*channels.item(i).epgId);
    if (it == index.byGuide.end()) return std::nullopt;
    // A shared guide id alone is not enough; the names must also agree, unless the source is the
    // channel itself. The first match in list order wins, so a channel with its own archive can
    // still be given an earlier relative.
    for (size_t p : it->second)
        if (p == i || channels.same(i, p)) return p;
    return std::nullopt;
}

std::optional<size_t> byName(Channels& channels, const Index& index, size_t i) {
    auto it = index.byName.find(channels.nameKey(i));
    if (it == index.byName.end()) return std::nullopt;
    return it->second;
}

} // namespace

// Returns -1 when no usable length is given, and otherwise a value from 1 to 366. "7" and " 7 "
// both give 7, while "0", "400" and unreadable text give -1.
int64_t XtreamClient::archiveDaysOf(const nlohmann::json& object) {
    if (!object.is_object() || object.empty()) return -1;
    auto it = object.find("tv_archive_duration");
    if (it == object.end() || it->is_null()) return -1;
    std::string text = optString(object, "tv_archive_duration");
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const auto days = JsonRead::parseStrictInteger(text);
    if (!days || *days < 1 || *days > 366) return -1;
    return *days;
}

// Must make the same calls with the same flags as Channels does on demand; otherwise the chosen
// source would depend on whether facts were passed in. The item's own adult flag is not included,
// as the Channels constructor adds it.
XtreamNameFacts XtreamClient::nameFacts(const LiveRaw& item) {
    return XtreamNameFacts{.adultGroup = AdultGate::isAdultGroup(item.grp),
                           .transcode = ChannelNaming::isTranscode(item.name),
                           .split = ChannelVariant::normName(item.name, true, false),
                           .joined = ChannelVariant::normName(item.name, false, false),
                           .region = ChannelVariant::regionKey(item.name, item.grp)};
}

std::vector<std::optional<XtreamArchiveSource>>
XtreamClient::archiveSources(const std::vector<LiveRaw>& items, const ChannelAliases& aliases) {
    return archiveSources(items, aliases, {});
}

std::vector<std::optional<XtreamArchiveSource>>
XtreamClient::archiveSources(const std::vector<LiveRaw>& items, const ChannelAliases& aliases,
                             std::vector<XtreamNameFacts> facts) {
    Channels channels(items, aliases, std::move(facts));
    const size_t n = items.size();
    // Both indexes are complete before the first choice, so a channel can borrow from one that
    // comes later in the list.
    const Index preferred = buildIndex(channels, n, [&](size_t i) { return channels.preferred(i); });
    const Index plain = buildIndex(channels, n, [&](size_t i) { return channels.plain(i); });

    std::vector<std::optional<XtreamArchiveSource>> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const LiveRaw& c = items[i];
        std::optional<size_t> chosen;
        // The branches below are ordered by preference, and a lookup that finds nothing leaves
        // chosen empty for the next one. A channel without an archive thus tries guide id and name
        // among the untranscoded sources before it accepts a transcoded one.
        if (channels.adult(i)) {
            // Adult channels never borrow and are never borrowed from.
            if (c.archive) chosen = i;
        } else if ((chosen = byGuide(channels, preferred, i))) {
        } else if (c.archive && !channels.transcode(i)) {
            // Reached by channels without a guide id, as one with a guide id would have found at
            // least itself in the branch above. Its own archive comes before any match by name.
            chosen = i;
        } else if ((chosen = byName(channels, preferred, i))) {
        } else if ((chosen = byGuide(channels, plain, i))) {
        } else if (c.archive) {
            // A transcoded channel without a guide id falls back to its own archive once no
            // untranscoded source shares its name.
            chosen = i;
        } else {
            // The last resort for a channel with no archive of its own; the result may be a
            // transcoded channel or none.
            chosen = byName(channels, plain, i);
        }
        if (!chosen) {
            // The empty entry keeps the result aligned with items, which callers match by
            // position.
            out.emplace_back(std::nullopt);
            continue;
        }
        // Stream id, guide id and days come from the same item, so the length always describes the
        // stream that holds the archive.
        const LiveRaw& s = items[*chosen];
        out.emplace_back(XtreamArchiveSource{s.sid, s.epgId, s.archiveDays});
    }
    return out;
}

} // namespace ondrel
