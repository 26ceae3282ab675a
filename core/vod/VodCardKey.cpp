#include "core/vod/VodCardKey.h"

#include "core/lists/naming/LangPrefix.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Regex.h"
#include "core/text/Utf.h"

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ondrel {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

// ECMAScript white space, as the card rules count it.
bool isWs(char16_t u) {
    if (u > 0x20 && u < 0xA0) return false; // most of every name
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

// Most names are ASCII; their units are their bytes.
void widen(std::string_view utf8, Text& out) {
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            out = text::toUtf16(utf8);
            return;
        }
    }
    out.assign(utf8.begin(), utf8.end());
}

std::string narrowed(View utf16) {
    for (char16_t u : utf16)
        if (u >= 0x80) return text::toUtf8(utf16);
    return std::string(utf16.begin(), utf16.end());
}

View jsTrim(View s) {
    size_t start = 0;
    size_t end = s.size();
    while (start < end && isWs(s[start]))
        ++start;
    while (end > start && isWs(s[end - 1]))
        --end;
    return s.substr(start, end - start);
}

bool isDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

bool isYear(View s) {
    return s.size() == 4 && ((s[0] == u'1' && s[1] == u'9') || (s[0] == u'2' && s[1] == u'0')) &&
           isDigit(s[2]) && isDigit(s[3]);
}

bool isRating(View s) {
    size_t i = 0;
    while (i < s.size() && isDigit(s[i]) && i < 3)
        ++i;
    if (i == 0 || i > 2) return false;
    if (i == s.size()) return true;
    if (s[i] != u'.' && s[i] != u',') return false;
    const size_t fraction = s.size() - i - 1;
    if (fraction < 1 || fraction > 2) return false;
    for (size_t j = i + 1; j < s.size(); ++j)
        if (!isDigit(s[j])) return false;
    return true;
}

// The tag sets are a handful of short words each: a scan finds a word faster than hashing it.
template <size_t N>
using TagSet = std::array<View, N>;

template <size_t N>
bool contains(const TagSet<N>& set, View word) {
    for (View tag : set)
        if (tag == word) return true;
    return false;
}

constexpr TagSet<9> kSubTags{u"altyazili", u"altyazi", u"alt", u"omu",   u"untertitel",
                             u"ut",        u"subbed",  u"sub", u"vostfr"};
constexpr TagSet<6> kQ4kTags{u"4k", u"uhd", u"2160p", u"2160", u"hdr", u"hdr10"};
constexpr TagSet<22> kDropTags{u"nf",    u"amzn",  u"itun",  u"dsnp",  u"atvp", u"hmax", u"max",  u"mubi",
                               u"tabii", u"blutv", u"exxen", u"todtv", u"tvp",  u"gp",   u"bein", u"thy",
                               u"tv+",   u"yerli", u"hd",    u"fhd",   u"sd",   u"+18"};
constexpr TagSet<8> kStrongTags{u"altyazili", u"omu", u"untertitel", u"subbed",
                                u"vostfr",    u"4k",  u"uhd",        u"2160p"};

struct Flags {
    bool sub = false;
    bool q4k = false;

    // Sets the flag of a sub or 4K tag; true for those and for the tags that are dropped.
    bool tag(View t) {
        if (contains(kSubTags, t)) return sub = true;
        if (contains(kQ4kTags, t)) return q4k = true;
        return contains(kDropTags, t);
    }
};

bool isOpening(char16_t u) {
    return u == u'(' || u == u'[';
}
bool isClosing(char16_t u) {
    return u == u')' || u == u']';
}

