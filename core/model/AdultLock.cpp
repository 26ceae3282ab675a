/*
 * Holds adult content behind a PIN that needs to be entered once per run. A request runs its
 * action at once when the lock is open; otherwise it goes through the alert, whose answer ends in
 * submitPin. There the running wait is tested first, then the PIN, and only a match opens the lock
 * and runs the action. The same entry point stores a new PIN when the prompt asks for one, without
 * touching the wait or the lock.
 */
#include "core/model/AdultLock.h"

#include "core/base/MainQueue.h"
#include "core/base/Uuid.h"
#include "core/lists/groups/AdultGate.h"
#include "core/lists/order/FavKey.h"
#include "core/model/AppCore.h"
#include "core/model/ModelContext.h"
#include "core/model/Notices.h"
#include "core/model/PinHash.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/settings/AdultMode.h"
#include "core/text/TextFormat.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ondrel {

AdultLock::AdultLock(ModelContext& context, Notices& notices, Setup setup)
    : context_(context)
    , notices_(notices)
    , setup_(std::move(setup))
    , wait_(context.clock) {}

std::string AdultLock::waitText() const {
    return TextFormat::withArgument(context_.text(kWaitKey), std::to_string(wait_.remainingSeconds()));
}

void AdultLock::askPin(std::function<void()> then) {
    if (adultUnlocked_) {
        then();
        return;
    }
    // Both the posted work and the later answer can run after this object is gone, so each tests
    // the weak pointer before touching a member. The alert is looked up here rather than at the
    // request because the view may have taken it away in between.
    context_.main.post([this, then = std::move(then), alive = std::weak_ptr<int>(alive_)]() mutable {
        if (alive.expired() || !setup_.askAlert) return;
        std::string message = context_.text("I18n.erwPinEnterBtn");
        if (wait_.remainingMs() > 0) message += "\n" + waitText();
        setup_.askAlert(
            message, [this, then = std::move(then), alive](std::optional<std::string> typed) mutable {
                // A cancelled alert drops the action and does not count as a wrong try.
                if (alive.expired() || !typed) return;
                submitPin(PinPrompt{.id = newUuid(), .title = {}, .then = std::move(then), .isNew = false},
                          *typed);
            });
    });
}

bool AdultLock::checkPin(const std::string& text) {
    return pinMatches(context_.prefs, setup_.defaultAdultPin, text);
}

bool AdultLock::pinMatches(Preferences& prefs, const std::string& defaultPin, const std::string& text) {
    const std::optional<std::string> stored = prefs.text(kPinKey);
    // The default counts only while no PIN is stored; a stored one replaces it entirely.
    if (!stored) return PinHash::matches(defaultPin, text);
    if (!PinHash::matches(*stored, text)) return false;
    // A PIN kept in the clear by an earlier version is hashed at its first success.
    if (!PinHash::isProtected(*stored)) {
        if (const auto protectedPin = PinHash::protect(text)) {
            prefs.set(kPinKey, *protectedPin);
        } else {
            Kanit::log("PIN hata=rastgele");
        }
    }
    return true;
}

void AdultLock::submitPin(const PinPrompt& prompt, const std::string& text) {
    if (pinPrompt_) {
        pinPrompt_.reset();
        if (setup_.changed) setup_.changed();
    }
    if (!prompt.isNew) {
        // Not judged before the wait is over, so trying fast finds nothing.
        if (wait_.remainingMs() > 0) {
            notices_.say(waitText());
            return;
        }
        if (!checkPin(text)) {
            // The wrong try is counted before the message is built, because it can start a wait
            // that the message must then name.
            wait_.wrong();
            notices_.say(wait_.remainingMs() > 0 ? context_.text("I18n.falschePin") + " \u2013 " + waitText()
                                                 : context_.text("I18n.falschePin"));
            return;
        }
        wait_.right();
        if (!adultUnlocked_) {
            // The lock opens before the action runs, so an askPin inside that action goes straight
            // through instead of prompting again.
            adultUnlocked_ = true;
            if (setup_.changed) setup_.changed();
        }
        if (prompt.then) prompt.then();
        return;
    }
    if (!acceptableNewPin(text)) {
        notices_.say(context_.text("I18n.pinMinDigits"));
        return;
    }
    const auto protectedPin = PinHash::protect(text);
    if (!protectedPin) {
        // Without a salt nothing is stored: the old PIN stays.
        Kanit::log("PIN hata=rastgele");
        return;
    }
    context_.prefs.set(kPinKey, *protectedPin);
    notices_.say(context_.text("I18n.gespeichert"));
}

void AdultLock::adultModeChanged() {
    AppCore& core = context_.core;
    if (setup_.refreshCountryIndex) setup_.refreshCountryIndex();
    const std::optional<std::string> group = FavKey::groupTitle(core.state().group);
    // A group that has just become hidden cannot stay open, so the selection is cleared before the
    // new catalog version is announced. The version goes up in either case, which guarantees a
    // notification, since publishing an equal value would be silent.
    if (group && AdultGate::isAdultGroup(*group) && AdultMode::hides(context_.prefs))
        core.publish(ModelState::Field::group, &ModelState::group, std::optional<std::string>());
    core.publish(ModelState::Field::catalogVersion, &ModelState::catalogVersion,
                 core.state().catalogVersion + 1);
}

// Counts whole characters rather than bytes, so digits of several bytes weigh the same as ASCII
// ones. "1234" gives 4 and passes, "123" stops at 3 and fails, "12a4" fails at the letter, and
// empty text gives 0.
bool AdultLock::acceptableNewPin(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) return false;
    characters->setText(u);
    int count = 0;
    // A user-perceived character counts as numeric by its first code point.
    for (int32_t start = characters->first(); start != icu::BreakIterator::DONE;) {
        const int32_t end = characters->next();
        if (end == icu::BreakIterator::DONE) break;
        if (u_getIntPropertyValue(u.char32At(start), UCHAR_NUMERIC_TYPE) == U_NT_NONE) return false;
        ++count;
        start = end;
    }
    return count >= 4;
}

} // namespace ondrel
