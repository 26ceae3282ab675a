/*
 * Recognises a language word at the start of a title and can replace it with its two-letter code.
 * lead looks for the first separator, folds the last word before it and looks that up in a map
 * built from a text table on first use; toCode then rewrites the title from what lead found. A
 * title that breaks one of the rules yields no lead, and the unit form of toCode returns it
 * unchanged. The UTF-8 overloads convert, delegate and convert back.
 */
#include "core/lists/groups/LangWords.h"

#include "core/lists/groups/GroupText.h"

#include <unicode/uchar.h>

namespace ondrel::LangWords {
namespace {

using namespace GroupText;

// Each line is a code, a colon and words split by commas. Words must be stored as fold returns
// them, in lower case without accents: Türkçe is looked up as turkce, so an entry spelled with ç
// would not be reached. An entry of three letters or fewer would not be found by lead when it
// stands alone, as lead refuses heads that short.
constexpr const char* kTable =
    R"(EN: english, englisch, inglese, ingles, engels, anglais, angielski, ingilizce, engleza
DE: german, deutsch, allemand, tedesco, aleman, duits, niemiecki, almanca, germana
TR: turkish, turkce, turc, turco, turks, turecki, turkisch, turca
AR: arabic, arabisch, arabe, arabo, arab, arabski, arapca
FR: french, francais, frances, francese, frans, franzosisch, francuski, fransizca, franceza
IT: italian, italiano, italienisch, italiaans, italiana, wloski, italyanca
ES: spanish, espanol, castellano, spanisch, spagnolo, spaans, hiszpanski, ispanyolca, spaniola
PT: portuguese, portugues, portugiesisch, portoghese, portugees, portugalski, portekizce, portugheza
NL: dutch, nederlands, niederlandisch, hollandisch, olandese, neerlandes, holandes, hollandaca, olandeza
PL: polish, polski, polnisch, polacco, polaco, polonais, lehce, poloneza
RO: romanian, romana, romanesc, rumanisch, rumano, roumain, romence, romeno
AL: albanian, shqip, shqiptar, albanisch, albanese, arnavutca
GR: greek, ellinika, griechisch, greco, griego, grec, yunanca, elina
RU: russian, russisch, russo, ruso, russe, rusca, russkiy
SE: swedish, svenska, schwedisch, svedese, isvecce
NO: norwegian, norsk, norwegisch, norvegese, norvecce
DK: danish, dansk, danisch, danese, danca
FI: finnish, suomi, finnisch, finlandese, fince
HU: hungarian, magyar, ungarisch, ungherese, macarca
CZ: czech, cesky, tschechisch, ceco, cehe
SK: slovak, slovensky, slowakisch, slovacco, slovaca
SI: slovenian, slovene, slovenski, slowenisch, sloveno
HR: croatian, hrvatski, kroatisch, croato, hirvatca
RS: serbian, srpski, serbisch, serbo, sirpca
BA: bosnian, bosanski, bosnisch, bosniaco, bosnaca
BG: bulgarian, balgarski, bulgarisch, bulgaro, bulgarca
UA: ukrainian, ukrainisch, ucraino, ukraynaca, ukrainska
MK: macedonian, makedonski, mazedonisch, makedonca
FA: persian, farsi, persisch, persiano, farsca
KU: kurdish, kurdisch, kurdi, kurmanci, kurdce
HI: hindi
UR: urdu
)";

// The ASCII hyphen is not in the set; lead accepts it only beside a space. The units of barSet are
// all here too, so a closing bar ends a head.
const UnitSet& sepSet() {
    static const UnitSet set(u"|:/–—➾⇛⇒⇨➔➜→▸▶►»›•·┃│║╎╏┆┇┊┋｜¦");
    return set;
}

const UnitSet& barSet() {
    static const UnitSet set(u"|┃│║╎╏┆┇┊┋｜¦");
    return set;
}

// Empty pieces are dropped, so a run of c acts as one. The loop goes one step past the last unit
// to close the final piece. The pieces are views into s, which must outlive them.
std::vector<U16View> splitAt(U16View s, char16_t c) {
    std::vector<U16View> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == c) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::unordered_map<std::u16string, std::u16string> buildCodes() {
    std::unordered_map<std::u16string, std::u16string> out;
    const U16 table = u16(kTable);
    for (U16View line : splitAt(table, u'\n')) {
        const size_t colon = line.find(u':');
        if (colon == U16View::npos) continue;
        const U16View c = trim16(line.substr(0, colon));
        if (c.empty()) continue;
        for (U16View piece : splitAt(line.substr(colon + 1), u',')) {
            const U16View w = trim16(piece);
            // emplace keeps the first entry, so a word listed under two codes would belong to the
            // earlier line. Both strings are copied because the views end with the local table.
            if (!w.empty()) out.emplace(U16(w), U16(c));
        }
    }
    return out;
}

bool isSpace(char16_t u) {
    return u == u' ';
}

} // namespace

const std::unordered_map<std::u16string, std::u16string>& code() {
    static const auto map = buildCodes();
    return map;
}

bool isSep(char16_t u) {
    return sepSet().has(u);
}
bool isBar(char16_t u) {
    return barSet().has(u);
}

std::u16string fold(std::u16string_view w) {
    bool plain = true;
    for (char16_t u : w)
        if (u < u'a' || u > u'z') plain = false;
    if (plain) return U16(w);
    // Decomposition splits ü into u and a combining mark, and the loop drops the mark: TÜRKÇE
    // becomes TURKCE, then turkce. A letter without a canonical decomposition, such as ø, keeps
    // its form.
    const U16 d = nfd16(w);
    U16 kept;
    kept.reserve(d.size());
    for (size_t i = 0; i < d.size();) {
        size_t width = 1;
        const char32_t c = scalarAt(d, i, &width);
        if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) kept.append(d, i, width);
        i += width;
    }
    return lower16(kept);
}