// A bracket group ends at the next closing bracket of either kind; an opening bracket with
// another opening one (or none) before its closing one stays an ordinary character. `f`
// appends what replaces a group's content. The result goes to `out`.
template <class F>
void replaceGroups(View s, Text& out, F&& f) {
    out.clear();
    if (s.empty() || (s.find(u'(') == View::npos && s.find(u'[') == View::npos)) {
        out.assign(s);
        return;
    }
    size_t i = 0;
    while (i < s.size()) {
        if (isOpening(s[i])) {
            size_t j = i + 1;
            while (j < s.size() && !isOpening(s[j]) && !isClosing(s[j]))
                ++j;
            if (j < s.size() && isClosing(s[j])) {
                f(out, s.substr(i + 1, j - i - 1));
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
}

// Pieces between runs of white space: a leading run gives an empty first piece, a trailing
// run an empty last one.
void splitWs(View s, std::vector<View>& pieces) {
    pieces.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (isWs(s[i])) {
            pieces.push_back(s.substr(start, i - start));
            while (i < s.size() && isWs(s[i]))
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    pieces.push_back(s.substr(start));
}

bool isTidySeparator(char16_t u) {
    return isWs(u) || u == u'|' || u == u'(' || u == u')' || u == u'[' || u == u']' || u == u'.' || u == u'_';
}

// The tidied text, a view into `collapsed`.
View tidy(View s, Text& collapsed) {
    collapsed.clear();
    for (size_t i = 0; i < s.size();) {
        if (isTidySeparator(s[i])) {
            while (i < s.size() && isTidySeparator(s[i]))
                ++i;
            collapsed += u' ';
        } else {
            collapsed += s[i++];
        }
    }
    View out = jsTrim(collapsed);
    auto trailing = [](char16_t u) {
        return isWs(u) || u == u',' || u == u'-' || u == u'/' || u == u':' || u == u';';
    };
    while (!out.empty() && trailing(out.back()))
        out.remove_suffix(1);
    return out;
}

// The working texts of one card, kept by each thread so a card allocates almost nothing.
struct Scratch {
    Text norm;
    Text title;
    Text joined;
    Text collapsed;
    std::vector<View> extras;
    std::vector<View> words;
};

Scratch& scratch() {
    thread_local Scratch buffers;
    return buffers;
}

struct CatInfo {
    std::string lang;
    std::string badge;
    bool sub = false;
    bool q4k = false;
};

const text::Regex& catSub() {
    static const text::Regex pattern(
        "(^|[^a-z0-9])(altyazili|altyazi|omu|untertitel|subbed|vostfr)([^a-z0-9]|$)");
    return pattern;
}
const text::Regex& cat4k() {
    static const text::Regex pattern("(^|[^a-z0-9])(4k|uhd|2160p?)([^a-z0-9]|$)");
    return pattern;
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The category work is the same for every item of a category, so it is done once per text.
// Entries are shared, so a hit copies nothing.
class CategoryCache {
public:
    using Box = std::shared_ptr<const CatInfo>;

    Box get(const std::optional<std::string>& category) {
        const std::string_view keyText = category ? std::string_view(*category) : std::string_view();
        {
            std::lock_guard lock(mutex_);
            if (auto it = entries_.find(keyText); it != entries_.end()) return it->second;
        }
        auto info = std::make_shared<CatInfo>();
        info->badge = VodCardKey::langOf(category);
        info->lang = info->badge.empty() ? VodCardKey::catLang(category) : info->badge;
        const std::string norm = SearchNorm::normalize(keyText);
        info->sub = catSub().search(norm);
        info->q4k = cat4k().search(norm);
        std::lock_guard lock(mutex_);
        // A recomputation gives the same answer, so dropping everything is a safe bound.
        if (entries_.size() >= kLimit) entries_.clear();
        entries_.emplace(std::string(keyText), info);
        return info;
    }

private:
    static constexpr size_t kLimit = 20'000;
    std::mutex mutex_;
    std::unordered_map<std::string, Box, TextHash, std::equal_to<>> entries_;
};

CategoryCache& categoryCache() {
    static CategoryCache cache;
    return cache;
}

} // namespace

std::string VodCardKey::catLang(const std::optional<std::string>& category) {
    return LangPrefix::catLang(category);
}

std::string VodCardKey::langOf(const std::optional<std::string>& category) {
    return LangPrefix::langOf(category);
}

VodCardKey::Card VodCardKey::card(const std::string& name, const std::optional<std::string>& category,
                                  const std::optional<std::string>& nameNorm) {
    Flags flags;
    View year;
    Scratch& work = scratch();
    if (nameNorm) {
        widen(*nameNorm, work.norm);
    } else {
        widen(SearchNorm::normalize(name), work.norm);
    }
    const View all(work.norm);

    // Tail pieces first, so a year of its own wins over one in brackets.
    const size_t firstBar = all.find(u'|');
    std::vector<View>& extras = work.extras;
    extras.clear();
    for (size_t from = firstBar; from != View::npos;) {
        const size_t next = all.find(u'|', from + 1);
        const View t = jsTrim(all.substr(from + 1, next == View::npos ? View::npos : next - from - 1));
        from = next;
        if (t.empty()) continue;
        if (isYear(t)) {
            if (year.empty()) year = t;
            continue;
        }
        if (isRating(t) || flags.tag(t)) continue;
        extras.push_back(t);
    }

    replaceGroups(jsTrim(all.substr(0, firstBar)), work.title, [&](Text& out, View group) {
        const View c = jsTrim(group);
        if (isYear(c)) {
            if (year.empty()) year = c;
            out += u' ';
        } else if (flags.tag(c)) {
            out += u' ';
        } else {
            out += u' ';
            out += c;
            out += u' ';
        }
    });

    std::vector<View>& words = work.words;
    splitWs(jsTrim(work.title), words);
    while (words.size() >= 2 && contains(kStrongTags, words.back())) {
        const View last = words.back();
        words.pop_back();
        if (contains(kSubTags, last))
            flags.sub = true;
        else if (contains(kQ4kTags, last))
            flags.q4k = true;
    }
    Text& joined = work.joined;
    joined.clear();
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) joined += u' ';
        joined += words[i];
    }
    for (View extra : extras) {
        joined += u' ';
        joined += extra;
    }

    const CategoryCache::Box info = categoryCache().get(category);
    Card card;
    card.base = narrowed(tidy(joined, work.collapsed));
    card.year = narrowed(year);
    card.lang = info->lang;
    card.badge = info->badge;
    card.sub = flags.sub || info->sub;
    card.q4k = flags.q4k || info->q4k;
    card.key.reserve(card.base.size() + card.year.size() + card.lang.size() + 8);
    card.key.append(card.base).append("|").append(card.year).append("|").append(card.lang);
    card.key.append(card.sub ? "|1" : "|0").append(card.q4k ? "|1" : "|0");
    return card;
}

std::string VodCardKey::key(const std::string& name, const std::optional<std::string>& category,
                            const std::optional<std::string>& nameNorm) {
    return card(name, category, nameNorm).key;
}

} // namespace ondrel
