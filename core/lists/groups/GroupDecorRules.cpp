/*
 * Looks for a country, region or language code in a title through a set of narrow rules, each tied
 * to one shape: a word before or after a separator, a code at the end, a flag, a title in
 * capitals. A rule returns nullopt when its shape is absent, which leaves the caller free to try
 * another. Most work the same way: cut the text into letter runs, fold them with key, and look
 * them up in the name or region tables. Rules that return a Split16 also choose the text to show,
 * and several fall back to the head or the whole title when nothing else would remain. Apart from
 * regexes built on first use, no state is kept between calls.
 */
#include "core/lists/groups/GroupDecorRules.h"

#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/LangWords.h"

#include <set>

namespace ondrel::GroupDecor::rules {
namespace {

using namespace GroupText;

bool isAsciiWsUnit(char16_t u) {
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

// First separator: a member of seps, or (spaced form) a hyphen with a space beside it.
std::optional<size_t> findSeparator(U16View s, bool spacedHyphen) {
    // With spacedHyphen, "FR - News" is cut at index 3, while the hyphen in "DE-AT" has no space
    // beside it and is passed over.
    for (size_t i = 0; i < s.size(); ++i) {
        if (isSep(s[i])) return i;
        if (spacedHyphen && s[i] == u'-' &&
            ((i > 0 && s[i - 1] == u' ') || (i + 1 < s.size() && s[i + 1] == u' ')))
            return i;
    }
    return std::nullopt;
}

// The result may be empty, so callers test it with isBlank before using it as text.
U16View skipRest(U16View s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || isSep(s[i]) || s[i] == u'-'))
        ++i;
    return s.substr(i);
}

std::vector<U16> keysOfWords(U16View s) {
    std::vector<U16> out;
    for (auto& w : wordsOf(s))
        out.push_back(std::move(w.text));
    return out;
}

struct PhraseHit {
    U16 code;
    // Number of words the phrase covers, from which callers work out where the name ends.
    size_t n = 0;
};

// Longest phrase of up to three word keys at position p that names a country.
std::optional<PhraseHit> phraseAt(const std::vector<U16>& w, size_t p, bool allowAdj) {
    // Counting down makes the longest name win, so a two-word country is tried before its first
    // word alone. n is unsigned, and the loop ends when it reaches 0.
    for (size_t n = 3; n >= 1; --n) {
        if (p + n > w.size()) continue;
        U16 phrase = w[p];
        for (size_t k = 1; k < n; ++k)
            phrase += u' ' + w[p + k];
        // A lone word of up to three units is never taken as a name here; capital three-letter
        // codes are left to aliasWord.
        if (n == 1 && phrase.size() < 4) continue;
        if (!allowAdj && adj().count(phrase)) continue;
        if (auto c = lookupName(phrase)) return PhraseHit{*c, n};
    }
    return std::nullopt;
}

// Accepts three-unit words in capitals only, so callers must pass the original text: key would
// have lowered it and nothing would match. The word must be in the iso3 set and also have an alias
// entry.
std::optional<U16> aliasWord(U16View w) {
    if (w.size() != 3 || upper16(w) != w) return std::nullopt;
    const U16 k(w);
    if (!CountryAliases::iso3().count(k)) return std::nullopt;
    auto it = CountryAliases::map().find(k);
    if (it == CountryAliases::map().end()) return std::nullopt;
    return it->second;
}

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Holds the same characters as the class in trailJunk, as a cheap test before that regex runs. The
// two must be changed together, or cleanedRest will skip endings that the regex could cut.
bool isTrailJunkUnit(char16_t u) {
    return u == u'|' || u == u'-' || u == u'–' || u == u':' || u == u'_' || u == u'=';
}

} // namespace

Split toSplit(const Split16& s) {
    Split out;
    if (s.code) out.code = u8(*s.code);
    out.text = u8(s.text);
    out.category = s.category;
    return out;
}

const Rx& trailJunk() {
    static const Rx rx("\\s*[|\\-–:_=]+\\s*$");
    return rx;
}
// Written for keys, so it is in lower case. Anchored at the end, it matches one suffix:
// "sports-hd" is cut to "sports", but "sports-vip-hd" only to "sports-vip".
const Rx& variantSuffix() {
    static const Rx rx("-(vip|hd|fhd|uhd|4k|raw|ppv)$");
    return rx;
}
const Rx& words() {
    static const Rx rx("\\p{L}+");
    return rx;
}
const Rx& engXX() {
    static const Rx rx("^(english|englisch) ([a-z]{2})$");
    return rx;
}

