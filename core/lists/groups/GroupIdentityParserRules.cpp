/*
 * Works out what one group title says about country, language and role. identity() prepares the
 * stripped title and its prefix, seeds a Step with the code of the incoming label, and sends both
 * through a chain of rules that replace, drop or supply the code. The chain's order matters,
 * because a rule sees what the ones before it left, and the last two act only when there is no
 * code. Afterwards applyLbl rebuilds the label and the Step becomes claims, with language pairs
 * and multi-audio titles treated separately.
 */
#include "core/lists/groups/GroupData.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/LangWords.h"
#include "core/lists/groups/Rx.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace ondrel::GroupIdentityParser {
namespace {

using namespace GroupText;
using TvGroupLabels::Lbl;

// These codes get the bloc role, and ruleSpecific may replace one with a country named behind the
// prefix.
const std::unordered_set<std::string>& blocCodes() {
    static const std::unordered_set<std::string> set{"ASI", "AFR", "LTN", "EUR", "CRB",
                                                     "NRD", "MNA", "BLK", "XYU"};
    return set;
}

// These get the community role in live, film and series sections alike, because identity() tests
// them before it looks at the section.
const std::unordered_set<std::string>& communityCodes() {
    static const std::unordered_set<std::string> set{"KRD", "PRS", "HIN", "URD", "TML", "TLG",
                                                     "PNJ", "BNG", "MLM", "HBR", "DSI"};
    return set;
}

// Keys that ruleSpecific maps straight to KRD, without asking the splitter.
const std::unordered_set<std::string>& specificNames() {
    static const std::unordered_set<std::string> set{"kurdistan", "kurdistani", "kurdistanli"};
    return set;
}

// Leaves the hyphen alone: it is special only inside a character class, and the words are not
// placed in one.
std::string escapeRegex(std::string_view w) {
    std::string out;
    for (char c : w) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Built once from the ARG rows of the region table. The guards refuse a neighbouring a-z letter
// but accept digits, and since the patterns are lower case and case-sensitive, they are meant for
// keys, not raw titles.
const std::vector<Rx>& argWords() {
    static const std::vector<Rx> list = [] {
        std::vector<Rx> out;
        for (const auto& row : RegionCodes::table()) {
            if (row.code != u"ARG") continue;
            for (const auto& w : row.words)
                out.emplace_back("(?<![a-z])" + escapeRegex(u8(w)) + "(?![a-z])");
        }
        return out;
    }();
    return list;
}

// Accepts the short and the long form, joined or with one hyphen or space: "exyu", "EX-YU", "ex
// Yugoslavia". A letter or digit on either side prevents a match.
const Rx& xyuToken() {
    static const Rx rx(
        "(?<![\\p{L}0-9])ex[- \\t\\n\\x{0B}\\f\\r]?yu(?:goslavi?a)?(?![\\p{L}0-9])|(?<![\\p{L}0-9])ex[- "
        "\\t\\n\\x{0B}\\f\\r]?jugoslawien(?![\\p{L}0-9])",
        text::Regex::CaseInsensitive);
    return rx;
}
// Case-sensitive, so a lower-case "ar" in running text is not taken for the token.
const Rx& arToken() {
    static const Rx rx("(?<![\\p{L}0-9])AR(?![\\p{L}0-9])");
    return rx;
}
const Rx& argToken() {
    static const Rx rx("(?<![\\p{L}0-9])ARG(?![\\p{L}0-9])");
    return rx;
}
// Takes a final bracket such as "[DEUTSCH]". The minimum of four capitals leaves out short tags
// like "[HD]".
const Rx& bracketLang() {
    static const Rx rx(
        "[\\[(][ \\t\\n\\x{0B}\\f\\r]*(\\p{Lu}{4,12})[ \\t\\n\\x{0B}\\f\\r]*[\\])][ \\t\\n\\x{0B}\\f\\r]*$");
    return rx;
}
const Rx& hyphenWordCode() {
    static const Rx rx("\\p{L}-\\p{Lu}{2}$");
    return rx;
}
const Rx& trailEx() {
    static const Rx rx("[ \\t\\n\\x{0B}\\f\\r-]*EX$", text::Regex::CaseInsensitive);
    return rx;
}
const Rx& dashPair() {
    static const Rx rx("^([A-Z]{2,3})-([A-Z]{2,3})$");
    return rx;
}
// The closing guard stops "DE/ENG" from being read as DE and EN.
const Rx& slashPair() {
    static const Rx rx(
        "^([A-Z]{2})[ \\t\\n\\x{0B}\\f\\r]*[/&+,][ \\t\\n\\x{0B}\\f\\r]*([A-Z]{2})(?![A-Za-z])");
    return rx;
}
const Rx& usaEs() {
    static const Rx rx("^(USA|US)-([A-Za-z]{2})$", text::Regex::CaseInsensitive);
    return rx;
}
// Differs from multiToken by refusing a following "sub": "Multi Sub" says nothing about audio, yet
// still counts for the general multi flag.
const Rx& multiAudio() {
    static const Rx rx("(?<![\\p{L}0-9])multi(?![\\p{L}0-9])(?![- \\t\\n\\x{0B}\\f\\r]?sub)",
                       text::Regex::CaseInsensitive);
    return rx;
}
const Rx& multiToken() {
    static const Rx rx("(?<![\\p{L}0-9])multi(?:[- \\t\\n\\x{0B}\\f\\r]?sub)?(?![\\p{L}0-9])",
                       text::Regex::CaseInsensitive);
    return rx;
}

// Cheap pre-tests before the patterns that most titles cannot match.
bool mayHoldMulti(const U16& s) {
    // Setting bit 0x20 folds ASCII capitals, so 'M' (0x4D) becomes 'm' (0x6D). The bound i + 5
    // keeps short titles from being read past their end.
    for (size_t i = 0; i + 5 <= s.size(); ++i)
        if ((s[i] | 0x20) == u'm' && (s[i + 1] | 0x20) == u'u' && (s[i + 2] | 0x20) == u'l' &&
            (s[i + 3] | 0x20) == u't' && (s[i + 4] | 0x20) == u'i')
            return true;
    return false;
}

bool mayHoldEx(const U16& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if ((s[i] | 0x20) == u'e' && (s[i + 1] | 0x20) == u'x') return true;
    return false;
}

// The state the rules hand on. Several text fields may be set at once, and applyLbl then honours
// textOverride first, then fullText, cut and dropEx.
struct Step {
    std::optional<std::string> code;
    bool category = false;
    // Still legacy while the code is the label's own, perhaps renamed. ruleSpecific and parts of
    // ruleWeak touch a code only in that state.
    Src src = Src::legacy;
    // The label's code before any rule ran, kept for the source test in identity().
    std::optional<std::string> code0;
    Conf conf = Conf::high;
    bool fullText = false;
    std::optional<std::string> textOverride;
    bool dropEx = false;
    std::optional<Tok> cut;
    std::optional<std::string> platform;
    std::optional<std::string> bloc;
    // A weak hint that becomes a claim without ever filling code, so later rules still see a title
    // without one.
    std::optional<Claim> low;
    std::vector<std::string> fired;

    void fire(const char* rule) { fired.emplace_back(rule); }
};

// s and s16 hold the same stripped title in UTF-8 and UTF-16, and prefix is parsed from that form.
// raw stays as it was given.
struct Title {
    std::string raw;
    U16 s16;
    std::string s;
    std::optional<std::pair<std::string, std::string>> prefix;
};

std::optional<std::string> splitCode(std::string_view raw) {
    auto c = GroupDecor::split(raw).code;
    if (!c) return std::nullopt;
    return upper(*c);
}

std::optional<std::string> regionOfPrefix(const std::string& p) {
    const U16 k = GroupDecor::rules::variantFree(GroupDecor::key(U16View(u16(p))));
    if (auto c = GroupDecor::rules::lookupRegion(k)) return u8(*c);
    return std::nullopt;
}

// Rejects a code that is listed as false or as a platform, then reads the title again without its
// prefix to find a country behind it.
void ruleFalse(const Title& t, Step& st) {
    if (!st.code) return;
    const std::string c = *st.code;
    const bool isFalse = falseCodes().count(c) > 0;
    const auto plat = platform().find(c);
    if (!isFalse && plat == platform().end()) return;
    // A code that is not a token of the title was derived in some other way, for example from a
    // name, and is left alone.
    if (!tokenIn(t.raw, c)) return;
    st.platform = isFalse ? std::nullopt : std::optional<std::string>(plat->second);
    st.fire("R-FALSE");
    const auto sp = GroupDecor::splitIgnoringPrefix(t.raw);
    if (sp.code) {
        const std::string u = upper(*sp.code);
        // The second reading can return a listed code too; accepting it would bring back what was
        // just rejected.
        if (!falseCodes().count(u) && !platform().count(u)) {
            st.code = u;
            st.category = sp.category;
            st.src = Src::tokenStrong;
            st.textOverride = sp.text;
            return;
        }
    }
    // With no replacement the full title is shown, so the rejected token stays visible to the
    // user.
    st.code.reset();
    st.category = false;
    st.fullText = true;
}

void ruleXyu(const Title& t, Step& st) {
    if (st.code) {
        const std::string& c = *st.code;
        if (c == "EX" || c == "YU" || c == "EXYU" || c == "EX-YU") {
            // c refers to the string inside st.code, so this must be read before the assignment
            // below turns it into "XYU". With YU cut off, "Kino EX YU" would leave "Kino EX",
            // which dropEx tells applyLbl to tidy.
            st.dropEx = c == "YU";
            st.code = "XYU";
            st.category = false;
            st.fire("R-XYU");
        }
        return;
    }
    if (mayHoldEx(t.s16) && xyuToken().found(t.s16)) {
        st.code = "XYU";
        st.src = Src::tokenStrong;
        st.fire("R-XYU");
    }
}

// True if the title's key holds an Argentine word from the region table, or the stripped title
// holds ARG as a token of its own.
bool argentinaTest(const Title& t) {
    const U16 k = GroupDecor::key(U16View(u16(t.raw)));
    // Spares most titles the patterns. A word in the ARG rows that lacks "arg" would be missed in
    // titles that do not have those letters elsewhere.
    if (k.find(u"arg") != U16::npos)
        for (const auto& rx : argWords())
            if (rx.found(k)) return true;
    return t.s.find("ARG") != std::string::npos && argToken().found(t.s16);
}

// Settles AR, which can mean Argentina or Arabic. The title's own words decide first; channel
// evidence can only turn an existing ARB into ARG.
void ruleAr(const Title& t, Step& st, const std::optional<GroupEv>& ev) {
    if (st.code == "AR") {
        if (argentinaTest(t)) {
            st.code = "ARG";
            st.src = Src::name;
        } else {
            st.code = "ARB";
            st.src = Src::tokenStrong;
        }
        st.fire("R-AR");
    } else if (st.code == "ARB") {
        // ARB may come from an "AR" prefix that the splitter read as Arabic. It is overturned if
        // the title has the AR token and at least 80 percent of five or more channels look
        // Argentine, and then with medium confidence.
        if (ev && ev->total >= 5 && ev->argShare >= 0.8 && arToken().found(t.s16)) {
            st.code = "ARG";
            st.src = Src::content;
            st.conf = Conf::medium;
            st.fire("R-AR");
        }
    } else if (!st.code && argentinaTest(t)) {
        st.code = "ARG";
        st.src = Src::name;
        st.fire("R-AR");
    }
}

void ruleWeak(const Title& t, Step& st, const SectionCtx& ctx) {
    // (a) a language word in brackets at the end.
    if (!t.s16.empty() && (t.s16.back() == u')' || t.s16.back() == u']' || isWhiteUnit(t.s16.back())))
        if (auto m = bracketLang().first(U16View(t.s16))) {
            const U16 w = GroupDecor::key(U16View(m->group(1)));
            const auto& words = LangWords::code();
            if (auto it = words.find(w); it != words.end()) {
                if (auto p = GroupDecor::canonCode(std::string_view(u8(it->second)))) {
                    // A code that came with a prefix, and that a new split of the raw title gives
                    // again, outweighs the bracket. A title read as DE from its prefix keeps DE
                    // despite a final "[ENGLISH]".
                    const bool confirmed =
                        t.prefix && st.src == Src::legacy && st.code && splitCode(t.raw) == st.code;
                    if ((!st.code || *st.code != *p) && !confirmed) {
                        st.code = *p;
                        st.category = false;
                        st.src = Src::tokenStrong;
                        st.fire("R-WEAK");
                        return;
                    }
                }
            }
        }
    // (b) a two-letter code that only ends a hyphenated word.
    if (st.code && st.src == Src::legacy && t.s16.size() >= 4 && t.s16[t.s16.size() - 3] == u'-' &&
        hyphenWordCode().found(t.s16) &&
        equalsIgnoringCase(U16View(t.s16).substr(t.s16.size() - 2), u16(*st.code))) {
        // In "Sci-FI" the last two letters are part of a word, so FI is dropped and the title is
        // shown whole. The code is empty now, so part (c) still gets a chance.
        st.code.reset();
        st.category = false;
        st.fullText = true;
        st.fire("R-WEAK");
    }
    // (c) a code-shaped token where this section writes its codes.
    if (st.code) return;
    const auto toks = tokens(t.raw);
    // Ordered front, middle, end. The first candidate that knownCode accepts wins.
    std::vector<Tok> candidates;
    if (ctx.prefixSpace && toks.size() >= 2 && codeShaped(toks[0].text) && !isSep(toks[1].text))
        candidates.push_back(toks[0]);
    if (ctx.middle)
        if (auto m = midToken(toks)) candidates.push_back(*m);
    if (ctx.suffixSpace)
        if (auto s = ssToken(toks)) candidates.push_back(*s);
    for (const auto& c : candidates) {
        if (auto k = knownCode(c.text)) {
            st.code = *k;
            st.src = Src::tokenLearned;
            st.cut = c;
            // Part (b) may have set this, and applyLbl would then show the whole title and ignore
            // the cut.
            st.fullText = false;
            // Part (b) may already have recorded the rule, which should be listed once.
            if (std::find(st.fired.begin(), st.fired.end(), "R-WEAK") == st.fired.end()) st.fire("R-WEAK");
            return;
        }
    }
}

// Turns a bloc prefix followed by a country into that country and keeps the bloc as a second
// claim. If the prefix gives EUR and the rest gives DE, code becomes DE and bloc becomes EUR.
void ruleSpecific(const Title& t, Step& st) {
    if (!st.code || !blocCodes().count(*st.code) || st.src != Src::legacy || !t.prefix) return;
    // Makes sure the bloc was read from the prefix. If it came from elsewhere, the rest of the
    // title is not known to narrow it down.
    if (regionOfPrefix(t.prefix->first) != st.code) return;
    std::string d;
    const std::string& rest = t.prefix->second;
    if (specificNames().count(GroupDecor::key(rest))) {
        d = "KRD";
    } else {
        const auto sp = GroupDecor::split(rest);
        if (!sp.code || sp.category) return;
        d = upper(*sp.code);
        // A second bloc is no more specific than the first, so the original code stays.
        if (blocCodes().count(d)) return;
    }
    st.bloc = st.code;
    st.code = d;
    st.src = Src::name;
    st.fire("R-SPECIFIC");
}

bool inRange(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (const auto& [a, b] : ranges)
        if (c >= a && c <= b) return true;
    return false;
}

bool isGreek(char32_t c) {
    return inRange(c, {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}});
}
bool isHebrew(char32_t c) {
    return inRange(c, {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}});
}
bool isArabic(char32_t c) {
    return inRange(
        c, {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
}
bool isCyrillic(char32_t c) {
    return inRange(c, {{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}});
}
// These letters also lie in the ranges of isArabic, so a word that has one still counts as Arabic
// script.
bool isPersianOnly(char32_t c) {
    return c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06AF;
}

// Judges a title without a code by the script that holds more than half of its letters. Digits,
// signs and emoji are not letters and do not count.
void ruleScript(const Title& t, Step& st) {
    if (st.code || t.s16.empty()) return;
    size_t letters = 0, greek = 0, hebrew = 0, arabic = 0, cyrillic = 0;
    for (size_t i = 0; i < t.s16.size();) {
        size_t w = 1;
        const char32_t c = scalarAt(t.s16, i, &w);
        // Moves by the width that scalarAt reports, so a surrogate pair is read as one character.
        i += w;
        if (!cpIsLetter(c)) continue;
        ++letters;
        if (isGreek(c))
            ++greek;
        else if (isHebrew(c))
            ++hebrew;
        else if (isArabic(c))
            ++arabic;
        else if (isCyrillic(c))
            ++cyrillic;
    }
    if (letters == 0) return;
    // Strictly more than half: 6 of 10 letters pass, 5 do not. Thus no two scripts can both
    // qualify, and the order of these tests does not affect the result.
    if (greek * 2 > letters) {
        st.code = "GR";
        st.src = Src::script;
    } else if (hebrew * 2 > letters) {
        st.code = "HBR";
        st.src = Src::script;
    } else if (arabic * 2 > letters) {
        size_t arabicWords = 0, persianWords = 0;
        size_t i = 0;
        const U16& s = t.s16;
        while (i < s.size()) {
            if ((s[i] >= 9 && s[i] <= 13) || s[i] == 32) {
                ++i;
                continue;
            }
            bool ar = false, fa = false;
            while (i < s.size() && !((s[i] >= 9 && s[i] <= 13) || s[i] == 32)) {
                size_t w = 1;
                const char32_t c = scalarAt(s, i, &w);
                i += w;
                if (cpIsLetter(c) && isArabic(c)) ar = true;
                if (isPersianOnly(c)) fa = true;
            }
            if (ar) {
                ++arabicWords;
                if (fa) ++persianWords;
            }
        }
        // Persian needs its special letters in at least half of the Arabic-script words: 1 of 2
        // gives PRS, 1 of 3 gives ARB.
        st.code = persianWords >= 1 && persianWords * 2 >= arabicWords ? "PRS" : "ARB";
        st.conf = Conf::medium;
        st.src = Src::script;
    } else if (cyrillic * 2 > letters) {
        // Cyrillic serves many languages, so it yields just a low claim. The code stays empty and
        // ruleContent may still supply one.
        st.low = Claim{"CYR", Role::market, Conf::low, Src::script};
    } else {
        return;
    }
    st.fire("R-SCRIPT");
}

// The last resort: uses the code most channels of the group agree on, at medium confidence.
// Without evidence or a dominant code nothing changes.
void ruleContent(Step& st, const std::optional<GroupEv>& ev) {
    if (st.code || !ev || !ev->contentCode) return;
    st.code = ev->contentCode;
    st.conf = Conf::medium;
    st.src = Src::content;
    st.fire("R-CONTENT");
}

// If no rule fired, the label is returned untouched. Otherwise it is built anew, and only hideCode
// is taken over without regard to the Step.
Lbl applyLbl(const Lbl& in, const Title& t, const Step& st) {
    if (st.fired.empty()) return in;
    Lbl out;
    if (st.code) out.code = upper(*st.code);
    out.category = st.category;
    out.hideCode = in.hideCode;
    if (st.textOverride) {
        out.text = *st.textOverride;
    } else if (st.fullText) {
        out.text = t.s;
    } else if (st.cut) {
        out.text = cutToken(t.s, *st.cut);
    } else if (st.dropEx) {
        out.text = in.text;
        const U16 text = u16(in.text);
        if (auto m = trailEx().first(U16View(text))) {
            const U16 rest = m->without();
            // If the text was nothing but "EX", removing it would leave the group nameless, so the
            // old text stays.
            if (!text::trim(u8(rest)).empty()) out.text = u8(rest);
        }
    } else {
        out.text = in.text;
    }
    return out;
}

// label is set for pairs of equals only, where it replaces the code and text shown; the audio and
// subtitle form leaves the label as it was.
struct PairOut {
    std::vector<Claim> claims;
    std::string text;
    bool equal = false;
    std::optional<std::pair<std::string, std::string>> label;
};

// Recognises two forms. A prefix such as "DE-EN" means audio first, subtitles second; a title
// opening with "DE/EN" names two equal audio languages. Both codes must be known and differ,
// otherwise there is no pair.
std::optional<PairOut> pairClaims(const Title& t, const std::optional<std::string>& code) {
    if (t.prefix) {
        const std::string p = upper(t.prefix->first);
        if (auto m = dashPair().first(std::string_view(p))) {
            if (code) {
                // The code must still be the whole prefix. Anything else means that a country has
                // already been settled on, which a pair must not override.
                if (!equalsIgnoringCase(u16(*code), u16(p))) return std::nullopt;
                const auto a = knownCode(m->groupUtf8(1));
                const auto b = knownCode(m->groupUtf8(2));
                if (!a || !b || *a == *b) return std::nullopt;
                return PairOut{{Claim{*a, Role::audio, Conf::high, Src::tokenStrong},
                                Claim{*b, Role::subtitle, Conf::high, Src::tokenStrong}},
                               p,
                               false,
                               std::nullopt};
            }
        } else if (code) {
            // The slash form is considered only while no code has been found.
            return std::nullopt;
        }
    } else if (code) {
        return std::nullopt;
    }
    if (t.s16.size() < 2 || !isAsciiUpper(t.s16[0])) return std::nullopt;
    const auto m = slashPair().first(U16View(t.s16));
    if (!m) return std::nullopt;
    const auto a = knownCode(m->groupUtf8(1));
    const auto b = knownCode(m->groupUtf8(2));
    if (!a || !b || *a == *b) return std::nullopt;
    // Uses the letters as written in the title, while the claims carry the codes knownCode
    // returned for them.
    const std::string text = m->groupUtf8(1) + "/" + m->groupUtf8(2);
    size_t i = m->end();
    const U16& s = t.s16;
    // Skips what separates the pair from the name, so "DE/EN | Filme" leaves "Filme".
    while (i < s.size() && (s[i] == u' ' || s[i] == u'-' || s[i] == u'|' || s[i] == u':' || s[i] == u'–'))
        ++i;
    U16View rest = U16View(s).substr(i);
    bool blank = true;
    for (char16_t u : rest)
        if (!((u >= 9 && u <= 13) || u == 32)) blank = false;
    // A title made up of the pair alone keeps its full text instead of an empty one.
    const std::string restText = blank ? t.s : u8(rest);
    return PairOut{{Claim{*a, Role::audio, Conf::high, Src::tokenStrong},
                    Claim{*b, Role::audio, Conf::high, Src::tokenStrong}},
                   text,
                   true,
                   std::make_pair(text, restText)};
}

// Tells whether the code was written out as a code, by a learned position or by the prefix, and
// not merely inferred. identity() uses it to keep the claim of a multi-audio title.
bool explicitAudio(const Title& t, const Step& st) {
    if (st.src == Src::tokenLearned) return true;
    if (!t.prefix || !st.code) return false;
    const std::string& p = t.prefix->first;
    if (equalsIgnoringCase(u16(p), u16(*st.code))) return true;
    // st.code is known to be set here, so an empty lookup cannot compare equal to it.
    if (regionOfPrefix(p) == st.code) return true;
    return GroupDecor::canonCode(std::string_view(p)) == st.code;
}

std::optional<std::string> platformOf(const Title& t) {
    if (!t.prefix) return std::nullopt;
    auto it = platform().find(upper(t.prefix->first));
    if (it == platform().end()) return std::nullopt;
    return it->second;
}

} // namespace

std::pair<GroupIdentity, Lbl> identity(std::string_view raw, const Lbl& label, int section,
                                       const SectionCtx& ctx, const std::optional<GroupEv>& ev) {
    Title t;
    t.raw = std::string(raw);
    t.s16 = GroupDecor::strip(U16View(u16(raw)));
    t.s = u8(t.s16);
    t.prefix = TvGroupLabels::parsePrefix(std::string_view(t.s));

    Step st;
    if (label.code) st.code = upper(*label.code);
    st.code0 = st.code;
    st.category = label.category;

    // ruleFalse goes first because the code it puts in place, AR for instance, may still need
    // ruleXyu or ruleAr. ruleScript and ruleContent follow the rest, as they fill in a code only
    // where the title's words gave none.
    ruleFalse(t, st);
    ruleXyu(t, st);
    ruleAr(t, st, ev);
    ruleWeak(t, st, ctx);
    ruleSpecific(t, st);
    ruleScript(t, st);
    ruleContent(st, ev);

    Lbl out = applyLbl(label, t, st);
    GroupIdentity id;
    // A category code makes a claim only if the region table knows it. The label may still show
    // one that does not.
    const bool usable = st.code && (!st.category || RegionCodes::codes().count(u16(*st.code)));
    // A pair takes the place of the single claim, so it is tested first.
    const auto pair = pairClaims(t, st.code);
    if (pair) {
        id.claims = pair->claims;
        if (pair->label) {
            out.code = pair->label->first;
            out.text = pair->label->second;
            out.category = false;
        }
        st.fire("R-ROLE");
        id.pair = pair->text;
        id.equalPair = pair->equal;
    } else if (usable) {
        // The live section keeps market; for films and series an ordinary code names the audio
        // language instead.
        Role role = Role::market;
        if (blocCodes().count(*st.code))
            role = Role::bloc;
        else if (communityCodes().count(*st.code))
            role = Role::community;
        else if (section != 0)
            role = Role::audio;
        Src src = st.src;
        // If splitting the raw title finds no code, the label's code cannot have come from the
        // splitter's reading, so its source is given as content.
        if (src == Src::legacy && st.code0 && !GroupDecor::split(raw).code) src = Src::content;
        id.claims.push_back(Claim{*st.code, role, st.conf, src});
    }
    // Added after the main claim, so primary() meets the country before its bloc.
    if (st.bloc) id.claims.push_back(Claim{*st.bloc, Role::bloc, Conf::medium, Src::tokenStrong});
    if (st.low) id.claims.push_back(*st.low);

    // In "US-ES" the second part is read as an audio language beside the US market. No pair text
    // is set, so audioCode() does not report it.
    if (id.claims.size() == 1 && id.claims[0].code == "US" && t.s16.size() >= 5)
        if (auto m = usaEs().first(U16View(t.s16))) {
            if (auto c = knownCode(upper(m->groupUtf8(2))); c && *c != "US") {
                id.claims.push_back(Claim{*c, Role::audio, Conf::high, Src::tokenStrong});
                st.fire("R-ROLE");
            }
        }

    const bool hasMulti = mayHoldMulti(t.s16);
    // A multi-audio title makes an inferred country doubtful, so claims and shown code are
    // dropped. Pairs and codes that were written out survive.
    if (hasMulti && !id.claims.empty() && !pair && multiAudio().found(t.s16) && !explicitAudio(t, st)) {
        id.claims.clear();
        out.code.reset();
        out.category = false;
        st.fire("R-ROLE");
    }

    // Also true for "multi sub" titles, whose claims the step above leaves in place.
    id.multi = hasMulti && multiToken().found(t.s16);
    id.platform = st.platform ? st.platform : platformOf(t);
    // Read after the label's last change, so the badge agrees with the code shown.
    id.badge = out.code;
    id.rules = st.fired;
    return {id, out};
}

// Strips the title itself and so takes a raw one, whereas hasArToken expects text that is already
// stripped.
bool isMulti(std::string_view raw) {
    const U16 s = GroupDecor::strip(U16View(u16(raw)));
    return mayHoldMulti(s) && multiToken().found(s);
}

bool hasArToken(std::string_view stripped) {
    return arToken().found(u16(stripped));
}

} // namespace ondrel::GroupIdentityParser
