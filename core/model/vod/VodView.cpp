#include "core/model/vod/VodView.h"

#include "core/text/Utf.h"
#include "core/vod/VodSorting.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <charconv>

namespace ondrel::VodView {

std::vector<CatalogItem> apply(std::vector<CatalogItem> items, VodSort mode, const std::string& query,
                               const std::string& lang) {
    const std::string trimmed = text::trim(query);
    if (text::scalars(trimmed).size() >= 2) {
        const std::string wanted = text::lower(trimmed, lang.c_str());
        std::erase_if(items, [&](const CatalogItem& item) {
            return text::lower(VodTitle::clean(item.name), lang.c_str()).find(wanted) == std::string::npos;
        });
    }
    return VodSorting::apply(std::move(items), mode, lang);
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