std::u16string cutVariant(std::u16string_view k) {
    // The suffix has to start with a hyphen, so text without one can skip the regex.
    if (k.find(u'-') == U16View::npos) return U16(k);
    if (auto m = variantSuffix().first(k)) return m->without();
    return U16(k);
}

std::u16string variantFree(std::u16string_view k) {
    return cutVariant(k);
}

// Digits, punctuation and combining marks end a word. Each start is an offset in the string passed
// in, so it may be used to cut that string but not its key, whose length can differ.
std::vector<Word> wordsOf(std::u16string_view s) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t w = 1;
        if (!cpIsLetter(scalarAt(s, i, &w))) {
            i += w;
            continue;
        }
        const size_t start = i;
        while (i < s.size() && cpIsLetter(scalarAt(s, i, &w)))
            i += w;
        out.push_back(Word{start, U16(s.substr(start, i - start))});
    }
    return out;
}

// Expects k in the form that key produces; raw title text would miss.
std::optional<std::u16string> lookupName(const std::u16string& k) {
    auto it = names().find(k);
    if (it == names().end()) return std::nullopt;
    return it->second;
}

std::optional<std::u16string> lookupRegion(const std::u16string& k) {
    auto it = region().find(k);
    if (it == region().end()) return std::nullopt;
    return it->second;
}

// Reads flags only before the first and after the last letter or digit; a flag between words is
// ignored. The text is first split into scalars because each flag half takes two UTF-16 units.
std::optional<std::u16string> flagCode(std::u16string_view title) {
    const U16View t = trim16(title);
    std::vector<char32_t> sc;
    for (size_t i = 0; i < t.size();) {
        size_t w = 1;
        sc.push_back(scalarAt(t, i, &w));
        i += w;
    }
    size_t b = sc.size();
    for (size_t i = 0; i < sc.size(); ++i)
        if (cpIsLetterOrDigit(sc[i])) {
            b = i;
            break;
        }
    // A title with no letter or digit, such as a flag alone, gets no code.
    if (b == sc.size()) return std::nullopt;
    size_t e = b;
    for (size_t i = sc.size(); i-- > 0;)
        if (cpIsLetterOrDigit(sc[i])) {
            e = i;
            break;
        }
    std::set<U16> found;
    auto scan = [&](size_t from, size_t to) {
        for (size_t i = from; i < to;) {
            if (i + 1 < to && isRegionalIndicator(sc[i]) && isRegionalIndicator(sc[i + 1])) {
                U16 pair;
                // Regional indicators run from A to Z without gaps, so the distance from the first
                // gives the letter. The French flag has offsets 5 and 17, which are F and R.
                pair.push_back(static_cast<char16_t>(u'A' + (sc[i] - 0x1F1E6)));
                pair.push_back(static_cast<char16_t>(u'A' + (sc[i + 1] - 0x1F1E6)));
                if (pair == u"EU")
                    found.insert(u"EUR");
                else if (iso2().count(pair))
                    found.insert(pair);
                // Both halves are consumed, so in a row of flags the second half of one is never
                // paired with the first half of the next.
                i += 2;
            } else {
                ++i;
            }
        }
    };
    scan(0, b);
    scan(e + 1, sc.size());
    // The set removes repeats, so the same flag at both ends still counts, while two different
    // flags give no answer.
    if (found.size() != 1) return std::nullopt;
    return *found.begin();
}

std::u16string restAfter(std::u16string_view s, size_t offset) {
    // The offset is capped because substr throws when it starts past the end. If only separators
    // follow, the whole input is kept, so the text is not left blank.
    const U16View r = skipRest(s.substr(std::min(offset, s.size())));
    if (isBlank(r)) return U16(s);
    return U16(r);
}

std::optional<Split16> firstWordCountryRest(std::u16string_view s) {
    const auto w = wordsOf(s);
    if (w.empty()) return std::nullopt;
    if (auto c = aliasWord(w[0].text)) return Split16{*c, restAfter(s, w[0].start + w[0].text.size()), false};
    // Words are keyed one by one so that index i here matches w[i]. That lets the hit be mapped
    // back to an offset in the original: in "South Africa News" a two-word hit ends at 12 and
    // leaves "News".
    std::vector<U16> keys;
    for (size_t i = 0; i < w.size() && i < 3; ++i)
        keys.push_back(key(U16View(w[i].text)));
    if (auto hit = phraseAt(keys, 0, false)) {
        const Word& last = w[hit->n - 1];
        return Split16{hit->code, restAfter(s, last.start + last.text.size()), false};
    }
    return std::nullopt;
}

