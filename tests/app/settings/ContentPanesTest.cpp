/*
 * Checks the models behind the groups, channels and catalog pages, first on their own and then
 * drawn in a window for each language. The fixture publishes one in-memory content source through
 * SettingsEnv; the models read lists, hidden sets and preferences from it, and their actions come
 * back as lines in its call log. A test changes the source's fields directly and emits the
 * matching signal itself when a living model has to notice. The shared data holds two titles that
 * differ only in case, separator rows and a group with nothing but a separator.
 */
#include "FakeContent.h"
#include "PageWindow.h"
#include "app/settings/CatalogPaneModel.h"
#include "app/settings/ChannelsPaneModel.h"
#include "app/settings/GroupsPaneModel.h"
#include "app/settings/SettingsEnv.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/program/L10n.h"
#include "core/settings/ContentPages.h"
#include "core/settings/UpdateStrategy.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

QString t(const char* key) {
    return QString::fromStdString(L10n::t(key));
}

class ContentPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        offscreenApp();
        content.groupTitles = {"DE| Nachrichten", "de| nachrichten", "Sport", "Nur Trenner"};
        // The first group owns "a", "sep" and "d", so two rows remain once the separator is left
        // out. The last group owns a separator alone and must come out empty.
        content.channelRows = {
            FakeContent::channel("a", 1, "Tagesschau", "DE| Nachrichten"),
            FakeContent::channel("b", 2, "klein", "de| nachrichten"),
            FakeContent::channel("sep", 3, "----", "DE| Nachrichten", true),
            FakeContent::channel("c", 4, "Sky Sport", "Sport"),
            FakeContent::channel("d", 5, "Phoenix", "DE| Nachrichten"),
            FakeContent::channel("e", 6, "#####", "Nur Trenner", true),
        };
        // The catalog tests stamp their update under this same id, otherwise the page would go on
        // saying that nothing was loaded.
        content.active = 7;
        SettingsEnv::process().content = &content;
    }
    // The source is a member of the fixture and dies with it, so the process-wide pointer is
    // cleared before that.
    void TearDown() override { SettingsEnv::process().content = nullptr; }

    FakeContent content;
};

TEST_F(ContentPanesTest, GroupsAreListedInOrderCleanedAndSwitched) {
    // Hidden before the model is built, so the first read already has to report row 2 as not
    // shown.
    content.hiddenGroupTitles = {"Sport"};
    GroupsPaneModel groups;
    ASSERT_EQ(groups.count(), 4);
    // The name keeps the raw title, which is what the source is called with later; the label is
    // the cleaned form for display.
    EXPECT_EQ(groups.nameAt(0), "DE| Nachrichten");
    EXPECT_EQ(groups.data(groups.index(0), GroupsPaneModel::LabelRole).toString().toStdString(),
              ChannelNaming::clean("DE| Nachrichten"));
    EXPECT_TRUE(groups.data(groups.index(0), GroupsPaneModel::ShownRole).toBool());
    EXPECT_FALSE(groups.data(groups.index(2), GroupsPaneModel::ShownRole).toBool())
        << "a hidden group stays listed";

    // Row 0 goes from shown to hidden and row 2 the other way. Both must reach the source under
    // their raw titles, with one redraw for each switch.
    QSignalSpy redraws(&groups, &QAbstractItemModel::dataChanged);
    groups.setShown(0, false);
    groups.setShown(2, true);
    EXPECT_EQ(content.calls, (std::vector<std::string>{"hide group DE| Nachrichten", "show group Sport"}));
    EXPECT_EQ(redraws.count(), 2);
    EXPECT_FALSE(groups.data(groups.index(0), GroupsPaneModel::ShownRole).toBool());

    QSignalSpy resets(&groups, &QAbstractItemModel::modelReset);
    // Replacing the field tells nobody, so the signal is emitted by hand. The model must answer
    // with a full reset, since the rows themselves have changed.
    content.groupTitles = {"Neu"};
    emit content.groupsChanged();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(groups.count(), 1);
}

