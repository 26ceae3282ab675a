#include "core/vod/view/PosterText.h"

#include "core/vod/VodCardKey.h"
#include "core/vod/VodTitle.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ondrel::VodView {

std::string posterInitial(const std::string& name) {
    const icu::UnicodeString title = icu::UnicodeString::fromUTF8(VodTitle::clean(name));
    if (title.isEmpty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    int32_t end = title.moveIndex32(0, 1);
    if (U_SUCCESS(status)) {
        graphemes->setText(title);
        const int32_t next = graphemes->following(0);
        if (next != icu::BreakIterator::DONE) end = next;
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
