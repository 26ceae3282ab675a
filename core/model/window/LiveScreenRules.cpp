/*
 * Pure decisions for the live screen, returned as text keys, indexes and small values that depend
 * on the arguments alone. Times are in seconds, and a programme counts as running from its start
 * up to, but not including, its end, in guideRow and scrollIndex alike.
 */
#include "core/model/window/LiveScreenRules.h"

#include "core/session/live/Archive.h"

#include <algorithm>
#include <array>

namespace ondrel::LiveScreenRules {

VodSort nextSort(VodSort sort) {
    constexpr std::array cycle{VodSort::standard, VodSort::az, VodSort::za};
    const auto* found = std::find(cycle.begin(), cycle.end(), sort);
    // A mode outside the cycle counts as position 0, so it moves on to az; za at 2 wraps to (2 +
    // 1) % 3 = 0.
    const size_t position = found == cycle.end() ? 0 : static_cast<size_t>(found - cycle.begin());
    return cycle[(position + 1) % cycle.size()];
}

std::vector<std::string> groupMenu(const GroupMenuInput& in) {
    if (!in.key || in.moving) return {};
    if (!in.favListId) return {"I18n.grpMove", "I18n.grpHide"};
    const int64_t id = *in.favListId;
    if (!in.multiFavLists) {
        // List 0 can be neither moved nor renamed; with several lists it only offers to create
        // another.
        if (id == 0) return {};
        return {"I18n.grpMove"};
    }
    if (id == 0) return {"I18n.favListNew"};
    std::vector<std::string> entries{"I18n.favListNew", "I18n.favListRename", "I18n.grpMove"};
    // Without the lists it is unknown whether this one is a default, so delete is not offered.
    if (in.lists) {
        const bool deletable = std::any_of(in.lists->begin(), in.lists->end(), [&](const FavList& list) {
            return list.id == id && !list.isDefault;
        });
        if (deletable) entries.emplace_back("I18n.favListDelete");
    }
    return entries;
}

RowClick rowClick(bool highlighted, int previewMode) {
    if (highlighted) return {.play = false, .fullscreen = true};
    return {.play = true, .fullscreen = previewMode == 2};
}

int64_t minutesLeft(int64_t endSec, int64_t nowSec) {
    const int64_t left = endSec - nowSec;
    if (left < 0) return 0;
    // Rounds down: 119 seconds left give 1, 59 give 0.
    return left / 60;
}

GuideRow guideRow(const EpgEvent& event, const std::optional<Channel>& playing, int64_t nowSec) {
    if (event.startSec <= nowSec && nowSec < event.endSec) return GuideRow::live;
    // Catch-up needs a playing channel and a programme that has ended; a coming one is always
    // other.
    if (playing && nowSec >= event.endSec && Archive::playable(event, *playing, nowSec))
        return GuideRow::catchUp;
    return GuideRow::other;
}

std::optional<size_t> scrollIndex(const std::vector<EpgEvent>& programs, int64_t nowSec) {
    for (size_t i = 0; i < programs.size(); ++i) {
        // Running at index 5 gives 4; 0 and 1 both give 0, which also keeps i - 1 from wrapping
        // below zero.
        if (programs[i].startSec <= nowSec && nowSec < programs[i].endSec) return i <= 1 ? 0 : i - 1;
    }
    return std::nullopt;
}

std::optional<std::string> dayHeader(const std::vector<EpgEvent>& programs, size_t index, int64_t nowSec,
                                     const EpgClock::Zone& zone, const std::string& lang, const Text& text) {
    if (index >= programs.size()) return std::nullopt;
    const int64_t day = zone.localDay(programs[index].startSec);
    // Only the previous entry is compared, so one header per day relies on programmes sorted by
    // start.
    if (index > 0 && zone.localDay(programs[index - 1].startSec) == day) return std::nullopt;
    switch (day - zone.localDay(nowSec)) {
    case 0:
        return text("I18n.dayToday");
    case 1:
        return text("I18n.dayTomorrow");
    case -1:
        return text("I18n.dayYesterday");
    default:
        return EpgClock::DateText("EEE, dd. MMM", lang).of(programs[index].startSec);
    }
}

std::optional<std::string> toggleToast(CatalogStore::FavResult result) {
    switch (result) {
    case CatalogStore::FavResult::added:
        return "I18n.toastFavAdded";
    case CatalogStore::FavResult::removed:
        return "I18n.toastFavRemoved";
    case CatalogStore::FavResult::refusedAdult:
        return "I18n.toastFavAdultRefused";
    case CatalogStore::FavResult::failed:
        break;
    }
    return std::nullopt;
}

} // namespace ondrel::LiveScreenRules