TEST_F(ContentPanesTest, ChannelsOfTheChosenGroupExactlyWithoutSeparators) {
    // Hiding a group and hiding a channel are separate: the hidden group still lists its channels,
    // and "a" in it still counts as shown.
    content.hiddenGroupTitles = {"DE| Nachrichten"};
    content.hiddenChannelIds = {"d"};
    ChannelsPaneModel channels;
    EXPECT_EQ(channels.count(), 0) << "no group chosen yet";
    // Until the page appears no group is chosen and the list is empty; appearing picks the first
    // title.
    channels.appear();
    EXPECT_EQ(channels.grp(), "DE| Nachrichten") << "the first group on appearance";
    ASSERT_EQ(channels.count(), 2) << "a hidden group's channels are still listed";
    EXPECT_EQ(channels.data(channels.index(0), ChannelsPaneModel::ChannelIdRole), "a");
    // The label is the channel's number, two spaces and the name from the source. The "~" is added
    // by the fake's chName, which proves that the raw name is not used.
    EXPECT_EQ(channels.data(channels.index(0), ChannelsPaneModel::LabelRole), "1  ~Tagesschau");
    EXPECT_EQ(channels.data(channels.index(1), ChannelsPaneModel::LabelRole), "5  ~Phoenix");
    EXPECT_TRUE(channels.data(channels.index(0), ChannelsPaneModel::ShownRole).toBool());
    EXPECT_FALSE(channels.data(channels.index(1), ChannelsPaneModel::ShownRole).toBool());

    // Row 1 is "d", the fifth channel of the source, because the separator between has no row. The
    // call must carry the id of the filtered row.
    channels.setShown(1, true);
    channels.setShown(0, false);
    EXPECT_EQ(content.calls, (std::vector<std::string>{"show channel d", "hide channel a"}));

    channels.setGrp("de| nachrichten");
    ASSERT_EQ(channels.count(), 1) << "a group differing in case is not merged";
    EXPECT_EQ(channels.data(channels.index(0), ChannelsPaneModel::ChannelIdRole), "b");
    // The group exists but holds a separator alone, so choosing it gives no rows.
    channels.setGrp("Nur Trenner");
    EXPECT_EQ(channels.count(), 0);

    // A chosen group is kept when the page appears.
    channels.appear();
    EXPECT_EQ(channels.grp(), "Nur Trenner");
}

TEST_F(ContentPanesTest, WithoutAPlaylistEverythingIsEmptyAndTheRefreshOnlyAsks) {
    // Emptied before the models are built, so they start without groups, channels or an active
    // list and no signal is needed.
    content.groupTitles.clear();
    content.channelRows.clear();
    content.active.reset();
    GroupsPaneModel groups;
    ChannelsPaneModel channels;
    channels.appear();
    CatalogPaneModel catalog;
    EXPECT_EQ(groups.count(), 0);
    EXPECT_EQ(channels.grp(), "");
    EXPECT_EQ(channels.count(), 0);
    EXPECT_EQ(catalog.stampText(), t("I18n.nochNie"));
    // With no active list there is nothing to activate, so the log lacks "activate forced"; the
    // panel and the guide are still asked.
    catalog.refresh();
    EXPECT_EQ(content.calls, (std::vector<std::string>{"check panel", "guide forced"}));
}

TEST_F(ContentPanesTest, TheCatalogPageStampBusyAndStrategy) {
    CatalogPaneModel catalog;
    EXPECT_EQ(catalog.stampText(), t("I18n.nochNie")) << "never loaded";
    // The same model is asked again with no content signal in between, so the new stamp has to
    // show on the next read.
    UpdateStrategy::stamp(7, content.preferences, 1'741'205'220'000);
    EXPECT_EQ(catalog.stampText().toStdString(), ContentPages::stamp(1'741'205'220'000));
    EXPECT_FALSE(catalog.busy());
    EXPECT_EQ(catalog.buttonLabel(), t("I18n.neuJetzt"));

    QSignalSpy changes(&catalog, &CatalogPaneModel::changed);
    // The busy text alone drives three answers: the busy flag, the text shown and the button's
    // label.
    content.busyText = "Kanäle werden geladen";
    emit content.catalogChanged();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(catalog.busy());
    EXPECT_EQ(catalog.busyText(), "Kanäle werden geladen");
    EXPECT_EQ(catalog.buttonLabel(), t("I18n.neuWird"));

    // Collects the raw values of all marked rows, so the comparisons also fail if two strategies
    // were marked at once or none.
    const auto selected = [&] {
        QStringList raws;
        for (const QVariant& row : catalog.strategies())
            if (row.toMap()["selected"].toBool()) raws << row.toMap()["raw"].toString();
        return raws;
    };
    QStringList order;
    for (const QVariant& row : catalog.strategies())
        order << row.toMap()["raw"].toString();
    EXPECT_EQ(order, (QStringList{"3h", "6h", "12h", "24h", "start", "manual"}));
    // No strategy has been stored yet, so this is the default.
    EXPECT_EQ(selected(), QStringList{"6h"});
    catalog.choose("manual");
    EXPECT_EQ(content.preferences.text(UpdateStrategy::kKey), "manual");
    EXPECT_EQ(selected(), QStringList{"manual"});
    // One change came from the catalog signal and one from the choice.
    EXPECT_EQ(changes.count(), 2);
    // A value outside the offered list must not be stored; the earlier choice stays.
    catalog.choose("7h");
    EXPECT_EQ(content.preferences.text(UpdateStrategy::kKey), "manual");

    catalog.refresh();
    // With an active list the forced activation comes first. The busy text is still set here and
    // does not hold the refresh back.
    EXPECT_EQ(content.calls, (std::vector<std::string>{"activate forced", "check panel", "guide forced"}));
}

