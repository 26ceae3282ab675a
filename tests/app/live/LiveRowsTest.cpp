/*
 * Checks the list models that feed channel and group rows to a view. A test changes a source held
 * in local variables, calls refresh(), and then looks at the signals the model sent and at what
 * data() answers. The models read their source through callbacks, and optional counters tell them
 * when it has changed: one generation for the list itself, and for channels another for the inputs
 * behind it. Nothing reaches the rows before refresh(), so each change to a source has to be
 * followed by one.
 */
#include "app/live/LiveRows.h"

#include "core/lists/order/FavKey.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

Channel ch(const std::string& id) {
    return Channel{.id = id, .name = "Name " + id};
}

class LiveRowsTest : public ::testing::Test {
protected:
    // The channels the rows point at, and the list the source answers.
    void show(std::vector<Channel> channels) {
        // The assignment frees the list shown before, so channel pointers the rows took from it no
        // longer point at anything.
        storage = std::make_unique<std::vector<Channel>>(std::move(channels));
        pointers.clear();
        for (const Channel& c : *storage)
            pointers.push_back(&c);
        // Moving the generation on is the only sign the rows get that their pointers belong to an
        // earlier list.
        ++generation;
    }

    std::unique_ptr<std::vector<Channel>> storage;
    std::vector<const Channel*> pointers;
    uint64_t generation = 0;
    int reads = 0;
    // Declared last because its callbacks read the members above: they are built before it and
    // destroyed after it. The callbacks give the source, a row's title and the generation.
    ChannelRows rows{[this]() -> const std::vector<const Channel*>& {
                         ++reads;
                         return pointers;
                     },
                     [](const Channel& c) { return "T " + c.name; }, [this] { return generation; }};
};

TEST_F(LiveRowsTest, TellsTheViewWhichRowsCameAndWentNeverAReset) {
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

    show({ch("a"), ch("b"), ch("c")});
    rows.refresh();
    ASSERT_EQ(inserted.count(), 1);
    // The signal carries parent, first and last, so arguments 1 and 2 are the row range with both
    // ends included: 0 to 2 for three rows.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);

    show({ch("a"), ch("c")});
    rows.refresh();
    ASSERT_EQ(removed.count(), 1);
    // Only b went, so the range is row 1 alone; a and c are not reported.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);

    // x stands where c stood and the number of rows is the same, so this is told as one changed
    // row. The sum of 3 below is one insertion, one removal and this change.
    show({ch("a"), ch("x")});
    rows.refresh();
    EXPECT_EQ(changed.count(), 1);

    // The same rows again: nothing is told.
    rows.refresh();
    EXPECT_EQ(inserted.count() + removed.count() + changed.count(), 3);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(1), ChannelRows::TitleRole).toString(), QStringLiteral("T Name x"));
    EXPECT_EQ(rows.data(rows.index(1), ChannelRows::IdRole).toString(), QStringLiteral("x"));
}

TEST_F(LiveRowsTest, ReadsTheSourceOnlyWhenRefreshed) {
    show({ch("a")});
    rows.refresh();
    // The count is noted after the refresh, so the check covers just the reads that data() might
    // cause.
    const int after = reads;
    for (int i = 0; i < 10; ++i)
        (void)rows.data(rows.index(0), ChannelRows::TitleRole);
    EXPECT_EQ(reads, after);
}

TEST_F(LiveRowsTest, RowsOfAReplacedListReadAsEmptyUntilTheRefresh) {
    show({ch("a")});
    rows.refresh();
    show({ch("a")}); // the same row in a new list: the old one is gone
    // The row still stems from the freed list. Since the generation has moved on, data() answers
    // with an invalid QVariant and does not follow the old pointer.
    EXPECT_FALSE(rows.data(rows.index(0), ChannelRows::IdRole).isValid());
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    rows.refresh();
    // The new row equals the old one, so the view is told nothing, yet the row must now point into
    // the new list for the id to be readable again.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rows.data(rows.index(0), ChannelRows::IdRole).toString(), QStringLiteral("a"));
}