// The earliest position wins, and at that position the longest phrase.
std::optional<std::u16string> findCountryWord(std::u16string_view s, bool allowAdj) {
    const auto w = keysOfWords(key(s));
    for (size_t p = 0; p < w.size(); ++p)
        if (auto hit = phraseAt(w, p, allowAdj)) return hit->code;
    return std::nullopt;
}

bool isCountryPrefix(std::u16string_view prefix, std::u16string_view rest) {
    const U16 p = upper16(prefix);
    bool codeLike = iso2().count(p) || extra().count(p) ||
                    ((p.size() == 3 || p.size() == 4) && CountryAliases::map().count(p));
    if (!codeLike && p.find(u'-') != U16::npos) {
        std::vector<U16> pieces;
        size_t start = 0;
        for (size_t i = 0; i <= p.size(); ++i) {
            if (i == p.size() || p[i] == u'-') {
                if (i > start) pieces.push_back(p.substr(start, i - start));
                start = i + 1;
            }
        }
        codeLike = pieces.size() == 2 && iso2().count(pieces[0]) && iso2().count(pieces[1]);
    }
    if (!codeLike) return false;
    // A code in the tiny set is not believed on its own: the rest must name the same country, as a
    // word or phrase within it or as a whole key. An empty optional never equals p, so no match
    // means false.
    if (!tiny().count(p)) return true;
    if (findCountryWord(rest, true) == p) return true;
    return lookupName(key(rest)) == p;
}

std::optional<std::u16string> singleCountry(std::u16string_view s) {
    std::set<U16> found;
    const auto w = keysOfWords(key(s));
    for (size_t p = 0; p < w.size();) {
        if (auto hit = phraseAt(w, p, false)) {
            found.insert(hit->code);
            // Skips the whole phrase, so the words of a longer name are not read again as
            // countries of their own.
            p += hit->n;
        } else {
            ++p;
        }
    }
    // Uses s and not its key, since aliasWord needs the original capitals.
    for (const auto& word : wordsOf(s))
        if (auto c = aliasWord(word.text)) found.insert(*c);
    if (found.size() != 1) return std::nullopt;
    return *found.begin();
}

std::optional<Split16> leadingCountry(std::u16string_view s) {
    const auto sep = findSeparator(s, true);
    if (!sep || *sep == 0) return std::nullopt;
    const U16View head = trim16(s.substr(0, *sep));
    const U16 k = variantFree(key(head));
    auto code = lookupName(k);
    // Handles heads such as "English US", whose last two letters become the code if iso2 knows
    // them. The test on the first four letters saves the regex for other heads.
    if (!code && k.rfind(u"engl", 0) == 0) {
        if (auto m = engXX().first(U16View(k))) {
            const U16 cc = upper16(m->group(2));
            if (iso2().count(cc)) code = cc;
        }
    }
    if (!code) return std::nullopt;
    const U16View r = skipRest(s.substr(*sep + 1));
    // With nothing after the separator, the head itself becomes the text.
    if (isBlank(r)) return Split16{code, U16(head), false};
    const auto single = singleCountry(r);
    // If the rest names a different country, the full title is kept: "Germany | Austria" takes its
    // code from the head but still shows both names.
    if (single && *single != *code) return Split16{code, U16(s), false};
    return Split16{code, U16(r), false};
}

std::optional<Split16> sepRest(std::u16string_view s) {
    const auto sep = findSeparator(s, true);
    if (!sep || *sep == 0) return std::nullopt;
    const U16View r = s.substr(*sep + 1);
    const auto c = singleCountry(r);
    if (!c) return std::nullopt;
    const U16View h = trim16(s.substr(0, *sep));
    // The country is dropped from the text only when it is all that follows the separator. "Sports
    // | France" becomes "Sports", but if more words follow the name, the title stays whole.
    if (!isBlank(h) && hasLetterOrDigit(h) && lookupName(key(r)) == c) return Split16{c, U16(h), false};
    return Split16{c, U16(s), false};
}

