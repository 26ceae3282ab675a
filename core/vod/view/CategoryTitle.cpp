/*
 * Cuts a label's text in two at a UTF-16 offset, which needs a round trip from UTF-8 through ICU's
 * string.
 */
#include "core/vod/view/CategoryTitle.h"

#include <unicode/unistr.h>

namespace ondrel::VodView {

CategoryTitle splitUtf16(const std::string& text, long units) {
    if (units <= 0) return {{}, text};
    const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(text);
    // A count beyond the text's length is clamped, leaving the rest empty.
    const int32_t cut = static_cast<int32_t>(std::min<long>(units, whole.length()));
    CategoryTitle parts;
    whole.tempSubString(0, cut).toUTF8String(parts.code);
    whole.tempSubString(cut).toUTF8String(parts.rest);
    return parts;
}

CategoryTitle categoryTitle(TvGroupLabels::Lbl label, bool railOn, bool badgesHidden) {
    // The label is a copy, so the caller's flag stays unchanged.
    if (!railOn) label.hideCode = label.hideCode || badgesHidden;
    const auto [text, units] = label.display();
    return splitUtf16(text, static_cast<long>(units));
}

} // namespace ondrel::VodView
