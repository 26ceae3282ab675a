#include "core/vod/VodCardKey.h"

#include "core/lists/naming/LangPrefix.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/text/Regex.h"
#include "core/text/Utf.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ondrel {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

// ECMAScript white space, as the card rules count it.
bool isWs(char16_t u) {
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

Text jsTrim(View s) {
    size_t start = 0;
    size_t end = s.size();
    while (start < end && isWs(s[start]))
        ++start;
    while (end > start && isWs(s[end - 1]))
        --end;
    return Text(s.substr(start, end - start));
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

using TagSet = std::unordered_set<Text>;

const TagSet& subTags() {
    static const TagSet set = {u"altyazili", u"altyazi", u"alt", u"omu",   u"untertitel",
                               u"ut",        u"subbed",  u"sub", u"vostfr"};
    return set;
}
const TagSet& q4kTags() {
    static const TagSet set = {u"4k", u"uhd", u"2160p", u"2160", u"hdr", u"hdr10"};
    return set;
}
const TagSet& dropTags() {
    static const TagSet set = {u"nf",    u"amzn",  u"itun",  u"dsnp",  u"atvp", u"hmax", u"max",  u"mubi",
                               u"tabii", u"blutv", u"exxen", u"todtv", u"tvp",  u"gp",   u"bein", u"thy",
                               u"tv+",   u"yerli", u"hd",    u"fhd",   u"sd",   u"+18"};
    return set;
}
const TagSet& strongTags() {
    static const TagSet set = {u"altyazili", u"omu", u"untertitel", u"subbed",
                               u"vostfr",    u"4k",  u"uhd",        u"2160p"};
    return set;
}

struct Flags {
    bool sub = false;
    bool q4k = false;

    // Sets the flag of a sub or 4K tag; true for those and for the tags that are dropped.
    bool tag(const Text& t) {
        if (subTags().count(t)) return sub = true;
        if (q4kTags().count(t)) return q4k = true;
        return dropTags().count(t) > 0;
    }
};

bool isOpening(char16_t u) {
    return u == u'(' || u == u'[';
}
bool isClosing(char16_t u) {
    return u == u')' || u == u']';
}

// A bracket group ends at the next closing bracket of either kind; an opening bracket with
// another opening one (or none) before its closing one stays an ordinary character.
template <class F>
Text replaceGroups(const Text& s, F&& f) {
    if (s.empty() || (s.find(u'(') == Text::npos && s.find(u'[') == Text::npos)) return s;
    Text out;
    size_t i = 0;
    while (i < s.size()) {
        if (isOpening(s[i])) {
            size_t j = i + 1;
            while (j < s.size() && !isOpening(s[j]) && !isClosing(s[j]))
                ++j;
            if (j < s.size() && isClosing(s[j])) {
                out += f(s.substr(i + 1, j - i - 1));
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

std::vector<Text> splitWs(View s) {
    std::vector<Text> pieces(1);
    size_t i = 0;
    while (i < s.size()) {
        if (isWs(s[i])) {
            while (i < s.size() && isWs(s[i]))
                ++i;
            pieces.emplace_back();
        } else {
            pieces.back() += s[i++];
        }
    }
    return pieces;
}

bool isTidySeparator(char16_t u) {
    return isWs(u) || u == u'|' || u == u'(' || u == u')' || u == u'[' || u == u']' || u == u'.' || u == u'_';
}

Text tidy(View s) {
    Text collapsed;
    for (size_t i = 0; i < s.size();) {
        if (isTidySeparator(s[i])) {
            while (i < s.size() && isTidySeparator(s[i]))
                ++i;
            collapsed += u' ';
        } else {
            collapsed += s[i++];
        }
    }
    Text out = jsTrim(collapsed);
    auto trailing = [](char16_t u) {
        return isWs(u) || u == u',' || u == u'-' || u == u'/' || u == u':' || u == u';';
    };
    while (!out.empty() && trailing(out.back()))
        out.pop_back();
    return out;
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

// The category work is the same for every item of a category, so it is done once per text.
class CategoryCache {
public:
    CatInfo get(const std::optional<std::string>& category) {
        const std::string keyText = category.value_or("");
        {
            std::lock_guard lock(mutex_);
            if (auto it = entries_.find(keyText); it != entries_.end()) return it->second;
        }
        CatInfo info;
        info.badge = VodCardKey::langOf(category);
        info.lang = info.badge.empty() ? VodCardKey::catLang(category) : info.badge;
        const std::string norm = SearchNorm::normalize(keyText);
        info.sub = catSub().search(norm);
        info.q4k = cat4k().search(norm);
        std::lock_guard lock(mutex_);
        // A recomputation gives the same answer, so dropping everything is a safe bound.
        if (entries_.size() >= kLimit) entries_.clear();
        entries_.emplace(keyText, info);
        return info;
    }

private:
    static constexpr size_t kLimit = 20'000;
    std::mutex mutex_;
    std::unordered_map<std::string, CatInfo> entries_;
};

CategoryCache& categoryCache() {
    static CategoryCache cache;
    return cache;
}

Text join(const std::vector<Text>& words) {
    Text out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out += u' ';
        out += words[i];
    }
    return out;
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
    Text year;
    const Text norm = text::toUtf16(nameNorm ? *nameNorm : SearchNorm::normalize(name));

    std::vector<Text> pieces(1);
    for (char16_t u : norm) {
        if (u == u'|')
            pieces.emplace_back();
        else
            pieces.back() += u;
    }

    // Tail pieces first, so a year of its own wins over one in brackets.
    std::vector<Text> extras;
    for (size_t i = 1; i < pieces.size(); ++i) {
        Text t = jsTrim(pieces[i]);
        if (t.empty()) continue;
        if (isYear(t)) {
            if (year.empty()) year = t;
            continue;
        }
        if (isRating(t) || flags.tag(t)) continue;
        extras.push_back(std::move(t));
    }

    Text title = replaceGroups(jsTrim(pieces[0]), [&](const Text& group) -> Text {
        Text c = jsTrim(group);
        if (isYear(c)) {
            if (year.empty()) year = c;
            return u" ";
        }
        if (flags.tag(c)) return u" ";
        return u" " + c + u" ";
    });

    std::vector<Text> words = splitWs(jsTrim(title));
    while (words.size() >= 2 && strongTags().count(words.back())) {
        const Text last = words.back();
        words.pop_back();
        if (subTags().count(last))
            flags.sub = true;
        else if (q4kTags().count(last))
            flags.q4k = true;
    }
    Text joined = join(words);
    for (const Text& extra : extras)
        joined += u" " + extra;

    const CatInfo info = categoryCache().get(category);
    Card card;
    card.base = text::toUtf8(tidy(joined));
    card.year = text::toUtf8(year);
    card.lang = info.lang;
    card.badge = info.badge;
    card.sub = flags.sub || info.sub;
    card.q4k = flags.q4k || info.q4k;
    card.key = card.base + "|" + card.year + "|" + card.lang + "|" + (card.sub ? "1" : "0") + "|" +
               (card.q4k ? "1" : "0");
    return card;
}

std::string VodCardKey::key(const std::string& name, const std::optional<std::string>& category,
                            const std::optional<std::string>& nameNorm) {
    return card(name, category, nameNorm).key;
}

} // namespace ondrel