// Another group opened: every shown row goes and the new ones come, and each reads its own
// channel; a list with no rows left only tells the rows that went.
TEST_F(LiveRowsTest, AWhollyNewListTellsAllRowsWentAndTheNewOnesCame) {
    show({ch("a"), ch("b"), ch("c")});
    rows.refresh();
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy counted(&rows, &LiveRowsBase::countChanged);

    show({ch("x"), ch("y")});
    rows.refresh();
    ASSERT_EQ(removed.count(), 1);
    // No row is shared between the lists, so the removal is one range, 0 to 2, and the insertion
    // one range, 0 to 1.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 2);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(1), ChannelRows::IdRole).toString(), QStringLiteral("y"));
    EXPECT_EQ(rows.data(rows.index(0), ChannelRows::TitleRole).toString(), QStringLiteral("T Name x"));
    // The step from 3 rows to 2 is told once, not once for the removal and again for the
    // insertion.
    EXPECT_EQ(counted.count(), 1);

    show({});
    rows.refresh();
    // The spies count on from the refresh before: this is the second removal, and the insertion is
    // still the earlier one.
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(rows.rowCount(), 0);
}

// With a generation, the group rows are read again only once it moved on.
TEST(GroupRowsTest, AnUnchangedGenerationReadsNothing) {
    std::vector<LiveRules::GroupRow> source{{"News", std::nullopt}};
    uint64_t generation = 1;
    // Counts the label callback's calls, which shows whether a refresh went through the rows.
    int labels = 0;
    GroupRows rows([&]() -> const std::vector<LiveRules::GroupRow>& { return source; },
                   [&](const LiveRules::GroupRow& r) {
                       ++labels;
                       return r.id;
                   },
                   [&] { return generation; });
    rows.refresh();
    EXPECT_EQ(labels, 1);
    // Sport is added without moving the generation, so the next refresh leaves the source unread
    // and the model stays at one row. After the increment the same refresh call finds both.
    source.push_back({"Sport", std::nullopt});
    rows.refresh();
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(rows.rowCount(), 1);
    ++generation;
    rows.refresh();
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(1), GroupRows::KeyRole).toString(), QStringLiteral("Sport"));
}

// The all-channels rows are taken back after a group was shown, as long as no input changed;
// once one did, they are read again from the channels.
TEST(ChannelRowsShelfTest, RowsShownBeforeComeBackUntilAnInputChanged) {
    std::vector<Channel> storage{ch("a"), ch("b"), ch("c"), ch("d")};
    std::vector<const Channel*> all;
    for (const Channel& c : storage)
        all.push_back(&c);
    std::vector<const Channel*> shown = all;
    uint64_t inputs = 1;
    // The generation stays at 0 throughout. The last callback is the inputs counter, which decides
    // whether rows shown earlier may be taken back or must be built again.
    ChannelRows rows([&]() -> const std::vector<const Channel*>& { return shown; },
                     [](const Channel& c) { return c.name; }, [] { return uint64_t{0}; },
                     [&] { return inputs; });
    rows.refresh();
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

    shown = {&storage[2]};
    rows.refresh();
    shown = all;
    rows.refresh();
    ASSERT_EQ(rows.rowCount(), 4);
    // c was on show in between and stays, so the return brings two ranges: a and b before it, d
    // after it.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(rows.data(rows.index(3), ChannelRows::IdRole).toString(), QStringLiteral("d"));
    // Rows taken back must still point at the very channels in storage, not just carry equal ids.
    EXPECT_EQ(rows.rows()[1].channel, &storage[1]);

    // A new list in the same place: its rows are its own.
    shown = {&storage[2]};
    rows.refresh();
    // Without the new inputs count the rows kept from before would come back with the old num.
    storage[0].num = 70;
    ++inputs;
    shown = all;
    rows.refresh();
    EXPECT_EQ(rows.rows()[0].num, 70);
    rows.refresh();
    // a was inserted anew with its 70, not changed in place, and a further refresh with the same
    // inputs finds no difference.
    EXPECT_EQ(changed.count(), 0);
}

