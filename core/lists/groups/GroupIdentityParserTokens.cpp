/*
 * Splits a decorated group title into tokens and judges which can be a short code such as DE.
 * tokens() records offsets into the stripped text, midToken() and ssToken() choose a token by
 * place and shape, and cutToken() removes one by its offsets. knownCode() filters a text through
 * word tables and GroupDecor sets, while tokenIn() searches a title for a given code with cached
 * expressions shared by all threads under a mutex.
 */
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/Rx.h"

#include <memory>
#include <mutex>
#include <unicode/uchar.h>

namespace ondrel::GroupIdentityParser {
namespace {

using namespace GroupText;

bool isTokenBreak(char16_t u) {
    return (u >= 9 && u <= 13) || u == 32;
}

// Per-code token expressions, compiled once per distinct code.
struct RxCache {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const Rx>> map;
};

RxCache& tokenRx() {
    static RxCache cache;
    return cache;
}

// Emptied whole past this size; a playlist has far fewer distinct codes.
constexpr size_t kTokenRxLimit = 4096;

// Makes the code match literally: OSN+ becomes OSN\+, where a bare plus would mean one or more N.
std::string escapeRegex(std::string_view code) {
    std::string out;
    for (char c : code) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

bool isSpaceSeparator(char16_t u) {
    if (u == u'\t' || u == u' ') return true;
    return u >= 0x80 && !isSurrogate(u) && u_charType(u) == U_SPACE_SEPARATOR;
}

} // namespace

// Words knownCode() refuses although they may look like codes; it upper-cases its input before the
// lookup, so entries must be upper case.
const std::unordered_set<std::string>& falseCodes() {
    static const std::unordered_set<std::string> set{
        "VOD",  "SERIE", "SERIES", "FILM", "MOVIES", "HD",    "FHD",  "SD",   "UHD",   "4K",     "8K",
        "HEVC", "H265",  "RAW",    "VIP",  "PPV",    "INT",   "INTL", "SPOR", "SPORT", "SPORTS", "NEWS",
        "DOC",  "DOCU",  "KIDS",   "TOP",  "NEW",    "MULTI", "XXX",  "24/7", "TV"};
    return set;
}

const std::unordered_map<std::string, std::string>& platform() {
    static const std::unordered_map<std::string, std::string> map{
        {"NETFLIX", "NETFLIX"}, {"NF", "NETFLIX"},    {"HULU", "HULU"},   {"OSN", "OSN"},
        {"OSN+", "OSN"},        {"DSTV", "DSTV"},     {"PRIME", "PRIME"}, {"AMAZON", "PRIME"},
        {"APPLE", "APPLE"},     {"DISNEY", "DISNEY"}, {"HBO", "HBO"},     {"MAX", "HBO"},
        {"NICK", "NICK"},       {"A+", "APPLE"},      {"BEIN", "BEIN"}};
    return map;
}

const std::unordered_set<std::string>& sectionWords() {
    static const std::unordered_set<std::string> set{"VOD",   "SERIE",  "SERIES", "SERIEN", "FILM", "FILME",
                                                     "FILMS", "FILMES", "MOVIE",  "MOVIES", "DIZI"};
    return set;
}

std::vector<Tok> tokens(std::string_view raw) {
    const U16 s = GroupDecor::strip(U16View(u16(raw)));
    std::vector<Tok> out;
    size_t i = 0;
    while (i < s.size()) {
        if (isTokenBreak(s[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < s.size() && !isTokenBreak(s[i]))
            ++i;
        out.push_back(Tok{u8(U16View(s).substr(start, i - start)), start, i});
    }
    return out;
}

// Length is counted in UTF-16 units. DE passes, De fails on its case and 4K on its digit.
bool codeShaped(std::string_view t) {
    const U16 u = u16(t);
    if (u.size() < 2 || u.size() > 4) return false;
    for (char16_t x : u)
        if (isSurrogate(x) || !hasUppercaseProperty(x) || !isLetterUnit(x)) return false;
    return true;
}

// Empty text counts as a separator, and surrogates are passed over, so a lone emoji does too.
bool isSep(std::string_view t) {
    const U16 u = u16(t);
    for (char16_t x : u) {
        if (isSurrogate(x)) continue;
        if (isLetterOrDigit(x)) return false;
    }
    return true;
}

// The canonical form gets its own lookup in tiny(), because canonCode() may change the spelling.
// AR passes even when colliding() holds it.
std::optional<std::string> knownCode(std::string_view t) {
    const U16 u = u16(t);
    size_t a = 0, e = u.size();
    while (a < e && isSpaceSeparator(u[a]))
        ++a;
    while (e > a && isSpaceSeparator(u[e - 1]))
        --e;
    const std::string c = u8(upper16(U16View(u).substr(a, e - a)));
    if (falseCodes().count(c) || platform().count(c)) return std::nullopt;
    if (c != "AR" && GroupDecor::colliding().count(u16(c))) return std::nullopt;
    auto r = GroupDecor::canonCode(std::string_view(c));
    if (!r || GroupDecor::tiny().count(u16(*r))) return std::nullopt;
    return r;
}

// VOD DE Action yields DE; the section word is accepted in any case, the code only in capitals.
std::optional<Tok> midToken(const std::vector<Tok>& toks) {
    if (toks.size() >= 2 && sectionWords().count(upper(toks[0].text)) && codeShaped(toks[1].text))
        return toks[1];
    return std::nullopt;
}

// Sport DE yields DE, while Sport | DE yields nothing because the token before the last is a
// separator.
std::optional<Tok> ssToken(const std::vector<Tok>& toks) {
    if (toks.size() >= 2 && codeShaped(toks.back().text) && !isSep(toks[toks.size() - 2].text))
        return toks.back();
    return std::nullopt;
}

bool tokenIn(std::string_view raw, std::string_view code) {
    std::shared_ptr<const Rx> rx;
    {
        RxCache& cache = tokenRx();
        std::lock_guard guard(cache.lock);
        const std::string key(code);
        auto it = cache.map.find(key);
        if (it == cache.map.end()) {
            if (cache.map.size() >= kTokenRxLimit) cache.map.clear();
            // No letter or digit may touch the code on either side: DE is found in DE-SPORT but
            // not in DELUXE.
            auto made = std::make_shared<const Rx>("(?<![\\p{L}0-9])" + escapeRegex(code) + "(?![\\p{L}0-9])",
                                                   text::Regex::CaseInsensitive);
            it = cache.map.emplace(key, std::move(made)).first;
        }
        // This copy keeps the expression alive if another thread clears the map, so the matching
        // below can run without the lock.
        rx = it->second;
    }
    return rx->found(GroupDecor::strip(U16View(u16(raw))));
}

// The offsets must refer to this same stripped text, counted in UTF-16 units as tokens() does;
// clamping keeps substr() within bounds.
std::string cutToken(std::string_view stripped, const Tok& tok) {
    const U16 s = u16(stripped);
    const size_t a = std::min(tok.start, s.size());
    const size_t b = std::min(std::max(tok.end, a), s.size());
    const U16 t = s.substr(0, a) + u" " + s.substr(b);
    U16 joined;
    size_t i = 0;
    while (i < t.size()) {
        if (isTokenBreak(t[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < t.size() && !isTokenBreak(t[i]))
            ++i;
        if (!joined.empty()) joined.push_back(u' ');
        joined.append(t, start, i - start);
    }
    // When the cut leaves no letter or digit, the input comes back unchanged, so a title that is
    // just its code keeps it.
    if (hasLetterOrDigit(joined)) return u8(joined);
    return std::string(stripped);
}

} // namespace ondrel::GroupIdentityParser