std::optional<Split16> trailingCode(std::u16string_view s) {
    // Cheap checks on the last two units and on a dash come before the regex, which can backtrack
    // on long titles.
    if (s.size() >= 3 && isAsciiUpper(s[s.size() - 1]) && isAsciiUpper(s[s.size() - 2]) &&
        (s.find(u'-') != U16View::npos || s.find(u'–') != U16View::npos)) {
        static const Rx trailCode("^(.*\\p{L}.*?)\\s*[-–]\\s*([A-Z]{2})$");
        if (auto m = trailCode.first(s)) {
            const U16 g2 = m->group(2);
            // "News - FR" gives FR with the text "News". EN is refused in this dash form, while
            // the bracket form below turns it into ENG.
            if (iso2().count(g2) && g2 != u"EN") return Split16{g2, U16(trim16(m->group(1))), false};
        }
    }
    if (s.empty() || (s.back() != u')' && s.back() != u']')) return std::nullopt;
    static const Rx trailBracket("^(.*\\p{L}.*?)\\s*[\\[(]\\s*([\\p{L}0-9\\-]{2,10})\\s*[\\])]$");
    const auto m = trailBracket.first(s);
    if (!m) return std::nullopt;
    U16 t = m->group(2);
    // Only the last non-empty piece counts, so "(VIP-FR)" is read as "FR". Hyphens alone leave it
    // empty, and the check below returns nullopt.
    if (t.find(u'-') != U16::npos) {
        U16 last;
        size_t start = 0;
        for (size_t i = 0; i <= t.size(); ++i) {
            if (i == t.size() || t[i] == u'-') {
                if (i > start) last = t.substr(start, i - start);
                start = i + 1;
            }
        }
        t = last;
    }
    const U16 text(trim16(m->group(1)));
    if (t.empty()) return std::nullopt;
    const bool caps = upper16(t) == t;
    if (caps) {
        if (t == u"EN") return Split16{U16(u"ENG"), text, false};
        if (t.size() == 3)
            if (auto c = aliasWord(t)) return Split16{*c, text, false};
        if (t.size() == 2 && iso2().count(t)) return Split16{t, text, false};
    }
    if (auto c = lookupRegion(lower16(t))) {
        // Region words longer than three units pass in either case, three-unit ones only in
        // capitals, and shorter ones not at all.
        if (t.size() > 3 || (t.size() == 3 && caps)) return Split16{*c, text, false};
    }
    return std::nullopt;
}

std::optional<std::u16string> upperCountry(std::u16string_view s) {
    U16 letters;
    for (char16_t u : s)
        if (isLetterUnit(u)) letters.push_back(u);
    // The title needs at least four letters and none in lower case. Scripts without case pass this
    // test, as upper16 leaves them unchanged.
    if (letters.size() < 4 || upper16(letters) != letters) return std::nullopt;
    const auto w = keysOfWords(key(s));
    if (w.size() > 4) return std::nullopt;
    std::set<U16> found;
    for (const auto& word : w) {
        // Words are tested singly here, not as phrases, and those in adjPure or ambigWhole are no
        // evidence of a country. aliasWord below still gets to see the original words.
        if (word.size() < 4 || adjPure().count(word) || ambigWhole().count(word)) continue;
        if (auto c = lookupName(word)) found.insert(*c);
    }
    for (const auto& word : wordsOf(s))
        if (auto c = aliasWord(word.text)) found.insert(*c);
    if (found.size() != 1) return std::nullopt;
    return *found.begin();
}

std::optional<Split16> leadingRegion(std::u16string_view s) {
    // Hyphens are not separators for this rule, so "X - Y" is left alone even with spaces.
    const auto sep = findSeparator(s, false);
    if (!sep || *sep == 0) return std::nullopt;
    const U16View head = trim16(s.substr(0, *sep));
    const auto code = lookupRegion(variantFree(key(head)));
    if (!code) return std::nullopt;
    const U16View r = skipRest(s.substr(*sep + 1));
    if (isBlank(r)) return Split16{code, U16(head), false};
    return Split16{code, U16(r), false};
}

std::optional<std::u16string> firstWordRegion(std::u16string_view s) {
    const auto w = wordsOf(key(s));
    if (w.empty()) return std::nullopt;
    const U16& first = w[0].text;
    // A first word of up to three units must be listed in regionFirst; longer ones go straight to
    // the lookup.
    if (regionFirst().count(first) || first.size() > 3) return lookupRegion(first);
    return std::nullopt;
}

