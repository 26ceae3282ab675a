/*
 * Recognises the names of one channel family and reads the region and frame rate from them. A name
 * is split at a joined region letter, normalised and cut into words; the frame rate is taken out,
 * and what remains must fit the family name with at most one known region word. Index builds its
 * members with parse and uses it again on the item it is asked about.
 */
#include "core/lists/order/RegionalSiblings.h"

#include "core/lists/naming/ChannelVariant.h"
#include "core/text/Utf.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unordered_map>

namespace ondrel::RegionalSiblings {

namespace {

// Several spellings lead to one region. The keys are in lower case and without diacritics, and
// they have to equal the words that parse gets from normName.
const std::unordered_map<std::string, Region>& suffix() {
    static const std::unordered_map<std::string, Region> table = {
        {"w", Region::w},       {"wien", Region::w},        {"n", Region::noe},
        {"no", Region::noe},    {"noe", Region::noe},       {"niederosterreich", Region::noe},
        {"b", Region::b},       {"bgld", Region::b},        {"burgenland", Region::b},
        {"o", Region::o},       {"ooe", Region::o},         {"oberosterreich", Region::o},
        {"s", Region::s},       {"salzburg", Region::s},    {"st", Region::st},
        {"stmk", Region::st},   {"steiermark", Region::st}, {"k", Region::k},
        {"karnten", Region::k}, {"kaernten", Region::k},    {"t", Region::t},
        {"tirol", Region::t},   {"v", Region::v},           {"vorarlberg", Region::v},
    };
    return table;
}

bool isLetterOrDigitUnit(char16_t u) {
    // Half of a surrogate pair is not a character by itself, so it counts as neither letter nor
    // digit.
    if (U16_IS_SURROGATE(u)) return false;
    return text::isLetterOrDigit(static_cast<char32_t>(u));
}

bool allDigits(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<Region> regionOf(int raw) {
    // The limit is the value of the last enumerator, v. It must grow with Region, as must the 9
    // that siblingsOf gives the plain name.
    if (raw < 0 || raw > 8) return std::nullopt;
    return static_cast<Region>(raw);
}

std::string splitTwoK(std::string_view name) {
    const std::u16string in = text::toUtf16(name);
    // The search runs on the lower-case copy, but the cut is made in the original, so the name
    // keeps its case.
    const std::u16string low = text::toUtf16(text::lower(name));
    const size_t at = low.find(u"orf");
    if (at == std::u16string::npos) return std::string(name);
    size_t p = at + 3;
    while (p < low.size() && low[p] == u' ')
        ++p;
    if (p + 1 >= low.size() || low[p] != u'2' || low[p + 1] != u'k') return std::string(name);
    // A letter or digit after the k means a longer word, so "ORF2KTV" stays whole.
    if (p + 2 < low.size() && isLetterOrDigitUnit(low[p + 2])) return std::string(name);
    // Lower-casing may lengthen a text; the cut stays at the same unit position.
    if (in.size() < p + 1) return std::string(name);
    // For "ORF2K" p is 3, so the text is cut into "ORF2" and "K" with a space between.
    std::u16string out = in.substr(0, p + 1);
    out.push_back(u' ');
    out.append(in.substr(p + 1));
    return text::toUtf8(out);
}

std::optional<Member> parse(std::string_view name) {
    if (text::lower(name).find("orf") == std::string::npos) return std::nullopt;
    const std::string norm = ChannelVariant::normName(splitTwoK(name), true, false);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < norm.size()) {
        const size_t j = norm.find(' ', i);
        const size_t end = j == std::string::npos ? norm.size() : j;
        if (end > i) words.push_back(norm.substr(i, end - i));
        i = end + 1;
    }
    Member m;
    // Only a number directly before "fps" counts, and both words are removed: orf, 2, n, 50, fps
    // leaves orf, 2, n and the rate 50. Without a number "fps" stays among the words and the name
    // is refused below.
    const auto f = std::find(words.begin(), words.end(), "fps");
    if (f != words.end() && f != words.begin() && allDigits(*(f - 1))) {
        m.fps = *(f - 1);
        words.erase(f - 1, f + 1);
    }
    if (words.size() < 2 || words.size() > 3 || words[0] != "orf" || words[1] != "2") return std::nullopt;
    if (words.size() == 3) {
        const auto it = suffix().find(words[2]);
        // An unknown third word means a different channel, not the plain edition.
        if (it == suffix().end()) return std::nullopt;
        m.region = it->second;
    }
    return m;
}

} // namespace ondrel::RegionalSiblings
