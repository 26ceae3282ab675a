/*
 * Runs the title splitter: strips the title, looks for a prefix or flag, then falls through ever
 * looser tests until one yields a code. A parsed prefix is settled in prefixBranch and ends the
 * search; otherwise the order of the tests in splitCore decides which reading wins. Moving a test
 * therefore changes results even if its own logic stays the same. The functions at the end convert
 * UTF-8 to UTF-16 and back around the rules.
 */
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/TvGroupLabels.h"

namespace ondrel::GroupDecor {
namespace rules {
namespace {

using namespace GroupText;

// "DE_Kino" gives the groups "DE" and "Kino". The code must be in capitals and a letter must
// follow the underscore.
const Rx& underscore() {
    static const Rx rx("^([A-Z]{2})_(\\p{L}.*)$");
    return rx;
}
const Rx& multi() {
    static const Rx rx("^[A-Z]{2,3}\\s*[/&+,]\\s*[A-Z]{2,3}$");
    return rx;
}
const Rx& usaHyphen() {
    static const Rx rx("^(usa|us)-(\\p{L}{2,})$", text::Regex::CaseInsensitive);
    return rx;
}

bool startsWithTwoCapitals(U16View s) {
    return s.size() >= 2 && isAsciiUpper(s[0]) && isAsciiUpper(s[1]);
}

// Tests what a match of multi() must have: two capitals in front, a capital at the end and one of
// the four joiners. If the pattern is widened, this test has to be widened with it, or new matches
// never reach it.
bool mayBeMulti(U16View s) {
    if (!startsWithTwoCapitals(s) || !isAsciiUpper(s.back())) return false;
    for (char16_t u : s)
        if (u == u'/' || u == u'&' || u == u'+' || u == u',') return true;
    return false;
}

// Five units is the shortest possible match, as in "us-tv".
bool mayBeUsaHyphen(U16View s) {
    return s.size() >= 5 && (s[0] == u'u' || s[0] == u'U') && (s[1] == u's' || s[1] == u'S') &&
           s.find(u'-') != U16View::npos;
}

Split16 prefixBranch(const U16& p, const U16& r) {
    const U16 up = upper16(p);
    // For a colliding prefix the rest of the title is asked first. A country there replaces the
    // prefix if it differs from it, then a region does; if neither is found, the prefix is handled
    // like any other below.
    if (colliding().count(up)) {
        auto c = lookupName(key(U16View(r)));
        if (!c)
            if (auto f = firstWordCountryRest(r)) c = f->code;
        if (c && *c != up) return Split16{c, r, false};
        if (auto reg = lookupRegion(variantFree(key(U16View(r))))) return Split16{reg, r, false};
    }
    // Without "argentin" in the rest, AR is read as ARB. With it, the prefix goes on to the region
    // lookup below.
    if (up == u"AR" && key(U16View(r)).find(u"argentin") == U16::npos)
        return Split16{U16(u"ARB"), strip(U16View(r)), false};
    if (up == u"EL") return Split16{U16(u"GR"), cleanedRest(r), false};
    const auto reg = lookupRegion(variantFree(key(U16View(p))));
    const bool category = !reg && !isCountryPrefix(up, r);
    return Split16{reg ? *reg : up, cleanedRest(r), category};
}

} // namespace

Split16 splitCore(std::u16string_view title, bool usePrefix) {
    const U16 s = strip(title);
    std::optional<std::pair<U16, U16>> prefix;
    if (usePrefix) prefix = TvGroupLabels::parsePrefix(U16View(s));
    if (!prefix)
        if (auto c = flagCode(title)) return Split16{c, s, false};
    // Comes before the prefix result is used, so an underscore code wins over whatever parsePrefix
    // found.
    if (s.size() >= 4 && s[2] == u'_' && startsWithTwoCapitals(s))
        if (auto m = underscore().first(U16View(s))) {
            const U16 g1 = m->group(1);
            if (iso2().count(g1) && g1 != u"EN") return Split16{g1, m->group(2), false};
        }
    if (prefix) return prefixBranch(prefix->first, prefix->second);

    // A bare list such as "DE/AT" names no single country, so it leaves here without a code before
    // a later test can pick one of the two.
    if (mayBeMulti(s) && multi().found(s)) return Split16{std::nullopt, s, false};
    // A bare two-letter code counts here only if strip removed something around it. A plain "DE"
    // has s equal to the trimmed title and goes on to the later tests.
    if (s != trim16(title) && s.size() == 2 && iso2().count(s) && s != u"EN" && upper16(s) == s)
        return Split16{s, s, false};
    if (mayBeUsaHyphen(s))
        if (auto m = usaHyphen().first(U16View(s))) return Split16{U16(u"US"), m->group(2), false};
    if (auto r = leadingLangWord(s)) return *r;
    if (auto r = leadingCountry(s)) return *r;
    const U16 k = key(U16View(s));
    // Names in ambigWhole are not accepted as a whole title here, but the tests below may still
    // find a code for them.
    if (auto c = lookupName(k); c && !ambigWhole().count(k)) return Split16{c, s, false};
    if (auto c = lookupRegion(variantFree(k))) return Split16{c, s, false};
    if (auto r = regionHead(s)) return *r;
    if (auto r = leadingRegion(s)) return *r;
    if (auto r = trailingCode(s)) return *r;
    if (auto r = sepRest(s)) return *r;
    if (auto r = firstWordCountryRest(s)) return *r;
    // These last tests supply just a code. The text stays whole, because none of them says which
    // part to cut.
    std::optional<U16> c = firstWordRegion(s);
    if (!c) c = catLang(s);
    if (!c) c = regionToken(s);
    if (!c) c = upperCountry(s);
    return Split16{c, s, false};
}

// Handles a region in front of a separator with something more exact behind it: the code comes
// from the rest, while the text remains the full title. If the rest yields no code, the result is
// empty and splitCore tries its next rule.
std::optional<Split16> regionHead(std::u16string_view s) {
    size_t sep = s.size();
    for (size_t i = 0; i < s.size(); ++i)
        if (isSep(s[i])) {
            sep = i;
            break;
        }
    if (sep == s.size() || sep == 0) return std::nullopt;
    const U16View head = trim16(s.substr(0, sep));
    if (!GroupData::REGIONS().count(upper16(key(head)))) return std::nullopt;
    // Starts beyond the separator, so the nested split gets a shorter text and the recursion ends.
    size_t j = sep + 1;
    while (j < s.size() && (s[j] == u' ' || isSep(s[j])))
        ++j;
    const Split16 inner = split(s.substr(j));
    if (!inner.code) return std::nullopt;
    return Split16{inner.code, U16(s), false};
}

Split16 split(std::u16string_view title) {
    return dropLangEcho(splitCore(title, true));
}
Split16 splitIgnoringPrefix(std::u16string_view title) {
    return dropLangEcho(splitCore(title, false));
}

} // namespace rules

Split split(std::string_view title) {
    return rules::toSplit(rules::split(GroupText::u16(title)));
}
Split splitIgnoringPrefix(std::string_view title) {
    return rules::toSplit(rules::splitIgnoringPrefix(GroupText::u16(title)));
}

std::optional<std::string> flagCode(std::string_view title) {
    auto c = rules::flagCode(GroupText::u16(title));
    if (!c) return std::nullopt;
    return GroupText::u8(*c);
}

std::optional<std::string> findCountryWord(std::string_view s, bool allowAdj) {
    auto c = rules::findCountryWord(GroupText::u16(s), allowAdj);
    if (!c) return std::nullopt;
    return GroupText::u8(*c);
}

bool isCountryPrefix(std::string_view prefix, std::string_view rest) {
    return rules::isCountryPrefix(GroupText::u16(prefix), GroupText::u16(rest));
}

std::optional<std::string> regionBadge(std::string_view s) {
    auto c = rules::regionBadge(GroupText::u16(s));
    if (!c) return std::nullopt;
    return GroupText::u8(*c);
}

} // namespace ondrel::GroupDecor
