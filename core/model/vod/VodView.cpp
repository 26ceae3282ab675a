#include "core/model/vod/VodView.h"

#include "core/text/Ascii.h"
#include "core/text/Utf.h"
#include "core/vod/VodSorting.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <charconv>

namespace ondrel::VodView {
namespace {

// Languages whose lower case of ASCII letters differs from plain ASCII ("I" gives "ı").
bool turkic(const std::string& lang) {
    return lang.starts_with("tr") || lang.starts_with("az");
}

} // namespace

bool matches(std::string_view name, const std::string& loweredQuery, const std::string& lang) {
    // The display title is one part of the name, maybe followed by " | " and a year part; a
    // text without space or bar matches only inside one part, so a name that does not hold it
    // is out before its title is worked out.
    if (loweredQuery.find_first_of(" |") == std::string::npos) {
        const std::string low =
            text::isAscii(name) && !turkic(lang) ? text::asciiLowered(name) : text::lower(name, lang.c_str());
        if (low.find(loweredQuery) == std::string::npos) return false;
    }
    return text::lower(VodTitle::clean(name), lang.c_str()).find(loweredQuery) != std::string::npos;
}

std::vector<CatalogItem> apply(const std::vector<CatalogItem>& items, VodSort mode, const std::string& query,
                               const std::string& lang) {
    const std::string trimmed = text::trim(query);
    if (text::scalars(trimmed).size() < 2) return VodSorting::apply(items, mode, lang);
    const std::string wanted = text::lower(trimmed, lang.c_str());
    std::vector<CatalogItem> kept;
    for (const CatalogItem& item : items)
        if (matches(item.name, wanted, lang)) kept.push_back(item);
    return VodSorting::apply(std::move(kept), mode, lang);
}

bool usableRating(const std::optional<std::string>& rating) {
    if (!rating) return false;
    std::string text = text::trim(*rating);
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return false;
    return value > 0 && value <= 10;
}

} // namespace ondrel::VodView
