#include "core/vod/view/PosterText.h"

#include "core/vod/VodCardKey.h"
#include "core/vod/VodTitle.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ondrel::VodView {

std::string posterInitial(const std::string& name) {
    return initialOfTitle(VodTitle::clean(name));
}

namespace {

// Whether a grapheme can go on past this first code point, or join the one before it.
bool joins(UChar32 c, bool first) {
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
        return true;
    case U_GCB_PREPEND:
    case U_GCB_CR:
    case U_GCB_L:
    case U_GCB_V:
    case U_GCB_T:
    case U_GCB_LV:
    case U_GCB_LVT:
    case U_GCB_REGIONAL_INDICATOR:
        return first;
    default:
        return false;
    }
}

} // namespace

std::string initialOfTitle(const std::string& cleaned) {
    if (cleaned.empty()) return {};
    const icu::UnicodeString title = icu::UnicodeString::fromUTF8(cleaned);
    int32_t end = title.moveIndex32(0, 1);
    // Most titles start with a code point that is a grapheme alone, which the character
    // properties tell without a break iterator, the dearest part of a card's texts.
    if (end < title.length() && (joins(title.char32At(0), true) || joins(title.char32At(end), false))) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> graphemes(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_SUCCESS(status)) {
            graphemes->setText(title);
            const int32_t next = graphemes->following(0);
            if (next != icu::BreakIterator::DONE) end = next;
        }
    }
    icu::UnicodeString first = title.tempSubString(0, end);
    first.toUpper(icu::Locale::getRoot());
    std::string out;
    first.toUTF8String(out);
    return out;
}

std::vector<CardTag> cardTags(const std::string& name, const std::optional<std::string>& category,
                              const std::string& chip) {
    const VodCardKey::Card card = VodCardKey::card(name, category);
    std::vector<CardTag> tags;
    if (!chip.empty()) tags.push_back({CardTag::Kind::chip, chip});
    if (card.sub) tags.push_back({CardTag::Kind::subtitles, "CC"});
    if (card.q4k) tags.push_back({CardTag::Kind::q4k, "4K"});
    return tags;
}

} // namespace ondrel::VodView
