#include "core/lists/groups/Rx.h"

#include "core/lists/groups/GroupText.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ondrel {
namespace {

text::Regex compile(std::string_view pattern, unsigned flags) {
    try {
        return text::Regex(pattern, flags | text::Regex::AsciiSpace);
    } catch (const std::exception& e) {
        // The patterns are constants: one that does not compile is a fault of the build.
        std::fprintf(stderr, "bad group pattern %.*s: %s\n", static_cast<int>(pattern.size()), pattern.data(),
                     e.what());
        std::abort();
    }
}

// Well-formed UTF-16 survives the trip through UTF-8 unchanged, so it can be matched as it is;
// a lone surrogate would have become U+FFFD on the way, so such a text still takes the trip.
bool wellFormed(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u < 0xD800 || u > 0xDFFF) continue;
        if (u > 0xDBFF || i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
        ++i;
    }
    return true;
}

Rx::M toM(std::u16string ns, const text::RegexMatch& m) {
    Rx::M out;
    out.ns = std::move(ns);
    out.res = m.ranges16;
    return out;
}

} // namespace

Rx::Rx(std::string_view pattern, unsigned flags)
    : re_(compile(pattern, flags)) {}

std::optional<Rx::M> Rx::first(std::u16string_view s) const {
    auto m = wellFormed(s) ? re_.firstMatch(s) : re_.firstMatch(GroupText::u8(s));
    if (!m) return std::nullopt;
    return toM(std::u16string(s), *m);
}

std::optional<Rx::M> Rx::first(std::string_view s) const {
    auto m = re_.firstMatch(s);
    if (!m) return std::nullopt;
    return toM(GroupText::u16(s), *m);
}

std::vector<Rx::M> Rx::all(std::u16string_view s) const {
    std::vector<M> out;
    const std::u16string ns(s);
    for (const auto& m : wellFormed(s) ? re_.allMatches(s) : re_.allMatches(GroupText::u8(s)))
        out.push_back(toM(ns, m));
    return out;
}

bool Rx::found(std::u16string_view s) const {
    return wellFormed(s) ? re_.search(s) : re_.search(GroupText::u8(s));
}

std::u16string Rx::M::group(size_t n) const {
    if (n >= res.size() || res[n].first == std::string::npos) return {};
    return ns.substr(res[n].first, res[n].second - res[n].first);
}

std::string Rx::M::groupUtf8(size_t n) const {
    return GroupText::u8(group(n));
}

std::u16string Rx::M::without() const {
    return ns.substr(0, start()) + ns.substr(end());
}

} // namespace ondrel
