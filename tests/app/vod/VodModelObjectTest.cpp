/*
 * Drives VodModelObject over the fixture's model and checks what it offers to views: category
 * rows, the item list, selection, sort order, move mode and the country switch. Changes that
 * refill a list are followed by settle() before that list is read.
 */
#include "app/vod/VodModelObject.h"

#include "tests/core/model/vod/VodFixture.h"

#include <QCoreApplication>

namespace ondrel::test {
namespace {

class VodModelObjectTest : public VodFixture {
protected:
    // Finds the role number by searching roleNames() for its name. A name that is not there yields
    // 0, which is Qt::DisplayRole, so a misspelt role reads the wrong value instead of failing.
    QVariant role(QAbstractItemModel& list, int at, const char* name) {
        return list.data(list.index(at, 0), list.roleNames().key(name));
    }
};

TEST_F(VodModelObjectTest, TheListsFollowTheModelAndRowsAreReachedByTheirIds) {
    films({{"b", "Drama", "DE | Beta | 2019"}, {"a", "Action", "Alpha"}});
    VodModelObject face(model());
    int grids = 0;
    QObject::connect(&face, &VodModelObject::itemsChanged, [&] { ++grids; });
    face.reload(false);
    settle();
    // Two films in two groups give three rows: alle, then one for each group.
    ASSERT_EQ(face.rows()->count(), 3);
    EXPECT_EQ(role(*face.rows(), 0, "rowId").toString(), "alle");
    EXPECT_EQ(role(*face.rows(), 1, "kind").toString(), "group");
    EXPECT_EQ(role(*face.rows(), 1, "name").toString(), "Drama");
    EXPECT_EQ(face.catEntries()->count(), 3);
    EXPECT_EQ(face.selected(), "g:Drama");
    ASSERT_EQ(face.items()->count(), 1);
    // Only the leading country part goes: "DE | Beta | 2019" keeps its second separator and
    // becomes "Beta | 2019".
    EXPECT_EQ(role(*face.items(), 0, "title").toString(), "Beta | 2019");
    EXPECT_GE(grids, 1);

    face.select("alle");
    settle();
    EXPECT_EQ(face.items()->count(), 2);
    face.setSort("az");
    settle();
    EXPECT_EQ(face.sort(), "az");
    EXPECT_EQ(face.items()->get(0).value("itemId").toString().toStdString(), key("a"));
    // An unknown order is ignored and the last valid one stays.
    face.setSort("nonsense");
    EXPECT_EQ(face.sort(), "az");
    // Neighbours do not wrap: after the second of two items comes an empty result, and before it
    // comes the first.
    EXPECT_TRUE(face.neighbor(face.items()->get(1).value("itemId").toString(), 1).isEmpty());
    EXPECT_EQ(face.neighbor(face.items()->get(1).value("itemId").toString(), -1)
                  .value("itemId")
                  .toString()
                  .toStdString(),
              key("a"));

    face.startMove("g:Action");
    EXPECT_EQ(face.movingId(), "g:Action");
    face.setMovingId(QString());
    EXPECT_TRUE(face.movingId().isEmpty());
    face.select("unknown");
    EXPECT_EQ(face.selected(), "alle");
}

TEST_F(VodModelObjectTest, TheCountrySwitchIsStoredForThePlaylist) {
    VodModelObject face(model());
    face.setCountryOn(true);
    EXPECT_TRUE(face.countryOn());
    // Reads the stored preference itself, not the object's own answer.
    EXPECT_TRUE(GroupCountry::Prefs::enabled(playlist, prefs));
}

} // namespace
} // namespace ondrel::test
