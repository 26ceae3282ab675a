/*
 * Checks the decisions behind the live screen, from menus and clicks to the programme guide, by
 * calling each rule with plain arguments. The current time is passed in, so limits can be tested
 * to the second. Texts come back as I18n keys or through a lookup that the test supplies. The day
 * header test also sets the process's default time zone, through a guard that undoes it at the end
 * of the scope.
 */
#include "core/model/window/LiveScreenRules.h"

#include <gtest/gtest.h>
#include <map>
#include <unicode/timezone.h>

namespace ondrel {
namespace {

using namespace LiveScreenRules;

TEST(LiveScreenRulesTest, SortPillCyclesStandardAzZaAndSendsTheOthersToAz) {
    const std::map<VodSort, VodSort> next{
        {VodSort::standard, VodSort::az}, {VodSort::az, VodSort::za},   {VodSort::za, VodSort::standard},
        {VodSort::newest, VodSort::az},   {VodSort::year, VodSort::az}, {VodSort::rate, VodSort::az},
    };
    for (const auto& [from, to] : next)
        EXPECT_EQ(nextSort(from), to) << raw(from);
    EXPECT_EQ(nextSort(nextSort(nextSort(VodSort::standard))), VodSort::standard);
}

TEST(LiveScreenRulesTest, GroupMenuFollowsTheRowKindTheSwitchAndTheMove) {
    const std::vector<FavList> lists{{.id = 3, .name = "Sport", .isDefault = true},
                                     {.id = 7, .name = "Kino", .isDefault = false}};
    const std::string fav7 = "\x01"
                             "fav:7";
    // The id decides the kind of row, not the text of the key: no id means a playlist group, 0 the
    // favourites row of no list, and any other number a favourites list.
    auto menu = [&](std::optional<std::string> key, std::optional<int64_t> id, bool moving, bool multi) {
        return groupMenu({.key = std::move(key),
                          .favListId = id,
                          .moving = moving,
                          .multiFavLists = multi,
                          .lists = &lists});
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(menu(std::nullopt, std::nullopt, false, true), V{});
    // The same kind of row offers moving and hiding further down; while a move is under way it
    // gets no menu.
    EXPECT_EQ(menu("Sport DE", std::nullopt, true, true), V{});
    EXPECT_EQ(menu(fav7, 0, false, true), (V{"I18n.favListNew"}));
    EXPECT_EQ(menu(fav7, 7, false, true),
              (V{"I18n.favListNew", "I18n.favListRename", "I18n.grpMove", "I18n.favListDelete"}));
    // The default list and an id not among the lists cannot be deleted.
    EXPECT_EQ(menu(fav7, 3, false, true), (V{"I18n.favListNew", "I18n.favListRename", "I18n.grpMove"}));
    EXPECT_EQ(menu(fav7, 9, false, true), (V{"I18n.favListNew", "I18n.favListRename", "I18n.grpMove"}));
    // Without several lists, creating, renaming and deleting drop out and moving is left. The row
    // of no list cannot be moved either, so its menu is empty.
    EXPECT_EQ(menu(fav7, 7, false, false), (V{"I18n.grpMove"}));
    EXPECT_EQ(menu(fav7, 0, false, false), V{});
    EXPECT_EQ(menu("Sport DE", std::nullopt, false, false), (V{"I18n.grpMove", "I18n.grpHide"}));
    // A playlist group that merely reads like a favourites key is an ordinary group.
    EXPECT_EQ(menu(fav7, std::nullopt, false, true), (V{"I18n.grpMove", "I18n.grpHide"}));
}

TEST(LiveScreenRulesTest, ClickOpensTheFullWindowFromTheHighlightedRowOrInPreviewModeTwo) {
    for (const int mode : {0, 1, 2, 3}) {
        // The first argument marks the highlighted row: a click on it starts nothing and opens the
        // full window in each mode. For another row the click plays, and mode 2 alone opens the
        // window as well.
        EXPECT_EQ(rowClick(true, mode), (RowClick{.play = false, .fullscreen = true})) << mode;
        EXPECT_EQ(rowClick(false, mode), (RowClick{.play = true, .fullscreen = mode == 2})) << mode;
    }
}

TEST(LiveScreenRulesTest, MinutesLeftAreWholeAndNeverNegative) {
    // left is the time to the end in seconds. Division cuts off, so 119 gives 1 and 1820 gives 30;
    // once the end has passed the result stays at 0, where -60 would otherwise give -1.
    const int64_t end = 10'000;
    const std::pair<int64_t, int64_t> rows[] = {{119, 1}, {60, 1},  {59, 0},    {0, 0},    {-1, 0},
                                                {-59, 0}, {-60, 0}, {-3600, 0}, {1820, 30}};
    for (const auto& [left, minutes] : rows)
        EXPECT_EQ(minutesLeft(end, end - left), minutes) << left;
}

// The title is filled by default because a past entry without one does not count as catch-up.
EpgEvent event(int64_t start, int64_t end, std::string title = "Show") {
    EpgEvent e;
    e.epgChannelId = "ard.de";
    e.startSec = start;
    e.endSec = end;
    e.title = std::move(title);
    return e;
}

TEST(LiveScreenRulesTest, GuideRowsAreLiveOrCatchUpAtEachBoundary) {
    Channel channel;
    channel.archiveSid = "42";
    channel.archiveDays = 3;
    const int64_t now = 1'000'000;
    // A copy, so the later changes to channel do not reach it. That is why the last checks pass
    // channel itself.
    const std::optional<Channel> playing = channel;
    // The start belongs to the programme and the end does not: one that starts at now is live, one
    // that ends at now is already over.
    EXPECT_EQ(guideRow(event(now, now + 60), playing, now), GuideRow::live);
    EXPECT_EQ(guideRow(event(now - 60, now), playing, now), GuideRow::catchUp);
    EXPECT_EQ(guideRow(event(now + 1, now + 60), playing, now), GuideRow::other);
    EXPECT_EQ(guideRow(event(now - 60, now + 1), playing, now), GuideRow::live);
    // The archive reaches three days back, not a second more.
    EXPECT_EQ(guideRow(event(now - 3 * 86'400, now - 3 * 86'400 + 60), playing, now), GuideRow::catchUp);
    EXPECT_EQ(guideRow(event(now - 3 * 86'400 - 1, now - 3 * 86'400 + 60), playing, now), GuideRow::other);
    EXPECT_EQ(guideRow(event(now - 120, now - 60, ""), playing, now), GuideRow::other);
    EXPECT_EQ(guideRow(event(now - 120, now - 60), std::nullopt, now), GuideRow::other);
    // Zero or fewer days set no limit, so an entry 30 days old still counts as catch-up.
    for (const int64_t days : {0, -1}) {
        channel.archiveDays = days;
        EXPECT_EQ(guideRow(event(now - 30 * 86'400, now - 30 * 86'400 + 60), channel, now), GuideRow::catchUp)
            << days;
    }
    // Without an archiveSid there is no catch-up, even for a programme that ended a minute ago.
    channel.archiveSid.reset();
    EXPECT_EQ(guideRow(event(now - 120, now - 60), channel, now), GuideRow::other);
}

TEST(LiveScreenRulesTest, ScrollsToTheProgrammeBeforeTheRunningOne) {
    const int64_t now = 50'000;
    std::vector<EpgEvent> programs;
    for (int i = 0; i < 8; ++i)
        programs.push_back(event(now - 4000 + i * 1000, now - 3000 + i * 1000));
    // The 5th runs now: the 4th is at the top.
    EXPECT_EQ(scrollIndex(programs, now), 3u);
    // Here the first entry is running and has none before it, so the index stays at 0. In the next
    // check the second one runs, which gives 0 as well.
    EXPECT_EQ(scrollIndex(programs, now - 3500), 0u);
    EXPECT_EQ(scrollIndex(programs, now - 2500), 0u);
    // The last entry ends at now + 4000, so nothing is running and there is no place to scroll to.
    EXPECT_EQ(scrollIndex(programs, now + 100'000), std::nullopt);
    EXPECT_EQ(scrollIndex({}, now), std::nullopt);
}

// Sets ICU's default zone for a scope. adoptDefault takes ownership of the zone, so nothing is
// deleted here. The destructor sets the zone detected from the host, not the one that was the
// default before.
class DefaultZone {
public:
    explicit DefaultZone(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }
    ~DefaultZone() { icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone()); }
};

// Wraps the key in brackets, so a header looked up as a text can be told from a formatted date.
std::string text(std::string_view key) {
    return "<" + std::string(key) + ">";
}

TEST(LiveScreenRulesTest, DayHeadersNameTodayItsNeighboursAndOtherDaysInTheLanguage) {
    // Declared before zone, so Berlin is already the default when zone is built and stays so until
    // zone is gone.
    const DefaultZone berlin("Europe/Berlin");
    const EpgClock::Zone zone;
    // Saturday 2024-03-30 12:00 in Berlin (UTC+1); the clocks go forward in the night after.
    const int64_t now = 1'711'796'400;
    const int64_t h = 3600;
    const std::vector<EpgEvent> programs{
        event(now - 50 * h, now - 49 * h), // Thursday
        event(now - 24 * h, now - 23 * h), // Friday
        event(now - 2 * h, now - h),       // today
        event(now - h, now),               // today again: no header
        event(now + 12 * h, now + 13 * h), // Sunday 01:00, before the change
        event(now + 14 * h, now + 15 * h), // Sunday 04:00 summer time: same day
        event(now + 36 * h, now + 37 * h), // Monday
    };
    auto header = [&](size_t i, const std::string& lang = "de") {
        return dayHeader(programs, i, now, zone, lang, text);
    };
    // Two days back has no name of its own, so the date is written out in the language.
    EXPECT_EQ(header(0), "Do., 28. März");
    EXPECT_EQ(header(1), "<I18n.dayYesterday>");
    EXPECT_EQ(header(2), "<I18n.dayToday>");
    // The entry before it is on the same day, and a header stands above the first entry of a day.
    EXPECT_EQ(header(3), std::nullopt);
    EXPECT_EQ(header(4), "<I18n.dayTomorrow>");
    EXPECT_EQ(header(5), std::nullopt);
    EXPECT_EQ(header(6, "en"), "Mon, 01. Apr");
    // An index past the end gives no header and reads nothing.
    EXPECT_EQ(header(99), std::nullopt);
    // The first entry always gets one, even when it is today's only programme.
    const std::vector<EpgEvent> one{event(now, now + h)};
    EXPECT_EQ(dayHeader(one, 0, now, zone, "de", text), "<I18n.dayToday>");
}

TEST(LiveScreenRulesTest, ToggleToastsFollowTheResultAndAFailureSaysNothing) {
    EXPECT_EQ(toggleToast(CatalogStore::FavResult::added), "I18n.toastFavAdded");
    EXPECT_EQ(toggleToast(CatalogStore::FavResult::removed), "I18n.toastFavRemoved");
    EXPECT_EQ(toggleToast(CatalogStore::FavResult::refusedAdult), "I18n.toastFavAdultRefused");
    EXPECT_EQ(toggleToast(CatalogStore::FavResult::failed), std::nullopt);
}

} // namespace
} // namespace ondrel