TEST(GroupRowsTest, ARenamedRowIsAChangedRow) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the f and
    // a of fav would be read as part of it.
    std::vector<LiveRules::GroupRow> source{{"\x01"
                                             "fav:1",
                                             std::nullopt},
                                            {"News", std::nullopt}};
    std::string label = "Favoriten";
    // No generation is given here, so each refresh reads the source and the labels again. The ids
    // stay the same; the label alone makes row 0 a changed row.
    GroupRows rows([&]() -> const std::vector<LiveRules::GroupRow>& { return source; },
                   [&](const LiveRules::GroupRow& r) { return r.id == "News" ? r.id : label; });
    rows.refresh();
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    label = "Abends";
    rows.refresh();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows.data(rows.index(0), GroupRows::LabelRole).toString(), QStringLiteral("Abends"));
    EXPECT_TRUE(rows.data(rows.index(0), GroupRows::FavRole).toBool());
}

// A playlist group titled like favourites list 7, beside list 7: the column's rows as the live
// rules make them. The group's row is no favourites row, and the key the view hands back
// opens the group's own channels.
TEST(GroupRowsTest, AGroupTitledLikeAFavouritesListIsAGroupRow) {
    const std::string title = "\x01"
                              "fav:7";
    const std::vector<Channel> channels{{.id = "g1", .grp = title}, {.id = "n1", .grp = "News"}};
    const std::vector<std::string> groups{title, "News"};
    const std::set<std::string> none;
    const std::vector<FavList> lists{{.id = 7, .playlistId = 1, .name = "Abends"}};
    // List 7 holds the News channel n1 while the group of the same title holds g1, so the ids
    // returned below show which of the two was opened.
    const std::map<int64_t, std::vector<Channel>> favChannels{{7, {channels[1]}}};
    const GroupCountry::Index countries;
    // The inputs hold pointers to the locals above, which therefore have to live as long as in is
    // used.
    LiveRules::Inputs in{.channels = &channels,
                         .groups = &groups,
                         .hiddenGroups = &none,
                         .hiddenChannels = &none,
                         .favLists = &lists,
                         .favChannels = &favChannels,
                         .countryIndex = &countries,
                         .adultGrp = [](const std::optional<std::string>&) { return false; }};
    LiveRules::AdultMemo memo;
    const std::vector<LiveRules::GroupRow> shown = LiveRules::shownGroups(in, memo);
    GroupRows rows([&]() -> const std::vector<LiveRules::GroupRow>& { return shown; },
                   [](const LiveRules::GroupRow& r) { return r.id; });
    rows.refresh();
    // The rows are list 7, the group titled like it, and News.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_TRUE(rows.data(rows.index(0), GroupRows::FavRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(1), GroupRows::FavRole).toBool());

    const auto opened = [&](int row) {
        // The key goes from the model back into the rules as the view would hand it over. It stays
        // in in.group after the call.
        in.group = rows.data(rows.index(row), GroupRows::KeyRole).toString().toStdString();
        std::vector<std::string> ids;
        for (const Channel* c : LiveRules::visible(in, memo))
            ids.push_back(c->id);
        return ids;
    };
    EXPECT_EQ(opened(0), (std::vector<std::string>{"n1"}));
    EXPECT_EQ(opened(1), (std::vector<std::string>{"g1"}));
    // Reads the key left by opened(1), so that call has to be the last one before it. The row's
    // key leads back to the group's plain title.
    EXPECT_EQ(FavKey::groupTitle(*in.group), title);
}

} // namespace
} // namespace ondrel
