/*
 * Computes a sort order as positions into the input and leaves the items alone until apply builds
 * the result from them. For the newest, year and rating modes, order first extracts one key per
 * item, with 0 for a missing value, and missingLast sorts the positions; the two title modes hand
 * sortTitle to TitleCollation instead.
 */
#include "core/vod/VodSorting.h"

#include "core/base/NumberText.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"
#include "core/vod/TitleCollation.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <string>

namespace ondrel::VodSorting {
namespace {

// The rating as a number above 0 and at most 10; 0 for anything else.
double ratingKey(const std::optional<std::string>& rating) {
    if (!rating) return 0;
    std::string text(text::trimWhitespace(*rating));
    std::replace(text.begin(), text.end(), ',', '.');
    const std::optional<double> value = numtext::readDouble(text);
    // "7,5" gives 7.5, while "85" is out of range and gives 0. NaN fails the first comparison and
    // also gives 0, which matters because a NaN key would break the ordering the sort relies on.
    return value && *value > 0 && *value <= 10 ? *value : 0;
}

std::vector<uint32_t> identity(size_t n) {
    std::vector<uint32_t> positions(n);
    for (size_t i = 0; i < n; ++i)
        positions[i] = static_cast<uint32_t>(i);
    return positions;
}

// Descending keys, the items whose key is the missing value after all others, equal keys in
// their input order.
template <class Key>
std::vector<uint32_t> missingLast(const std::vector<Key>& keys, Key missing) {
    std::vector<uint32_t> positions = identity(keys.size());
    std::stable_sort(positions.begin(), positions.end(), [&](uint32_t a, uint32_t b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        // The missing key is tested before the size comparison, so it goes last even against a
        // negative key. Keys 0, 2019, 2021, 0, 2019 give the positions 2, 1, 4, 0, 3.
        if (ka == kb || ka == missing) return false;
        if (kb == missing) return true;
        return ka > kb;
    });
    return positions;
}

} // namespace

const text::Regex& yearRx() {
    // The character before the year is matched but stays outside group 1, so readers must take the
    // group and not the whole match.
    static const text::Regex pattern("(?:^|\\D)((?:19|20)\\d{2})(?!\\d)");
    return pattern;
}

int64_t yearOf(const std::optional<std::string>& year, std::string_view name) {
    if (year) {
        // Cut by code points and not by bytes, so that a multi-byte character is never split.
        // "2019-05-01" gives "2019".
        const std::vector<char32_t> scalars = text::scalars(text::trimWhitespace(*year));
        if (scalars.size() >= 4) {
            const std::string head = text::fromScalars({scalars.begin(), scalars.begin() + 4});
            if (const auto value = numtext::readInteger(head); value && *value >= 1888 && *value <= 2100)
                return *value;
        }
    }
    // The last match wins because a title may itself contain a year: "Blade Runner 2049 (2017)"
    // gives 2017.
    const std::vector<text::RegexMatch> matches = yearRx().allMatches(name);
    if (matches.empty() || !matches.back().groups[1]) return 0;
    return numtext::readInteger(*matches.back().groups[1]).value_or(0);
}

std::string sortTitle(std::string_view name) {
    // A year that clean appends stays in the sorted text, so it takes part in the comparison of
    // equal titles.
    return TitleCollation::fromFirstLetterOrNumber(VodTitle::clean(name));
}

std::vector<uint32_t> order(const std::vector<CatalogItem>& items, VodSort mode, const std::string& lang) {
    const size_t n = items.size();
    if (mode == VodSort::standard || n < 2) return identity(n);
    switch (mode) {
    case VodSort::newest: {
        std::vector<int64_t> keys(n);
        bool anyAdded = false;
        for (size_t i = 0; i < n; ++i) {
            keys[i] = items[i].added;
            anyAdded = anyAdded || keys[i] > 0;
        }
        // One positive time stamp is enough to sort by time; the items with 0 then follow in input
        // order.
        if (anyAdded) return missingLast<int64_t>(keys, 0);
        // Without any time stamp the provider's order, read backwards, is the best guess.
        std::vector<uint32_t> positions = identity(n);
        std::reverse(positions.begin(), positions.end());
        return positions;
    }
    case VodSort::year: {
        std::vector<int64_t> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = yearOf(items[i].year, items[i].name);
        return missingLast<int64_t>(keys, 0);
    }
    case VodSort::rate: {
        std::vector<double> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = ratingKey(items[i].rating);
        return missingLast<double>(keys, 0.0);
    }
    case VodSort::az:
    case VodSort::za:
        return TitleCollation::order(
            n, [&](size_t i) { return sortTitle(items[i].name); }, lang, mode == VodSort::za);
    // Already answered by the early return above; listed so that the switch names every mode.
    case VodSort::standard:
        break;
    }
    return identity(n);
}

std::vector<CatalogItem> apply(const std::vector<CatalogItem>& items, VodSort mode, const std::string& lang) {
    std::vector<CatalogItem> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : order(items, mode, lang))
        sorted.push_back(items[i]);
    return sorted;
}

std::vector<CatalogItem> apply(std::vector<CatalogItem>&& items, VodSort mode, const std::string& lang) {
    std::vector<CatalogItem> sorted;
    sorted.reserve(items.size());
    // The range is evaluated once, so order has finished reading the items before the first is
    // moved, and each position occurs once, so none is moved twice.
    for (uint32_t i : order(items, mode, lang))
        sorted.push_back(std::move(items[i]));
    return sorted;
}

} // namespace ondrel::VodSorting
