/*
 * Exercises the store that remembers a fit mode for each pair of content key and bar type. Every
 * choice updates an entry and, where bars are present, a vote; enough votes for one mode become
 * the learned default for keys without an entry of their own. After a change the whole store is
 * written as text through the persist callback, and a new store can be built from that text. The
 * tests compare the text literally, so line order and separators matter.
 */
#include "core/engine/FitModeStore.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// A store whose persisted texts are kept, as its owner would keep them.
struct Saved {
    std::vector<std::string> texts;
    // The callback holds a pointer to this object, so a Saved must outlive its store and must not
    // be moved. The tests declare it before the store for that reason.
    FitModeStore::Persist persist() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

// The prefixes keep live, film and series keys apart, and an empty name still leaves the final
// colon in place.
TEST(FitModeStoreTest, KeyBuilders) {
    EXPECT_EQ(FitModeStore::liveKey(7, "News"), "l:7:News");
    EXPECT_EQ(FitModeStore::liveKey(-3, ""), "l:-3:");
    EXPECT_EQ(FitModeStore::filmKey("123"), "f:123");
    EXPECT_EQ(FitModeStore::seriesKey("9"), "s:9");
}

TEST(FitModeStoreTest, ChoiceIsStoredAndPersisted) {
    Saved saved;
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, saved.persist());
    store.choose(FitModeStore::liveKey(7, "News"), BarType::letterbox, 1);
    EXPECT_EQ(store.modeFor("l:7:News", BarType::letterbox), 1);
    // Bar types are kept separate: a letterbox choice says nothing about the same channel with
    // pillarbox.
    EXPECT_EQ(store.modeFor("l:7:News", BarType::pillarbox), std::nullopt);
    ASSERT_EQ(saved.texts.size(), 1u);
    // One choice produces two lines. The entry line has the mode before the key and joins key and
    // bar type with "|"; the vote line puts the bar type first. Entries come before votes.
    EXPECT_EQ(saved.texts.back(), "e\t1\tl:7:News|LETTERBOX\nv\tLETTERBOX\t1\tl:7:News\n");
}

TEST(FitModeStoreTest, AbsentKeyChangesAndAnswersNothing) {
    Saved saved;
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, saved.persist());
    store.choose(std::nullopt, BarType::letterbox, 2);
    EXPECT_TRUE(saved.texts.empty());
    EXPECT_EQ(store.modeFor(std::nullopt, BarType::letterbox), std::nullopt);
}

TEST(FitModeStoreTest, LearnedDefaultFollowsTheVotes) {
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, nullptr);
    // One vote is not enough for a default; the second voter for the same mode creates it.
    store.choose("a", BarType::letterbox, 1);
    EXPECT_EQ(store.learnedDefault(BarType::letterbox), std::nullopt);
    store.choose("b", BarType::letterbox, 1);
    EXPECT_EQ(store.learnedDefault(BarType::letterbox), 1);
    EXPECT_EQ(store.modeFor("other", BarType::letterbox), 1);
    // Without bars there is no learned default, so an unknown key gets no answer.
    EXPECT_EQ(store.modeFor("other", BarType::none), std::nullopt);
    EXPECT_EQ(store.learnedDefault(BarType::pillarbox), std::nullopt);

    // One fill vote does not outweigh zoom; the second empties the zoom list.
    store.choose("c", BarType::letterbox, 2);
    EXPECT_EQ(store.learnedDefault(BarType::letterbox), 1);
    store.choose("d", BarType::letterbox, 2);
    EXPECT_EQ(store.learnedDefault(BarType::letterbox), 2);
    EXPECT_EQ(store.modeFor("other", BarType::letterbox), 2);
}

TEST(FitModeStoreTest, PlainFitOverridesTheDefaultOnlyWithBars) {
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, nullptr);
    store.choose("a", BarType::letterbox, 1);
    store.choose("b", BarType::letterbox, 1);
    // Fit is stored here as a real choice, because otherwise the learned zoom would apply to "c"
    // again.
    store.choose("c", BarType::letterbox, 0);
    EXPECT_EQ(store.modeFor("c", BarType::letterbox), 0);
    // Without bars there is no default to override, so choosing fit leaves no answer instead of a
    // stored 0.
    store.choose("c", BarType::none, 0);
    EXPECT_EQ(store.modeFor("c", BarType::none), std::nullopt);
    store.choose("c", BarType::none, 2);
    EXPECT_EQ(store.modeFor("c", BarType::none), 2);
}

TEST(FitModeStoreTest, ChangingAChoiceMovesItsVote) {
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, nullptr);
    store.choose("a", BarType::pillarbox, 1);
    store.choose("b", BarType::pillarbox, 1);
    // Switching to fit withdraws the zoom vote of "a" and casts no new one. Only "b" remains,
    // which is below the two votes needed.
    store.choose("a", BarType::pillarbox, 0);
    EXPECT_EQ(store.learnedDefault(BarType::pillarbox), std::nullopt);
    store.choose("a", BarType::pillarbox, 7); // limited to fill
    EXPECT_EQ(store.modeFor("a", BarType::pillarbox), 2);
}

TEST(FitModeStoreTest, VoteListKeepsTheNewestTwenty) {
    Saved saved;
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, saved.persist());
    for (int i = 0; i < 25; ++i)
        store.choose("k" + std::to_string(i), BarType::letterbox, 1);
    const std::string& text = saved.texts.back();
    // The line feed right after the key makes this match vote lines only, since an entry line
    // continues with "|LETTERBOX". Of the votes k0 to k24, the newest twenty are k5 to k24.
    EXPECT_EQ(text.find("\tk4\n"), std::string::npos);
    EXPECT_NE(text.find("v\tLETTERBOX\t1\tk5\n"), std::string::npos);
    EXPECT_NE(text.find("v\tLETTERBOX\t1\tk24\n"), std::string::npos);
}

