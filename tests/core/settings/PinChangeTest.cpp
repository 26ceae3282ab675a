/*
 * Drives the PIN change through its callbacks and checks what it asks, says and stores. change()
 * starts the flow with steps(), whose ask callback only parks the answer function; a loop then
 * feeds in the scripted answers one by one, and an answer may bring up the next prompt. The real
 * hashing and the lock's own rule for new PINs run over an in-memory store. Prompts, messages and
 * the stored PIN carry over between runs in one test, so a test that starts the flow again clears
 * what it wants to judge afresh.
 */
#include "core/settings/PinChange.h"

#include "core/model/AdultLock.h"
#include "core/model/PinHash.h"
#include "core/prefs/Preferences.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {
namespace {

// A user who answers the prompts from a script, each answer one turn later; running out of
// answers leaves the prompt open.
class PinChangeTest : public ::testing::Test {
protected:
    std::optional<std::string> change(std::deque<std::optional<std::string>> script) {
        answers = std::move(script);
        PinChange::run(steps());
        while (pending) {
            // The answer is moved out and pending emptied before the call, because answering may
            // ask the next question and fill pending again. Clearing it afterwards would drop that
            // prompt and end the loop early.
            auto answer = std::move(pending);
            pending = nullptr;
            if (answers.empty()) break;
            const std::optional<std::string> typed = answers.front();
            answers.pop_front();
            answer(typed);
        }
        // Only the newest message is returned, and one left from an earlier run counts too unless
        // said was cleared.
        return said.empty() ? std::nullopt : std::optional<std::string>(said.back());
    }

    PinChange::Steps steps() {
        return {.ask =
                    [this](const std::string& message, PinChange::Answer answer) {
                        prompts.push_back(message);
                        pending = std::move(answer);
                    },
                .matchesCurrent =
                    [this](const std::string& pin) {
                        // Until a PIN is stored, "8514" is the current one, and it goes through
                        // the same comparison as a protected value.
                        return PinHash::matches(prefs.text(AdultLock::kPinKey).value_or("8514"), pin);
                    },
                .acceptable = &AdultLock::acceptableNewPin,
                .store =
                    [this](const std::string& pin) {
                        prefs.set(AdultLock::kPinKey, *PinHash::protect(pin));
                        // The success message comes from this callback, so a test that sees it
                        // knows the store step ran.
                        said.push_back("<I18n.gespeichert>");
                    },
                .say = [this](const std::string& text) { said.push_back(text); },
                .text = [](std::string_view key) { return "<" + std::string(key) + ">"; }};
    }

    MemoryPreferences prefs;
    std::deque<std::optional<std::string>> answers;
    PinChange::Answer pending;
    std::vector<std::string> prompts;
    std::vector<std::string> said;
};

TEST_F(PinChangeTest, TheDefaultIsAcceptedOnceThenRefused) {
    EXPECT_EQ(change({"8514", "2468", "2468"}), "<I18n.gespeichert>");
    EXPECT_EQ(prompts, (std::vector<std::string>{"<I18n.pinChangeBtn>",
                                                 "<I18n.pinChangeBtn> \u00b7 <I18n.pinMinDigits>",
                                                 "<I18n.pinRepeat>"}));
    const std::string stored = *prefs.text(AdultLock::kPinKey);
    EXPECT_TRUE(PinHash::isProtected(stored));
    // The salt and hash are random hex, which may hold the digits by chance: the clear PIN is
    // never written when the value is the protected form and not the PIN itself.
    EXPECT_NE(stored, "2468") << "the clear PIN is never written";
    // The first run replaced the default, so "8514" is now wrong and the stored "2468" must
    // survive the attempt.
    EXPECT_EQ(change({"8514", "1357", "1357"}), "<I18n.falschePin>");
    EXPECT_TRUE(PinHash::matches(*prefs.text(AdultLock::kPinKey), "2468"));
}

TEST_F(PinChangeTest, NewPinsAreJudgedByTheLocksRule) {
    struct Case {
        const char* typed;
        bool kept;
    };
    // Three digits and a letter among digits are refused. Six digits pass, and so do four
    // Arabic-Indic digits, so the rule is not limited to 0 to 9.
    const Case cases[] = {
        {"123", false}, {"12a4", false}, {"123456", true}, {"\u0661\u0662\u0663\u0664", true}};
    for (const Case& c : cases) {
        // Without a stored PIN "8514" is right again, even after a row that kept a new one.
        prefs.remove(AdultLock::kPinKey);
        said.clear();
        change({"8514", c.typed, c.typed});
        const auto stored = prefs.text(AdultLock::kPinKey);
        EXPECT_EQ(stored.has_value(), c.kept) << c.typed;
        if (c.kept) {
            EXPECT_TRUE(PinHash::matches(*stored, c.typed)) << c.typed;
        } else {
            EXPECT_EQ(said, std::vector<std::string>{"<I18n.pinMinDigits>"}) << c.typed;
        }
    }
}

TEST_F(PinChangeTest, ADifferingRepeatKeepsTheOldPin) {
    EXPECT_EQ(change({"8514", "2468", "2469"}), "<I18n.pinMismatch>");
    EXPECT_FALSE(prefs.contains(AdultLock::kPinKey));
}

TEST_F(PinChangeTest, CancellingAnyPromptChangesNothingAndSaysNothing) {
    for (std::size_t at = 0; at < 3; ++at) {
        std::deque<std::optional<std::string>> script{"8514", "2468", "2468"};
        script[at] = std::nullopt;
        said.clear();
        prompts.clear();
        EXPECT_EQ(change(script), std::nullopt) << at;
        // Cancelling at index 1 must leave two prompts shown: the flow stops there and does not go
        // on to the repeat.
        EXPECT_EQ(prompts.size(), at + 1) << at;
        EXPECT_FALSE(prefs.contains(AdultLock::kPinKey)) << at;
    }
}

} // namespace
} // namespace ondrel