// Reuses the fixture's content and adds the language as the parameter.
class ContentPanesWindowTest : public ContentPanesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ContentPanesWindowTest, EachPageFitsTheSmallestWindow) {
    const std::string lang = GetParam();
    // Pictures are kept for one left-to-right and one right-to-left language.
    const bool pictures = lang == "de" || lang == "ar";
    content.hiddenGroupTitles = {"Sport"};
    content.hiddenChannelIds = {"d"};
    UpdateStrategy::stamp(7, content.preferences, 1'741'205'220'000);
    {
        // Each page gets its own block, so its window is gone before the next one is built. The
        // content lives on, and what one page changed is seen by the next.
        PageWindow window(lang, "GroupsPane { objectName: \"page\"; width: parent.width; height: 220 }");
        QQuickItem* page = window.item("page");
        ASSERT_TRUE(page);
        window.expectFits(*page);
        ASSERT_TRUE(window.item("group_2"));
        EXPECT_FALSE(window.item("group_2")->property("checked").toBool());
        // A real click at the middle of the row, so the row must also lie where the mouse can
        // reach it.
        QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                          SceneWindow::sceneRect(*window.item("group_0")).center().toPoint());
        EXPECT_EQ(content.calls.back(), "hide group DE| Nachrichten");
        if (pictures) window.save("groups-page-" + lang);
    }
    {
        PageWindow window(lang, "ChannelsPane { objectName: \"page\"; width: parent.width; height: 260 }");
        QQuickItem* page = window.item("page");
        ASSERT_TRUE(page);
        window.expectFits(*page);
        // The click above has hidden the first group, yet it is still the chosen one here, and its
        // second row is the hidden channel "d".
        ASSERT_TRUE(window.item("channel_1"));
        EXPECT_FALSE(window.item("channel_1")->property("checked").toBool());
        EXPECT_EQ(window.item("groupChooser")->property("currentIndex").toInt(), 0);
        EXPECT_LE(window.item("groupChooser")->width(), 320);
        if (pictures) window.save("channels-page-" + lang);
    }
    {
        PageWindow window(lang, "CatalogPane { objectName: \"page\"; width: parent.width }");
        QQuickItem* page = window.item("page");
        ASSERT_TRUE(page);
        window.expectFits(*page);
        EXPECT_EQ(window.item("catalogStamp")->property("text").toString().toStdString(),
                  ContentPages::stamp(1'741'205'220'000));
        if (pictures) window.save("catalog-page-" + lang);
        content.busyText = L10n::t("I18n.catalogLoading");
        // The page is already open, so it needs the signal to see the busy text. The texts are
        // then measured again, because the busy state shows other ones.
        emit content.catalogChanged();
        EXPECT_FALSE(window.item("catalogRefresh")->isEnabled());
        EXPECT_TRUE(window.item("catalogBusy")->isVisible());
        window.expectFits(*page);
        if (pictures) window.save("catalog-page-busy-" + lang);
    }
}

// The language code becomes the end of the test's name; GoogleTest takes only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(AllLanguages, ContentPanesWindowTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
