/*
 * Drives the category column of VodModel through moving and hiding and checks the rows, the toasts
 * and what the preferences hold. A move takes two calls: startMove picks a row, and the next
 * select is then the drop target instead of a selection. Order and hidden categories are stored
 * under keys the model names, so a second model can confirm them.
 */
#include "core/prefs/TextArray.h"
#include "tests/core/model/vod/VodFixture.h"

namespace ondrel::test {
namespace {

class VodArrangeTest : public VodFixture {
protected:
    // Stores four films, each in a category of its own, so the column starts as A, B, C, D.
    std::shared_ptr<VodModel> abcd() {
        films({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}});
        auto vm = model();
        vm->reload(false);
        return vm;
    }
    // The select is the drop here, because startMove has put the model into move mode.
    void move(VodModel& vm, const std::string& from, const std::string& to) {
        vm.startMove(*row(vm, from));
        vm.select(*row(vm, to));
    }
    // Keeps the categories alone, as the rows also hold fixed ones such as "alle".
    static std::vector<std::string> groups(const VodModel& vm) {
        std::vector<std::string> out;
        for (const VodRow& r : vm.rows())
            if (r.kind == VodRow::Kind::group) out.push_back(r.name);
        return out;
    }
};

// D onto B goes up and lands before it: A, D, B, C. A onto C goes down and lands after it: B, C,
// A, D.
TEST_F(VodArrangeTest, MovesOfTheTableLandAfterADownwardTargetAndBeforeAnUpwardOne) {
    struct Case {
        std::string from, to;
        std::vector<std::string> column;
    };
    for (const Case& c :
         std::vector<Case>{{"g:D", "g:B", {"A", "D", "B", "C"}}, {"g:A", "g:C", {"B", "C", "A", "D"}}}) {
        // Clears the order stored by the previous case, so each move starts from A, B, C, D.
        prefs.removeAll();
        // The films are stored once, by the first case; later cases just make another model over
        // them.
        auto vm = models.empty() ? abcd() : model();
        vm->reload(false);
        move(*vm, c.from, c.to);
        EXPECT_EQ(groups(*vm), c.column) << c.from << " onto " << c.to;
        EXPECT_FALSE(vm->movingId());
        EXPECT_EQ(vm->toast(), "I18n.toastMoved");
        // A new model reads the stored order.
        auto fresh = model();
        fresh->reload(false);
        EXPECT_EQ(groups(*fresh), c.column);
    }
}

TEST_F(VodArrangeTest, ATapInMoveModeNeverSelectsAndADropOnItselfStoresNothing) {
    auto vm = abcd();
    vm->select(*row(*vm, "g:C"));
    vm->startMove(*row(*vm, "g:B"));
    EXPECT_EQ(vm->movingId(), "g:B");
    EXPECT_EQ(vm->toast(), "I18n.grpMoveHintTouch");
    // Dropping B on itself ends move mode with the usual toast, yet the selection stays on C and
    // no order is written.
    vm->select(*row(*vm, "g:B"));
    EXPECT_EQ(vm->selected(), "g:C");
    EXPECT_FALSE(vm->movingId());
    EXPECT_EQ(vm->toast(), "I18n.toastMoved");
    EXPECT_FALSE(prefs.contains(vm->orderKey()));
}

TEST_F(VodArrangeTest, ADropOnAFixedRowEndsMoveModeQuietly) {
    auto vm = abcd();
    vm->startMove(*row(*vm, "g:B"));
    // Lets the hint toast of startMove run out, so a toast found after the drop could come from
    // the drop alone.
    timers.advance(std::chrono::milliseconds(5000));
    vm->select(*row(*vm, "alle"));
    EXPECT_FALSE(vm->movingId());
    EXPECT_FALSE(vm->toast());
    EXPECT_FALSE(prefs.contains(vm->orderKey()));
    // A fixed row moved onto a category changes nothing either.
    vm->startMove(*row(*vm, "alle"));
    timers.advance(std::chrono::milliseconds(5000));
    vm->select(*row(*vm, "g:C"));
    EXPECT_FALSE(prefs.contains(vm->orderKey()));
    EXPECT_FALSE(vm->toast());
}

TEST_F(VodArrangeTest, AHiddenCategoryKeepsItsSlotThroughLaterMoves) {
    auto vm = abcd();
    move(*vm, "g:D", "g:A"); // D, A, B, C
    vm->hide(*row(*vm, "g:A"));
    EXPECT_EQ(groups(*vm), (std::vector<std::string>{"D", "B", "C"}));
    EXPECT_EQ(vm->toast(), "I18n.toastGrpHidden");
    // The full order is D, A, B, C with A hidden in the second slot. The visible D, B, C become C,
    // D, B around it, which stores C, A, D, B.
    move(*vm, "g:C", "g:D"); // C, D, B with A in its slot
    EXPECT_EQ(groups(*vm), (std::vector<std::string>{"C", "D", "B"}));
    const auto saved = textArray(prefs, vm->orderKey());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (std::vector<std::string>{"C", "A", "D", "B"}));
}

TEST_F(VodArrangeTest, HidingTheSelectedCategoryFallsBackToTheLastOrTheFirstCategory) {
    auto vm = abcd();
    vm->select(*row(*vm, "g:B"));
    vm->select(*row(*vm, "g:C"));
    vm->hide(*row(*vm, "g:C"));
    // The stored last category is C itself, now without a row.
    EXPECT_EQ(vm->selected(), "g:A");
    vm->select(*row(*vm, "g:D"));
    vm->select(*row(*vm, "g:B")); // last: B
    // D is not the selected category at this point, so hiding it leaves the selection on B.
    vm->hide(*row(*vm, "g:D"));
    EXPECT_EQ(vm->selected(), "g:B");
    // C and D are both stored as hidden, so the second hide adds to the list instead of replacing
    // it.
    EXPECT_EQ(textArray(prefs, vm->hiddenKey())->size(), 2u);
}

// Neither a stored entry nor a toast may appear, since hiding applies to categories.
TEST_F(VodArrangeTest, HidingAFixedRowDoesNothing) {
    auto vm = abcd();
    vm->hide(*row(*vm, "alle"));
    EXPECT_FALSE(prefs.contains(vm->hiddenKey()));
    EXPECT_FALSE(vm->toast());
}

TEST_F(VodArrangeTest, LeavingMoveModeShowsTheCancelToast) {
    auto vm = abcd();
    vm->startMove(*row(*vm, "g:B"));
    // Unlike a drop on a fixed row, which ends quietly, an explicit cancel replaces the hint with
    // a toast of its own.
    vm->cancelMove();
    EXPECT_FALSE(vm->movingId());
    EXPECT_EQ(vm->toast(), "I18n.toastMoveCancelled");
}

} // namespace
} // namespace ondrel::test
