/*
 * Sorts a section's groups into country buckets, judges whether there are enough of them for a
 * rail, and keeps the user's choices in Preferences. Index does the sorting once, in its
 * constructor; railKeys then puts the fixed keys before the index's codes, and resolve checks a
 * selection against such a list of keys. The functions in Prefs build their keys from the playlist
 * id and, for the last choice, the section, so both must be the same when writing and reading.
 */
#include "core/lists/groups/GroupCountry.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/prefs/Preferences.h"
#include "core/text/Utf.h"

namespace ondrel::GroupCountry {

namespace {

std::optional<std::string> decodedCode(const G& g) {
    const TvGroupLabels::Lbl l = TvGroupLabels::of(g.label, false);
    if (!l.code) return std::nullopt;
    // A category label only counts with a region code ("ARB | Kids" is still Arabic).
    if (l.isCountry() || GroupDecor::isRegionCode(l.code)) return l.code;
    return std::nullopt;
}

// These key texts name stored entries: a changed spelling would leave existing choices
// unreachable, also for forget.
std::string switchKey(int64_t id) {
    return "grp_country_" + std::to_string(id);
}

std::string lastKey(int64_t id, std::string_view section) {
    return "grp_country_last_" + std::string(section) + "_" + std::to_string(id);
}

std::string singlesKey(int64_t id, std::string_view section) {
    return "grp_singles_" + std::string(section) + "_" + std::to_string(id);
}

} // namespace

// Adult groups are set apart first and enter no bucket, so they count neither in total nor towards
// a country.
Index::Index(const std::vector<G>& groups, const AdultTest& isAdult, const Badge& badge) {
    for (const G& g : groups) {
        if (isAdult && isAdult(g)) {
            adult_.push_back(g);
        } else {
            ordered_.push_back(g);
        }
    }
    // Held back until the coded groups are placed, which keeps the other key last in codes_ even
    // when the first group has no code.
    std::vector<G> uncoded;
    for (const G& g : ordered_) {
        // A badge replaces the label entirely: when it gives no code, the label is not tried.
        const std::optional<std::string> code = badge ? badge(g) : decodedCode(g);
        // An empty code would be the other key itself: such a group joins the other bucket.
        if (!code || code->empty()) {
            uncoded.push_back(g);
            continue;
        }
        // Upper-casing puts "de" and "DE" into one bucket.
        const std::string key = text::upper(*code);
        auto [it, fresh] = byCode_.try_emplace(key);
        // The map has no order of its own, so codes_ records each key once, when its bucket is
        // created.
        if (fresh) codes_.push_back(key);
        it->second.push_back(g);
        // If an id occurs twice, its bucket entries both stay, but countryOf reports the later
        // assignment.
        codeOf_[g.id] = key;
    }
    if (!uncoded.empty()) {
        auto& bucket = byCode_[other];
        codes_.push_back(other);
        for (const G& g : uncoded) {
            bucket.push_back(g);
            codeOf_[g.id] = other;
        }
    }
}

int Index::countryLike() const {
    const auto it = byCode_.find(other);
    return total() - (it == byCode_.end() ? 0 : static_cast<int>(it->second.size()));
}

std::vector<Country> Index::countries() const {
    std::vector<Country> out;
    out.reserve(codes_.size());
    for (const std::string& k : codes_) {
        const std::vector<G>& gs = byCode_.at(k);
        // front is valid because a bucket is created only when a group is about to go into it.
        out.push_back({k, static_cast<int>(gs.size()), gs.front().id});
    }
    return out;
}

const std::vector<G>& Index::groupsOf(const std::string& key) const {
    // A shared empty vector lets the function return a reference for unknown keys too.
    static const std::vector<G> none;
    const auto it = byCode_.find(key);
    return it == byCode_.end() ? none : it->second;
}

std::optional<std::string> Index::countryOf(const std::string& id) const {
    const auto it = codeOf_.find(id);
    if (it == codeOf_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> railKeys(const Index& index, bool hasFav) {
    std::vector<std::string> out{all};
    if (hasFav) out.push_back(fav);
    out.insert(out.end(), index.codes().begin(), index.codes().end());
    return out;
}

std::string resolve(const std::optional<std::string>& selected, const std::vector<std::string>& offered) {
    if (selected) {
        for (const std::string& k : offered) {
            if (k == *selected) return k;
        }
    }
    return all;
}

bool isCountry(const std::optional<std::string>& key) {
    return key && *key != all && *key != fav;
}

bool qualifies(const Index& index) {
    const int total = index.total();
    if (total < minGroups) return false;
    const int coded = index.countryLike();
    if (coded <= 4) return false;
    // A fifth without division: of 30 groups six must be coded, as 5 * 5 = 25 falls short and 6 *
    // 5 = 30 reaches it. The wider type keeps the product from overflowing.
    return static_cast<int64_t>(coded) * 5 >= total;
}

bool applies(int groupCount, bool enabled) {
    return enabled && groupCount >= minGroups;
}

bool toggleShown(int groupCount) {
    return groupCount >= minGroups;
}

namespace Prefs {

bool enabled(int64_t playlistId, const Preferences& store) {
    return store.flag(switchKey(playlistId));
}

void setEnabled(int64_t playlistId, bool on, Preferences& store) {
    store.set(switchKey(playlistId), on);
}

std::optional<std::string> lastCountry(int64_t playlistId, std::string_view section,
                                       const Preferences& store) {
    return store.text(lastKey(playlistId, section));
}

void setLastCountry(int64_t playlistId, std::string_view section, const std::optional<std::string>& key,
                    Preferences& store) {
    if (key) {
        store.set(lastKey(playlistId, section), *key);
    } else {
        store.remove(lastKey(playlistId, section));
    }
}

void forget(int64_t playlistId, Preferences& store) {
    store.remove(switchKey(playlistId));
    // The section names must match those passed to setLastCountry, or its entries would outlive
    // the playlist.
    for (const char* section : {"live", "movie", "series"}) {
        store.remove(lastKey(playlistId, section));
        store.remove(singlesKey(playlistId, section));
    }
}

} // namespace Prefs

} // namespace ondrel::GroupCountry
