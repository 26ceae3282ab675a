/*
 * Exercises the PIN lock in front of adult content, the growing wait after wrong PINs, the stored
 * form of a PIN and the timed notices. Most tests type a PIN through the fixture's fake prompt,
 * run the pending main work and then read the published state, the prompt texts and the stored
 * preferences. Time moves only when a test advances it: clock drives the PIN wait, delayed drives
 * the clearing of notices. The PinWait and PinHash tests call those functions directly, without a
 * model.
 */
#include "core/model/PinHash.h"
#include "tests/core/model/ModelPartsSupport.h"

namespace ondrel::test {
namespace {

class AdultLockTest : public PartsTest {
protected:
    void SetUp() override { startWith({channel("n1", 1, "News"), channel("x1", 2, "XXX Adult")}); }

    AdultLock& lock() { return model->parts().lock(); }
    // A PIN entered at the prompt of a guarded action; answers whether the action ran.
    bool enter(const std::string& pin) {
        bool ran = false;
        typedPin = pin;
        lock().askPin([&ran] { ran = true; });
        main.runPending();
        return ran;
    }
    void setNew(const std::string& pin) {
        // isNew sends the text down the path that stores a PIN instead of judging it, so then has
        // nothing to do.
        lock().submitPin(AdultLock::PinPrompt{.id = "new", .title = "", .then = [] {}, .isNew = true}, pin);
    }
};

TEST_F(AdultLockTest, TheBuiltInPinUnlocksUntilAPinIsStored) {
    EXPECT_FALSE(enter("1234"));
    EXPECT_EQ(state().toast, "<I18n.falschePin>");
    EXPECT_FALSE(lock().adultUnlocked());
    EXPECT_TRUE(enter("8514"));
    EXPECT_TRUE(lock().adultUnlocked());
    // Unlocked for the run: the action runs at once, without a prompt.
    const size_t prompts = pinMessages.size();
    bool ran = false;
    // No runPending follows here: ran must already be true when askPin returns, and the unchanged
    // prompt count shows that nobody was asked.
    lock().askPin([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(pinMessages.size(), prompts);
}

TEST_F(AdultLockTest, OnceAPinIsStoredTheBuiltInOneNoLongerUnlocks) {
    // Storing a PIN does not unlock by itself. The next two entries still go through the prompt,
    // and the built-in PIN is now refused there.
    setNew("2468");
    EXPECT_FALSE(enter("8514"));
    EXPECT_TRUE(enter("2468"));
}

TEST_F(AdultLockTest, ACancelledPromptDoesNothing) {
    // Empty text is judged like a wrong PIN and leaves the notice checked at the end, whereas a
    // missing value means that the prompt was cancelled.
    EXPECT_FALSE(enter(""));
    typedPin = std::nullopt;
    bool ran = false;
    lock().askPin([&ran] { ran = true; });
    main.runPending();
    EXPECT_FALSE(ran);
    EXPECT_EQ(state().toast, "<I18n.falschePin>"); // from the empty text before, nothing new
}

TEST(PinWaitTest, TheFirstWrongTriesAreFreeThenTheWaitDoublesUpToFiveMinutes) {
    // From the third wrong try the wait is 5 s doubled per further try: 8 tries give 5'000 * 2^5 =
    // 160'000. Nine would give 320'000 and are cut to 300'000. The 1000 checks that the doubling
    // neither overflows nor leaves the cap.
    const std::pair<int, int64_t> cases[] = {{0, 0},        {1, 0},         {2, 0},       {3, 5'000},
                                             {4, 10'000},   {5, 20'000},    {8, 160'000}, {9, 300'000},
                                             {10, 300'000}, {1000, 300'000}};
    for (const auto& [tries, wait] : cases)
        EXPECT_EQ(PinWait::waitAfter(tries), wait) << tries;
}

// Trying the built-in PIN's neighbours fast finds nothing: after the free tries a try is not
// judged until its wait is over, and the prompt says how long; the right PIN then opens.
TEST_F(AdultLockTest, WrongPinsMakeTheNextTryWaitAndThePromptSaysSo) {
    EXPECT_FALSE(enter("0000"));
    EXPECT_FALSE(enter("0001"));
    EXPECT_EQ(lock().wait().remainingMs(), 0);
    // The third wrong PIN is the first that costs time, and its notice joins the wrong-PIN text
    // with the wait text.
    EXPECT_FALSE(enter("0002"));
    EXPECT_EQ(lock().wait().remainingMs(), 5'000);
    EXPECT_EQ(state().toast, "<I18n.falschePin> \u2013 <I18n.pinWait>");

    // Within the wait even the right PIN is not judged.
    clock.advance(4'000);
    EXPECT_FALSE(enter("8514"));
    EXPECT_EQ(pinMessages.back(), "<I18n.erwPinEnterBtn>\n<I18n.pinWait>");
    EXPECT_EQ(state().toast, "<I18n.pinWait>");
    EXPECT_FALSE(lock().adultUnlocked());

    // The wait is now exactly over, so 0003 is judged and becomes the fourth wrong try. A wait of
    // 10 s and not 20 s shows that the entry made during the wait was not counted.
    clock.advance(1'000);
    EXPECT_FALSE(enter("0003"));
    EXPECT_EQ(lock().wait().remainingMs(), 10'000);
    clock.advance(10'000);
    // A right PIN resets the wait to 0 as well as unlocking, and its prompt no longer carries the
    // wait line.
    EXPECT_TRUE(enter("8514"));
    EXPECT_EQ(pinMessages.back(), "<I18n.erwPinEnterBtn>");
    EXPECT_TRUE(lock().adultUnlocked());
    EXPECT_EQ(lock().wait().remainingMs(), 0);
}

struct NewPin {
    const char* label;
    std::string typed;
    bool stored;
};

class NewPinTable : public AdultLockTest, public ::testing::WithParamInterface<NewPin> {};

// Each row submits one new PIN over an existing one. Refusal must leave the old stored value
// untouched; acceptance must replace it with a protected value that matches the typed digits.
TEST_P(NewPinTable, IsStoredHashedOnlyWhenLongAndNumericEnough) {
    // A valid PIN is stored first, so that a refused one has a value to leave unchanged and the
    // dereference of the stored text below has something to read.
    setNew("1111");
    const std::optional<std::string> before = storedPrefs().text(AdultLock::kPinKey);
    setNew(GetParam().typed);
    const FilePreferences stored = storedPrefs();
    const std::string value = *stored.text(AdultLock::kPinKey);
    if (GetParam().stored) {
        EXPECT_EQ(state().toast, "<I18n.gespeichert>");
        EXPECT_TRUE(PinHash::isProtected(value));
        EXPECT_EQ(value.find(GetParam().typed), std::string::npos); // never the digits
        EXPECT_TRUE(PinHash::matches(value, GetParam().typed));
    } else {
        EXPECT_EQ(state().toast, "<I18n.pinMinDigits>");
        EXPECT_EQ(value, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Pins, NewPinTable,
                         ::testing::Values(NewPin{"three digits", "123", false},
                                           NewPin{"a letter", "12a4", false},
                                           NewPin{"a space", "12 34", false},
                                           NewPin{"four digits", "4321", true},
                                           NewPin{"eight digits", "98765432", true},
                                           // Digits of every script are numbers.
                                           NewPin{"Arabic-Indic digits", "\u0661\u0662\u0663\u0664", true},
                                           NewPin{"Devanagari digits", "\u0967\u0968\u0969\u096A", true}));

TEST_F(AdultLockTest, APlainPinOfAnEarlierVersionUnlocksAndIsHashedAtItsFirstSuccess) {
    // The PIN is put into the preferences as plain text, bypassing submitPin, which would have
    // hashed it.
    filePrefs->set(AdultLock::kPinKey, std::string("1357"));
    EXPECT_FALSE(enter("13570"));
    EXPECT_EQ(storedPrefs().text(AdultLock::kPinKey), "1357"); // a failure rewrites nothing
    EXPECT_TRUE(enter("1357"));
    // Read again from storage, since the successful entry replaced the plain text there with a
    // protected value of the same PIN.
    const std::string rewritten = *storedPrefs().text(AdultLock::kPinKey);
    EXPECT_TRUE(PinHash::isProtected(rewritten));
    EXPECT_TRUE(PinHash::matches(rewritten, "1357"));
}

TEST(PinHashTest, EachProtectionHasItsOwnSaltAndBrokenValuesMatchNothing) {
    // Protecting the same PIN twice gives different texts, so a stored value can't be checked by
    // protecting the input again and comparing strings; matches has to be used.
    const std::string a = *PinHash::protect("8514");
    const std::string b = *PinHash::protect("8514");
    EXPECT_NE(a, b);
    EXPECT_TRUE(PinHash::matches(a, "8514"));
    EXPECT_TRUE(PinHash::matches(b, "8514"));
    EXPECT_FALSE(PinHash::matches(a, "8515"));
    EXPECT_FALSE(PinHash::matches(a, ""));
    // These cover missing fields, a field that is not a number, a value cut short by two
    // characters and a number too large for 32 bits. Each must give false instead of throwing.
    for (const std::string& broken :
         {std::string("pbkdf2-sha256$"), std::string("pbkdf2-sha256$x$00$00"), a.substr(0, a.size() - 2),
          std::string("pbkdf2-sha256$99999999999$00$") + std::string(64, '0')})
        EXPECT_FALSE(PinHash::matches(broken, "8514")) << broken;
    // Text without the protected form is compared as it is, and in full: 851 is a prefix of 8514
    // and still fails.
    EXPECT_FALSE(PinHash::isProtected("8514"));
    EXPECT_TRUE(PinHash::matches("8514", "8514"));
    EXPECT_FALSE(PinHash::matches("8514", "851"));
}

TEST_F(AdultLockTest, TheAdultSettingClearsAHiddenAdultSelection) {
    struct Case {
        bool hide;
        bool keeps;
    };
    // Hiding adult content must clear the selected adult group, while showing it keeps the
    // selection. The catalog version rises by one in both cases.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        filePrefs->set(AdultLock::kHideKey, c.hide);
        model->core().publish(ModelState::Field::group, &ModelState::group,
                              std::optional<std::string>("XXX Adult"));
        // Taken after the selection is published, so the difference measured below belongs to
        // adultModeChanged alone.
        const int64_t version = state().catalogVersion;
        lock().adultModeChanged();
        EXPECT_EQ(state().group.has_value(), c.keeps) << c.hide;
        EXPECT_EQ(state().catalogVersion, version + 1);
    }
}

TEST_F(AdultLockTest, ANoticeStaysItsTimeUnlessANewerOneReplacedIt) {
    Notices& notices = model->parts().notices();
    // A notice stands for 2'200 ms. A is said at 0 and B at 1'000, so A's clearing comes at 2'200
    // and must not remove B. B's own clearing comes at 3'200: it is still shown at 3'199 and gone
    // one millisecond later.
    notices.say("A");
    delayed.advance(1'000);
    notices.say("B");
    delayed.advance(1'200); // A's clearing runs and leaves B
    EXPECT_EQ(state().toast, "B");
    delayed.advance(999);
    EXPECT_EQ(state().toast, "B");
    delayed.advance(1);
    EXPECT_FALSE(state().toast);

    // The same text twice: the first clearing ends it.
    notices.say("C");
    delayed.advance(1'000);
    // The second C has stood for only 1'200 ms when the first one's clearing comes due and removes
    // it.
    notices.say("C");
    delayed.advance(1'200);
    EXPECT_FALSE(state().toast);
}

} // namespace
} // namespace ondrel::test
