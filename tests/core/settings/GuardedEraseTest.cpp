#include "core/settings/GuardedErase.h"

#include "tests/core/model/ModelPartsSupport.h"

namespace ondrel::test {
namespace {

// The settings' erasing over the model's real lock and stores: the PIN while the lock is
// closed, then the destructive question, then everything goes.
class GuardedEraseTest : public PartsTest {
protected:
    void SetUp() override {
        startWith({channel("n1", 1, "News")});
        filePrefs->set("theme_scheme", "kupfer");
    }

    // Presses the erase button; `confirmed` answers the question when it comes.
    void press(bool confirmed) {
        GuardedErase{
            .gate = [this](std::function<void()> action) { model->parts().lock().askPin(std::move(action)); },
            .confirm =
                [this, confirmed](std::function<void(bool)> answer) {
                    ++questions;
                    answer(confirmed);
                },
            .erase = [this] { model->core().wipeAll(); }}
            .run();
        main.runPending();
        settleParts();
    }
    bool erased() { return state().playlists.empty() && !filePrefs->contains("theme_scheme"); }

    int questions = 0;
};

TEST_F(GuardedEraseTest, ACancelledPinPromptKeepsEverything) {
    typedPin = std::nullopt;
    press(true);
    EXPECT_EQ(pinMessages.size(), 1u);
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(erased());
}

TEST_F(GuardedEraseTest, AWrongPinKeepsEverything) {
    typedPin = "1111";
    press(true);
    EXPECT_EQ(state().toast, "<I18n.falschePin>");
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(erased());
}

TEST_F(GuardedEraseTest, TheRightPinThenACancelledQuestionKeepsEverything) {
    typedPin = "8514";
    press(false);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(erased());
    EXPECT_TRUE(model->parts().lock().adultUnlocked());
}

TEST_F(GuardedEraseTest, TheRightPinAndAConfirmationEraseAndASecondPressAsksNoPin) {
    typedPin = "8514";
    press(true);
    EXPECT_TRUE(erased());
    const std::size_t prompts = pinMessages.size();
    press(false);
    EXPECT_EQ(pinMessages.size(), prompts);
    EXPECT_EQ(questions, 2);
}

} // namespace
} // namespace ondrel::test
