/*
 * Runs the PIN change as a chain of nested prompts, each opened from the answer to the one before.
 * A wrong or unsuitable entry shows a message and ends the chain, so the user starts over; the
 * store step is reached only after every check has passed.
 */
#include "core/settings/PinChange.h"

namespace ondrel {

void PinChange::run(const Steps& steps) {
    const std::string title = steps.text("I18n.pinChangeBtn");
    // Each callback copies the steps, because a prompt may answer after run has returned and the
    // caller's object is gone.
    steps.ask(title, [steps, title](std::optional<std::string> old) {
        if (!old) return;
        if (!steps.matchesCurrent(*old)) {
            steps.say(steps.text("I18n.falschePin"));
            return;
        }
        steps.ask(title + " \u00b7 " + steps.text("I18n.pinMinDigits"),
                  [steps](std::optional<std::string> pin) {
                      if (!pin) return;
                      if (!steps.acceptable(*pin)) {
                          steps.say(steps.text("I18n.pinMinDigits"));
                          return;
                      }
                      // A typo in the new PIN would lock the user out of the locked settings as well.
                      steps.ask(steps.text(kRepeatKey), [steps, pin](std::optional<std::string> again) {
                          if (!again) return;
                          // Compared as exact text, so "0123" and "123" differ.
                          if (*again != *pin) {
                              steps.say(steps.text(kMismatchKey));
                              return;
                          }
                          steps.store(*pin);
                      });
                  });
    });
}

} // namespace ondrel