std::optional<std::u16string> catLang(std::u16string_view s) {
    const auto w = keysOfWords(key(s));
    if (w.size() < 2 || w.size() > 4) return std::nullopt;
    // Each word but the last must be a category word, so one unknown word rejects the title. The
    // last word is then the candidate for the language or country.
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (!GroupData::CATWORDS().count(w[i])) return std::nullopt;
    const U16& last = w.back();
    if (last.size() <= 3) return std::nullopt;
    if (auto c = lookupRegion(last)) return c;
    if (!adj().count(last)) return lookupName(last);
    return std::nullopt;
}

std::optional<std::u16string> regionToken(std::u16string_view s) {
    const auto w = wordsOf(s);
    if (w.empty() || w.size() > 8) return std::nullopt;
    for (const auto& word : w) {
        const U16 k = key(U16View(word.text));
        // The first listed word decides, even if its lookup finds nothing; later words are not
        // tried. "arabe" is passed over and the search goes on.
        if (regionFirst().count(k) && k != u"arabe") return lookupRegion(k);
    }
    return std::nullopt;
}

std::optional<std::u16string> regionBadge(std::u16string_view s) {
    return lookupRegion(variantFree(key(s)));
}

std::u16string langChip(std::u16string_view word, std::u16string_view code) {
    // The word outranks the code given with it. If word and code both stay unresolved, the code is
    // returned as it came, so there is always a value.
    const U16 k = key(word);
    if (auto c = lookupRegion(k)) return *c;
    if (auto c = lookupName(k)) return *c;
    if (auto c = canonCode(code)) return *c;
    return U16(code);
}

std::optional<Split16> leadingLangWord(std::u16string_view s) {
    const auto l = LangWords::lead(s);
    // The language word must be in capitals in the title; otherwise the rule does not apply.
    if (!l || upper16(l->word) != l->word) return std::nullopt;
    const U16 chip = langChip(l->word, l->code);
    if (l->before.empty()) return Split16{chip, l->rest, false};
    for (const auto& b : l->before) {
        const auto cb = canonCode(U16View(b));
        // Passes over entries that have no code, are tiny territories or merely repeat the
        // language word. The first entry left supplies the code.
        if (!cb || tiny().count(*cb) || equalsIgnoringCase(b, l->word)) continue;
        if (*cb == chip) return Split16{cb, l->rest, false};
        // The code differs from the language, so the word goes back into the text; otherwise the
        // language would be lost.
        return Split16{cb, l->word + u" " + l->rest, false};
    }
    // None of the words in front gave a usable code, so they return to the text and the language
    // supplies the code.
    U16 joined;
    for (const auto& b : l->before)
        joined += b + u" ";
    return Split16{chip, joined + l->rest, false};
}

Split16 dropLangEcho(const Split16& x) {
    // The empty check must precede text[0]. A surrogate is only half a character, so it is ruled
    // out before the single-unit letter test.
    if (!x.code || x.text.empty() || isSurrogate(x.text[0]) || !isLetterUnit(x.text[0])) return x;
    const auto l = LangWords::lead(U16View(x.text));
    if (!l || !l->before.empty()) return x;
    Split16 out = x;
    const U16 chip = langChip(l->word, l->code);
    // The word is dropped only when it says the same as the code. Otherwise it stays, joined to
    // the rest by one space.
    out.text = chip == *x.code ? l->rest : l->word + u" " + l->rest;
    return out;
}

std::u16string cleanedRest(std::u16string_view r) {
    const U16 x = strip(r);
    U16 y = x;
    if (!x.empty()) {
        size_t e = x.size();
        while (e > 0 && isAsciiWsUnit(x[e - 1]))
            --e;
        // strip leaves a single "|" in place, since it removes runs of two or more. Here "News |"
        // is cut to "News".
        if (e > 0 && isTrailJunkUnit(x[e - 1]))
            if (auto m = trailJunk().first(U16View(x))) y = m->without();
    }
    const U16View yt = trim16(y);
    // If the cut leaves no letter or digit, the stripped text from before it is returned.
    return hasLetterOrDigit(yt) ? U16(yt) : x;
}

} // namespace ondrel::GroupDecor::rules