std::string fold(std::string_view w) {
    return u8(fold(u16(w)));
}

std::optional<std::u16string> codeOfWord(std::u16string_view w) {
    const auto& map = code();
    auto it = map.find(fold(w));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// For 'DE TURKISH | Kino' the scan stops at the bar in unit 11, the head is 'DE TURKISH', before
// holds DE, the word TURKISH gives TR and the rest is Kino.
std::optional<Lead16> lead(std::u16string_view u) {
    const size_t n = u.size();
    if (n == 0) return std::nullopt;
    bool bracketed = false;
    size_t a = 0;
    if (isBar(u[0]) || u[0] == u'(' || u[0] == u'[') {
        if (n == 1) return std::nullopt;
        bracketed = true;
        a = 1;
    }
    size_t c = n;
    for (size_t i = a; i < n; ++i) {
        const char16_t x = u[i];
        // A hyphen separates only with a space on either side: 'ARABIC - News' has a lead, while
        // 'ARABIC-News' fails the letter test below.
        if (isSep(x) || (bracketed && (x == u')' || x == u']')) ||
            (x == u'-' && ((i > 0 && u[i - 1] == u' ') || (i + 1 < n && u[i + 1] == u' ')))) {
            c = i;
            break;
        }
        if (isSurrogate(x)) return std::nullopt;
        if (!isLetterUnit(x) && x != u' ') return std::nullopt;
        // Reaching the last unit means there was no separator. The limit lets a separator stand at
        // index 27 at the latest.
        if (i + 1 == n || i >= 27) return std::nullopt;
    }
    // c == a means that nothing stands before the separator, as in ': News'.
    if (c == n || c == a) return std::nullopt;
    const U16View head = trim16(u.substr(a, c - a));
    if (head.size() <= 3) return std::nullopt;
    const auto words = splitAt(head, u' ');
    if (words.empty()) return std::nullopt;
    const U16View word = words.back();
    auto found = codeOfWord(word);
    if (!found) return std::nullopt;
    Lead16 out;
    // Words ahead of the language word must look like codes, with two or three capitals A-Z, so
    // 'News ARABIC | Kino' has no lead.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        const U16View b = words[k];
        if (b.size() < 2 || b.size() > 3 || !allAsciiUpper(b)) return std::nullopt;
        out.before.emplace_back(b);
    }
    // Skips the whole run after the head, so both '[ARABIC] | News' and 'ARABIC | - News' leave
    // News.
    size_t j = c + 1;
    while (j < n && (isSpace(u[j]) || isSep(u[j]) || u[j] == u'-'))
        ++j;
    const U16View rest = j < n ? trim16(u.substr(j)) : U16View{};
    // A title that is only a language word and decoration, such as 'ARABIC | ★', is refused, so
    // rest is not empty in a result.
    if (rest.empty() || !hasLetterOrDigit(rest)) return std::nullopt;
    out.head = U16(head);
    out.word = U16(word);
    out.code = *found;
    out.rest = U16(rest);
    return out;
}

std::optional<Lead> lead(std::string_view s) {
    // The view into the temporary is good for this call only; Lead16 owns its strings, so the
    // result stays valid after it.
    auto l = lead(U16View(u16(s)));
    if (!l) return std::nullopt;
    Lead out{u8(l->head), u8(l->word), {}, u8(l->code), u8(l->rest)};
    for (const auto& b : l->before)
        out.before.push_back(u8(b));
    return out;
}

std::optional<size_t> indexOf(std::u16string_view h, std::u16string_view k) {
    // find would report an empty needle at 0; here it counts as not found.
    if (k.empty() || k.size() > h.size()) return std::nullopt;
    const size_t p = h.find(k);
    if (p == std::u16string_view::npos) return std::nullopt;
    return p;
}

std::u16string toCode(std::u16string_view s) {
    const auto l = lead(s);
    // Only a word already in capitals with no code ahead of it is replaced: 'ARABIC | News'
    // becomes 'AR | News', while 'Arabic | News' and 'DE TURKISH | Kino' stay.
    if (!l || !l->before.empty() || upper16(l->word) != l->word) return U16(s);
    const auto p = indexOf(s, l->word);
    if (!p) return U16(s);
    const size_t e = *p + l->word.size();
    const size_t m = s.size();
    auto inPlace = [&] { return U16(s.substr(0, *p)) + l->code + U16(s.substr(e)); };
    // Behind an opening bracket or bar the spacing is kept, so '|ARABIC| News' becomes '|AR|
    // News'.
    if (*p > 0 && s[*p - 1] != u' ') return inPlace();
    // A separator glued on both sides gets a space on each: 'ARABIC:News' becomes 'AR : News',
    // while 'ARABIC: News' becomes 'AR: News'. The bound comes first because s[e + 1] is read.
    if (e + 1 < m && s[e] != u' ' && isSep(s[e]) && s[e + 1] != u' ' && !isSep(s[e + 1]))
        return U16(s.substr(0, *p)) + l->code + u' ' + s[e] + u' ' + U16(s.substr(e + 1));
    return inPlace();
}

std::string toCode(std::string_view s) {
    return u8(toCode(U16View(u16(s))));
}

} // namespace ondrel::LangWords
