/*
 * Learns from item names which code or prefix a group title stands for, and answers lookups from
 * shared state. HintDeriver counts prefixes per title, pools titles with the same key and keeps
 * only clear majorities. setHints stores the result per kind, rebuilds the merged map, empties the
 * caches and raises the version. codeOfGroup and groupPrefix then answer through caches keyed by
 * the raw title. One non-recursive mutex guards the state, so code that holds it must not call
 * another function here that locks it.
 */
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace ondrel::GroupDecor {
namespace {

using namespace GroupText;

// Caches are emptied whole when they pass this size; playlists have far fewer group titles.
constexpr size_t kCacheLimit = 100000;
const std::string kSection = "\u00A7";

struct HintState {
    std::mutex lock;
    std::map<std::string, HintMap> kindMaps; // ascending kinds: later kinds win in merged
    HintMap merged;
    // Keyed by kind and playlist id, as in "kind|7", while lastPlaylist is keyed by kind alone;
    // refresh needs both to match before it skips a load.
    std::unordered_map<std::string, int64_t> sigs;
    std::unordered_map<std::string, int64_t> lastPlaylist;
    // In both caches an empty string records that a lookup found nothing, so misses are remembered
    // too.
    std::unordered_map<std::string, std::string> codeCache;
    std::unordered_map<std::string, std::string> prefixCache;
    // Raised by each setHints call. A reader notes it before computing and caches its result only
    // if it has not moved.
    int64_t version = 0;
};

HintState& hs() {
    static HintState state;
    return state;
}

// Only a strictly larger count replaces the best, so on a tie the first entry in map order wins,
// which for std::map is the smallest key.
template <typename Map>
std::optional<std::pair<std::string, int64_t>> maxEntry(const Map& m) {
    std::optional<std::pair<std::string, int64_t>> best;
    for (const auto& [k, v] : m)
        if (!best || v > best->second) best = std::make_pair(k, v);
    return best;
}

// True when both letters of the code occur in order within one word of three or more units: "DO"
// fits "documentaries". Such a prefix may just abbreviate the title, so hints does not count it as
// a country. Searching from the first match of the first letter leaves the longest tail, so one
// try is enough.
bool isMnemonic(const std::string& code, const std::u16string& groupKey) {
    const U16 c = lower16(u16(code));
    if (c.size() != 2) return false;
    for (const auto& w : rules::wordsOf(groupKey)) {
        if (w.text.size() < 3) continue;
        const size_t p = w.text.find(c[0]);
        if (p != U16::npos && w.text.find(c[1], p + 1) != U16::npos) return true;
    }
    return false;
}

// Expects upper case, which add provides. AR and EN are taken as languages before countryOfPrefix
// can read them as countries, in line with canonCode.
std::optional<std::string> codeOfDerivedPrefix(const std::string& p) {
    if (p == "AR") return std::string("ARB");
    if (p == "EN") return std::string("ENG");
    return countryOfPrefix(p);
}

// The caller must hold the state's lock.
void storeBounded(std::unordered_map<std::string, std::string>& cache, const std::string& k,
                  const std::string& v) {
    if (cache.size() >= kCacheLimit) cache.clear();
    cache[k] = v;
}

} // namespace

namespace rules {
// Matches "FR/BE" and "UK & IE". The closing word boundary rejects "FR/BEL", where the second part
// is longer than two letters.
const Rx& multiStart() {
    static const Rx rx("^[A-Z]{2}\\s*[/&+,]\\s*[A-Z]{2}\\b");
    return rx;
}
} // namespace rules

HintDeriver::HintDeriver(PrefixOf prefixOf)
    : prefixOf_(std::move(prefixOf)) {}

void HintDeriver::add(const std::optional<std::string>& title, const std::string& name) {
    if (!title) return;
    auto it = byTitle_.find(*title);
    if (it == byTitle_.end()) it = byTitle_.emplace(*title, Acc{key(*title), 0, {}}).first;
    Acc& acc = it->second;
    // Items without a prefix are counted as well, so they lower the share that a prefix reaches in
    // hints.
    ++acc.total;
    if (auto p = prefixOf_(name)) {
        auto u = upperOf_.find(*p);
        if (u == upperOf_.end()) u = upperOf_.emplace(*p, upper(*p)).first;
        ++acc.raw[u->second];
    }
}

HintMap HintDeriver::hints() const {
    struct Pool {
        int64_t total = 0;
        std::map<std::string, int64_t> raw;
        std::map<std::string, int64_t> codes;
    };
    // Titles that differ only in decoration, case or accents share a key, so "News" and "NEWS" are
    // judged on their joint counts.
    std::map<std::string, Pool> byKey;
    for (const auto& [title, acc] : byTitle_) {
        Pool& pool = byKey[acc.k];
        pool.total += acc.total;
        for (const auto& [p, n] : acc.raw)
            pool.raw[p] += n;
    }
    HintMap out;
    for (auto& [k, pool] : byKey) {
        const U16 k16 = u16(k);
        // Prefixes that lead to the same code add up here. Tiny territories and mnemonic matches
        // are left out of the codes but still count as raw prefixes.
        for (const auto& [p, n] : pool.raw) {
            const auto code = codeOfDerivedPrefix(p);
            if (!code || tiny().count(u16(*code)) || isMnemonic(*code, k16)) continue;
            pool.codes[*code] += n;
        }
        if (pool.total < 5) continue;
        // The share is tested in whole numbers to avoid rounding: 8 of 10 passes as 80 >= 80,
        // while 7 of 9 fails as 70 < 72.
        if (auto best = maxEntry(pool.raw); best && best->second * 10 >= pool.total * 8)
            out[kSection + k] = best->first;
        if (pool.codes.empty()) continue;
        const auto best = maxEntry(pool.codes);
        std::vector<int64_t> counts;
        for (const auto& [c, n] : pool.codes)
            counts.push_back(n);
        std::sort(counts.begin(), counts.end());
        // Counts are sorted upwards, so the second from the end is the runner-up; a lone code has
        // none and gets 0.
        const int64_t runnerUp = counts.size() >= 2 ? counts[counts.size() - 2] : 0;
        const int64_t n = best->second;
        // From 80% a code wins outright; from 70% it must also have five times the runner-up. With
        // 14 of 20, a runner-up of 2 passes (14 >= 10) and one of 3 fails (14 < 15).
        if (n * 10 >= pool.total * 8 || (n * 10 >= pool.total * 7 && n >= runnerUp * 5)) out[k] = best->first;
    }
    return out;
}

HintMap deriveHints(const std::vector<std::pair<std::optional<std::string>, std::string>>& pairs,
                    const PrefixOf& prefixOf) {
    HintDeriver deriver(prefixOf);
    for (const auto& [title, name] : pairs)
        deriver.add(title, name);
    return deriver.hints();
}

void setHints(const std::string& kind, const HintMap& map) {
    HintState& s = hs();
    std::lock_guard guard(s.lock);
    s.kindMaps[kind] = map;
    // Rebuilt from scratch, because the new map may lack keys that the kind's old map had put in.
    s.merged.clear();
    for (const auto& [k, m] : s.kindMaps)
        for (const auto& [key, value] : m)
            s.merged[key] = value;
    s.codeCache.clear();
    s.prefixCache.clear();
    ++s.version;
}

bool refresh(const std::string& kind, int64_t playlistId, int64_t sig, const std::function<HintMap()>& load) {
    HintState& s = hs();
    const std::string sigKey = kind + "|" + std::to_string(playlistId);
    {
        std::lock_guard guard(s.lock);
        auto it = s.sigs.find(sigKey);
        auto last = s.lastPlaylist.find(kind);
        // The kind's map must also still be this playlist's, or another playlist's hints would stay.
        if (it != s.sigs.end() && it->second == sig && last != s.lastPlaylist.end() &&
            last->second == playlistId)
            return false;
    }
    // Runs unlocked, since setHints takes the same mutex. If load throws, neither map nor
    // signature has changed, so the next call tries again.
    const HintMap map = load();
    setHints(kind, map);
    std::lock_guard guard(s.lock);
    s.sigs[sigKey] = sig;
    s.lastPlaylist[kind] = playlistId;
    return true;
}

int64_t hintsVersion() {
    HintState& s = hs();
    std::lock_guard guard(s.lock);
    return s.version;
}

std::optional<std::string> hintOf(std::string_view title) {
    HintState& s = hs();
    std::lock_guard guard(s.lock);
    auto it = s.merged.find(key(title));
    if (it == s.merged.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> codeOfGroup(std::string_view title) {
    HintState& s = hs();
    const std::string t(title);
    int64_t version = 0;
    {
        std::lock_guard guard(s.lock);
        auto it = s.codeCache.find(t);
        if (it != s.codeCache.end()) {
            if (it->second.empty()) return std::nullopt;
            return it->second;
        }
        version = s.version;
    }
    // A code that split reads from the title itself beats a learned hint. This part runs unlocked
    // because hintOf takes the lock.
    std::string code;
    if (auto c = split(title).code)
        code = *c;
    else if (auto h = hintOf(strip(title)))
        code = *h;
    {
        std::lock_guard guard(s.lock);
        // A store in between emptied the cache; a value from the older hints is not kept.
        if (s.version == version) storeBounded(s.codeCache, t, code);
    }
    if (code.empty()) return std::nullopt;
    return code;
}

std::optional<std::string> groupPrefix(std::string_view title) {
    HintState& s = hs();
    const std::string t(title);
    int64_t version = 0;
    {
        std::lock_guard guard(s.lock);
        auto it = s.prefixCache.find(t);
        if (it != s.prefixCache.end()) {
            if (it->second.empty()) return std::nullopt;
            return it->second;
        }
        version = s.version;
    }
    const std::string k = kSection + key(title);
    std::string prefix;
    {
        std::lock_guard guard(s.lock);
        auto it = s.merged.find(k);
        if (it != s.merged.end()) prefix = it->second;
        if (s.version == version) storeBounded(s.prefixCache, t, prefix);
    }
    if (prefix.empty()) return std::nullopt;
    return prefix;
}

std::optional<std::string> countryOfPrefix(std::string_view prefix) {
    const U16 t = upper16(trim16(u16(prefix)));
    auto it = CountryAliases::map().find(t);
    if (it != CountryAliases::map().end()) return u8(it->second);
    // UK is turned into GB so that both spellings count as one country.
    if (t.size() == 2 && iso2().count(t)) return t == u"UK" ? std::string("GB") : u8(t);
    return std::nullopt;
}

bool startsMulti(std::string_view s) {
    return rules::multiStart().found(u16(s));
}

} // namespace ondrel::GroupDecor
