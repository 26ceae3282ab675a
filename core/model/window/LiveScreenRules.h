#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgClock.h"
#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/FavList.h"
#include "core/vod/VodSort.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The decisions of the live screen that its views only carry out: the sort pill's cycle, the
// group rows' menus, the channel row's click, the card's minutes, the guide's day headers,
// row kinds and first scroll, and the favourite toggle's toast. Pure work on the values given.
namespace ondrel::LiveScreenRules {

// std -> az -> za -> std; any other mode -> az.
VodSort nextSort(VodSort sort);

// The entries of a group row's context menu, top to bottom, as their text keys.
struct GroupMenuInput {
    std::optional<std::string> key;   // absent: the all-channels row
    std::optional<int64_t> favListId; // the list of a favourites row
    bool moving = false;              // a move is pending
    bool multiFavLists = false;       // the preference "multi_fav_lists"
    const std::vector<FavList>* lists = nullptr;
};
std::vector<std::string> groupMenu(const GroupMenuInput& in);

// What a click on a channel row does.
struct RowClick {
    bool play = false;
    bool fullscreen = false;
    friend bool operator==(const RowClick&, const RowClick&) = default;
};
// A highlighted row opens the full window; another plays, and in preview mode 2 opens it too.
RowClick rowClick(bool highlighted, int previewMode);

// Whole minutes left until the end, never negative.
int64_t minutesLeft(int64_t endSec, int64_t nowSec);

// The kind of a guide row at the moment the list was built.
enum class GuideRow { live, catchUp, other };
GuideRow guideRow(const EpgEvent& event, const std::optional<Channel>& playing, int64_t nowSec);

// The programme whose entry is scrolled to the top when the list is first shown: the one
// before the running programme, or the first; none when nothing runs now.
std::optional<size_t> scrollIndex(const std::vector<EpgEvent>& programs, int64_t nowSec);

// The header above the programme at `index`: only the first of each calendar day gets one.
// Today, tomorrow and yesterday by their text keys, any other day as "EEE, dd. MMM" in the
// language's locale; both in the zone given.
using Text = std::function<std::string(std::string_view key)>;
std::optional<std::string> dayHeader(const std::vector<EpgEvent>& programs, size_t index, int64_t nowSec,
                                     const EpgClock::Zone& zone, const std::string& lang, const Text& text);

// The toast of the single-list favourite toggle; none for a failed toggle.
std::optional<std::string> toggleToast(CatalogStore::FavResult result);

} // namespace ondrel::LiveScreenRules
