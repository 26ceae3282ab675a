/*
 * Shortens channel names for display by removing codes that the group already shows, then
 * numbering and separator junk. ChannelDisplay::name cleans the name and finds the group's code
 * and prefix, channelTitle strips what agrees with them, and tidyTitle finishes the text. Cheap
 * looks at single characters stand before the patterns, so plain titles skip most of the work.
 * Each stage falls back to its input when no letter or digit would be left.
 */
#include "core/lists/naming/ChannelTitle.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/Rx.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace ondrel::GroupDecor {

namespace {

using namespace GroupText;

// Matches a code followed by a colon and dashes, as in "DE:- Name".
const Rx& colonDash() {
    static const Rx rx("^([A-Za-z]{2,4}):-+\\s*");
    return rx;
}
const Rx& leadWord() {
    static const Rx rx("^[|\\[(]\\s*(\\p{L}{3,12})\\s*[|\\])]\\s*");
    return rx;
}
// Group 1 holds a bracketed code in either case, group 2 an upper-case code after a dash or bar;
// one of them stays empty.
const Rx& trailRx() {
    static const Rx rx("\\s*(?:[\\[(]\\s*([A-Za-z]{2,3})\\s*[\\])]|[-–|]\\s*([A-Z]{2,3}))\\s*$");
    return rx;
}
const Rx& codeOnly() {
    static const Rx rx("^(?:[A-Z]{2}\\s*[|:\\-]|\\|[A-Za-z]{2,10}\\|)$");
    return rx;
}
// Takes "001 | " off "001 | Name" but leaves "001 | 3sat" alone, because a letter must follow.
const Rx& numPrefix() {
    static const Rx rx("^\\d{3,4}\\s*[|)]\\s*(?=\\p{L})");
    return rx;
}
const Rx& leadJunk() {
    static const Rx rx("^(?:[.:*~_/\\-।)]\\s*)+(?=\\p{L}|\\d|\\()");
    return rx;
}

constexpr std::u16string_view kTrailChars = u"|-\u2013:_= ";
// The same characters as in the class of leadJunk. tidyTitle tests this set first, so a character
// added only to the pattern would have no effect at the start of a title.
constexpr std::u16string_view kLeadChars = u".:*~_/-\u0964)";

bool in(std::u16string_view set, char16_t u) {
    return set.find(u) != std::u16string_view::npos;
}

// Codes compared upper-cased, with "GB" and "UK" taken as one.
U16 gbUk(U16View code) {
    U16 u = upper16(code);
    return u == u"GB" ? U16(u"UK") : u;
}
bool sameCode(U16View a, U16View b) {
    return gbUk(a) == gbUk(b);
}

std::optional<U16> regionOfWord(U16View word) {
    const auto& map = region();
    auto it = map.find(rules::variantFree(key(word)));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<U16> countryOfPrefix16(U16View p) {
    if (auto c = countryOfPrefix(u8(p))) return u16(*c);
    return std::nullopt;
}

// Without a group code only the learned prefix can agree. With one, the prefix may also be the
// code itself, a region word, the short forms "AR" and "EN" of "ARB" and "ENG", or a prefix that
// maps to the same country.
bool prefixAgrees(U16View p, const std::optional<U16>& code, const std::optional<U16>& prefix) {
    const U16 pu = upper16(p);
    if (prefix && pu == *prefix) return true;
    if (!code) return false;
    if (sameCode(p, *code)) return true;
    if (auto r = regionOfWord(p); r && *r == *code) return true;
    if (pu == u"AR" && *code == u"ARB") return true;
    if (pu == u"EN" && *code == u"ENG") return true;
    if (auto c = countryOfPrefix16(p); c && sameCode(*c, *code)) return true;
    return false;
}

bool wordAgrees(U16View w, U16View code) {
    if (auto r = regionOfWord(w); r && *r == code) return true;
    auto it = names().find(key(w));
    return it != names().end() && it->second == code;
}

} // namespace

namespace titleParts {

bool maybeTrail(std::u16string_view t) {
    const size_t n = t.size();
    if (n <= 2) return false;
    if (t.back() == u')' || t.back() == u']') return true;
    // Only the last six units are searched for a dash or bar, enough for a short code with a few
    // blanks around it.
    for (size_t i = n > 6 ? n - 6 : 0; i < n; ++i)
        if (t[i] == u'-' || t[i] == u'|' || t[i] == u'\u2013') return true;
    return false;
}

bool isAsciiDigitG(char16_t u) {
    if (u >= u'0' && u <= u'9') return true;
    // Half of a surrogate pair is no character by itself, so it is ruled out before the ICU
    // lookup.
    return u >= 0x80 && !isSurrogate(u) && u_charType(u) == U_DECIMAL_DIGIT_NUMBER;
}

} // namespace titleParts

std::u16string tidyTitle(std::u16string_view s) {
    U16 t(trim16(strip(s)));
    if (t.empty()) return U16(s);
    const size_t n = t.size();
    const char16_t f = t.front();
    const char16_t l = t.back();
    // A first letter rules out numbering and leading junk, and the last unit rules out the
    // trailing step. The length puts the title past the code-only check, so nothing below would
    // change it.
    if (isLetterUnit(f) && n >= 15 && !in(kTrailChars, l)) return t;
    if (n <= 14) {
        // A title that is nothing but a code, such as "DE|" or "|DE|", leaves before its
        // separators could be taken for junk.
        if (auto m = codeOnly().first(U16View(t)); m && m->start() == 0 && m->end() == n) return t;
    }
    if (titleParts::isAsciiDigitG(f)) {
        if (auto m = numPrefix().first(U16View(t))) t = t.substr(std::min(m->end(), t.size()));
    }
    if (!t.empty() && in(kLeadChars, t.front())) {
        // Trimming can bring more junk to the front, hence a second round. An empty or unchanged
        // result ends the loop and keeps the text so far.
        for (int i = 0; i < 2; ++i) {
            auto m = leadJunk().first(U16View(t));
            const U16 r(trim16(m ? m->without() : t));
            if (r.empty() || r == t) break;
            t = strip(r);
        }
    }
    if (!t.empty() && in(kTrailChars, t.back())) {
        auto m = rules::trailJunk().first(U16View(t));
        const U16 r(trim16(m ? m->without() : t));
        if (hasLetterOrDigit(r)) t = r;
    }
    if (!t.empty() && hasLetterOrDigit(t)) return t;
    return U16(s);
}

std::string tidyTitle(std::string_view s) {
    return u8(tidyTitle(U16View(u16(s))));
}

std::string channelTitle(std::string_view name, const std::optional<std::string>& groupCode,
                         const std::optional<std::string>& groupPrefix) {
    if (!groupCode && !groupPrefix) return tidyTitle(name);
    const std::optional<U16> code = groupCode ? std::optional<U16>(u16(*groupCode)) : std::nullopt;
    const std::optional<U16> prefix = groupPrefix ? std::optional<U16>(u16(*groupPrefix)) : std::nullopt;
    U16 t = strip(U16View(u16(name)));

    // Rewrites "DE:- Name" as "DE: Name" so that parsePrefix meets the plain colon form.
    if (t.find(u":-") != U16::npos) {
        if (auto m = colonDash().first(U16View(t))) t = m->group(1) + u": " + t.substr(m->end());
    }

    // Codes can be stacked at both ends, so up to three rounds run. A round that removes nothing
    // ends the loop.
    for (int pass = 0; pass < 3; ++pass) {
        bool stripped = false;
        if (auto pp = TvGroupLabels::parsePrefix(U16View(t)); pp && prefixAgrees(pp->first, code, prefix)) {
            t = pp->second;
            stripped = true;
        }
        // Bracketed words and trailing codes are judged against the group code alone, so without
        // one only prefixes are repeated.
        if (!code) {
            if (stripped) continue;
            break;
        }
        if (!t.empty() && (t[0] == u'(' || t[0] == u'[' || t[0] == u'|')) {
            // The length test keeps a name that consists of the bracketed word alone.
            if (auto m = leadWord().first(U16View(t));
                m && wordAgrees(m->group(1), *code) && m->end() < t.size()) {
                t = t.substr(m->end());
                stripped = true;
            }
        }
        if (titleParts::maybeTrail(t)) {
            if (auto m = trailRx().first(U16View(t))) {
                U16 x = m->group(1);
                if (x.empty()) x = m->group(2);
                if (auto c = countryOfPrefix16(x); c && sameCode(*c, *code)) {
                    t = t.substr(0, m->start());
                    continue;
                }
            }
        }
        if (!stripped) break;
    }

    const U16 r = tidyTitle(U16View(t));
    // The fallback is the name as given, not the partly stripped text.
    if (!r.empty() && hasLetterOrDigit(r)) return u8(r);
    return std::string(name);
}

} // namespace ondrel::GroupDecor

namespace ondrel::ChannelDisplay {

std::string name(std::string_view name, const std::optional<std::string>& group, bool tv,
                 const CodeOf& groupCode) {
    std::string c = ChannelNaming::clean(name);
    if (!tv) return c;
    if (!group) return GroupDecor::channelTitle(c, std::nullopt, std::nullopt);
    // A caller's lookup replaces codeOfGroup entirely, even when it answers that the group has no
    // code.
    const std::optional<std::string> code = groupCode ? groupCode(*group) : GroupDecor::codeOfGroup(*group);
    return GroupDecor::channelTitle(c, code, GroupDecor::groupPrefix(*group));
}

} // namespace ondrel::ChannelDisplay
