/*
 * Turns names into word lists, groups those lists by scope and word lengths, and compares them
 * unit by unit with masked letters allowed for.
 */
#include "core/lists/index/WildcardIndex.h"

#include "core/text/Utf.h"

namespace ondrel::ChannelVariant {

bool wildEq(std::string_view a, std::string_view b) {
    const std::u16string x = text::toUtf16(a);
    const std::u16string y = text::toUtf16(b);
    if (x.size() != y.size()) return false;
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] == y[i]) continue;
        // "r*l" meets "rtl" but not "r2l"; the star may stand on either side.
        if (x[i] == u'*' && !digit(y[i])) continue;
        if (y[i] == u'*' && !digit(x[i])) continue;
        return false;
    }
    return true;
}

bool maskedEquals(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Two empty lists do not match, so names without words never pair up.
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!wildEq(a[i], b[i])) return false;
    return true;
}

std::string maskBucketKey(std::string_view scope, const std::vector<std::string>& words) {
    std::string key(scope);
    key += '|';
    for (const std::string& w : words) {
        // Scope "de" with the words "ard" and "1" gives "de|3,1,". wildEq demands equal lengths,
        // so lists under different keys could not match anyway.
        key += std::to_string(text::utf16Length(w));
        key += ',';
    }
    return key;
}

std::optional<MaskWords> maskWordsOf(std::string_view name) {
    if (name.find('*') != std::string_view::npos) {
        auto w = maskedWords(name);
        // A name with a star that maskedWords refuses is left out, not read as plain words.
        if (!w || w->empty()) return std::nullopt;
        return MaskWords{std::move(*w), true};
    }
    auto w = plainWords(name);
    if (w.empty()) return std::nullopt;
    return MaskWords{std::move(w), false};
}

} // namespace ondrel::ChannelVariant