TEST(FitModeStoreTest, CapDropsTheOldestAndRechoosingMovesToTheEnd) {
    FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, nullptr);
    for (int i = 0; i < 500; ++i)
        store.choose("k" + std::to_string(i), BarType::none, 1);
    // Choosing k0 again moves it behind k499, which makes k1 the oldest entry. Adding k500 then
    // exceeds the cap of 500 and drops k1, not k0.
    store.choose("k0", BarType::none, 2);
    store.choose("k500", BarType::none, 1);
    EXPECT_EQ(store.size(), 500u);
    EXPECT_EQ(store.modeFor("k0", BarType::none), 2);
    EXPECT_EQ(store.modeFor("k1", BarType::none), std::nullopt);
    EXPECT_EQ(store.modeFor("k500", BarType::none), 1);
}

TEST(FitModeStoreTest, ReadingSkipsUnreadableLines) {
    // Carriage return, line feed and the pair of both each end a line. Mode 3, a vote for mode 0,
    // an unknown bar type and lines with too few fields are skipped. "+2" is read as 2, and
    // further tabs belong to the key and become spaces, as in "c part".
    const std::string text = "e\t1\ta|LETTERBOX\r\n"
                             "e\t3\tb|LETTERBOX\n"
                             "e\t+2\tc\tpart|NONE\r"
                             "v\tLETTERBOX\t0\tx\n"
                             "v\tBOXED\t1\tx\n"
                             "v\tPILLARBOX\t2\tp\n"
                             "v\tPILLARBOX\t2\tq\tr\n"
                             "v\tPILLARBOX\t2\tp\n"
                             "junk\n"
                             "e\t1\n"
                             "\n";
    Saved saved;
    FitModeStore store(FitModeStore::DEFAULT_CAP, text, saved.persist());
    // Reading alone must not write anything back, even when lines were skipped.
    EXPECT_TRUE(saved.texts.empty());
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.modeFor("a", BarType::letterbox), 1);
    EXPECT_EQ(store.modeFor("b", BarType::letterbox), std::nullopt);
    EXPECT_EQ(store.modeFor("c part", BarType::none), 2);
    EXPECT_EQ(store.learnedDefault(BarType::letterbox), std::nullopt);
    // The repeated vote of "p" counts once, so the two voters are "p" and "q r", just enough for a
    // default.
    EXPECT_EQ(store.learnedDefault(BarType::pillarbox), 2);

    store.choose("z", BarType::none, 1);
    // The next choice writes the cleaned state, so skipped lines disappear for good. "z" adds an
    // entry but no vote because its bar type is NONE.
    EXPECT_EQ(saved.texts.back(), "e\t1\ta|LETTERBOX\ne\t2\tc part|NONE\ne\t1\tz|NONE\n"
                                  "v\tPILLARBOX\t2\tp\nv\tPILLARBOX\t2\tq r\n");
}

TEST(FitModeStoreTest, LaterEntryLineWinsAndReadingTrimsToTheCap) {
    // The second line for "a" replaces its mode and also moves it to the end, leaving the order b,
    // c, a. With a cap of 2, "b" is dropped; had "a" kept its first place, it would have been lost
    // instead.
    FitModeStore store(2, std::string("e\t1\ta|NONE\ne\t2\tb|NONE\ne\t1\tc|NONE\ne\t2\ta|NONE\n"), nullptr);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.modeFor("b", BarType::none), std::nullopt);
    EXPECT_EQ(store.modeFor("a", BarType::none), 2);
}

// Keys with a tab, line feed or carriage return would split a stored line: entry keys and
// votes both carry a space in their place, and the text reads back the same.
TEST(FitModeStoreTest, LineBreakingKeysAreCleanedInEntriesAndVotes) {
    const std::string keys[] = {"l:1:a\tb", "l:2:a\nb", "l:3:a\rb"};
    for (const std::string& key : keys) {
        Saved saved;
        FitModeStore store(FitModeStore::DEFAULT_CAP, std::nullopt, saved.persist());
        store.choose(key, BarType::letterbox, 1);
        store.choose("other", BarType::letterbox, 1);
        // In all three keys the breaking character sits at index 5, so replacing that position
        // gives the expected stored key.
        const std::string cleanedKey = key.substr(0, 5) + " " + key.substr(6);
        EXPECT_EQ(saved.texts.back(), "e\t1\t" + cleanedKey + "|LETTERBOX\ne\t1\tother|LETTERBOX\n" +
                                          "v\tLETTERBOX\t1\t" + cleanedKey + "\nv\tLETTERBOX\t1\tother\n")
            << cleanedKey;

        FitModeStore reread(FitModeStore::DEFAULT_CAP, saved.texts.back(), nullptr);
        EXPECT_EQ(reread.size(), 2u) << cleanedKey;
        // The lookup uses the raw key, which works because keys are cleaned on reading a mode as
        // well as on storing one.
        EXPECT_EQ(reread.modeFor(key, BarType::letterbox), 1) << cleanedKey;
        EXPECT_EQ(reread.learnedDefault(BarType::letterbox), 1) << cleanedKey;

        // The same voter again keeps one vote, so one more voter is still needed for fill.
        store.choose(key, BarType::letterbox, 2);
        store.choose(key, BarType::letterbox, 2);
        // Moving the vote to fill leaves "other" as the sole zoom voter, so neither mode reaches
        // two votes.
        EXPECT_EQ(store.learnedDefault(BarType::letterbox), std::nullopt) << cleanedKey;
    }
}

} // namespace
} // namespace ondrel
