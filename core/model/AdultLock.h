#pragma once

#include "core/model/PinWait.h"
#include "core/settings/AdultMode.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

class Notices;
class Preferences;
struct ModelContext;

// The adult PIN of the run: once entered correctly, adult content stays open until the
// program ends. The PIN that applies is the one stored under "adult_pin", else the built-in
// one. After wrong tries a growing wait passes before the next one is judged; the prompt and
// the refusal say how long. Main thread only.
class AdultLock {
public:
    static constexpr const char* kPinKey = "adult_pin";
    static constexpr const char* kHideKey = AdultMode::kKey;
    static constexpr const char* kWaitKey = "I18n.pinWait";

    struct PinPrompt {
        std::string id;
        std::string title;
        std::function<void()> then; // runs after a correct PIN
        bool isNew = false;         // the entered text becomes the new PIN
    };

    using AskAlert = std::function<void(const std::string& message,
                                        std::function<void(std::optional<std::string>)> answer)>;

    struct Setup {
        // The PIN prompt with its message; answers later the typed text, none when cancelled.
        AskAlert askAlert;
        // Rebuilds the live list's country index after a change of the adult setting.
        std::function<void()> refreshCountryIndex;
        std::function<void()> changed; // adultUnlocked or pinPrompt changed
        std::string defaultAdultPin = "8514";
    };

    AdultLock(ModelContext& context, Notices& notices, Setup setup);

    bool adultUnlocked() const { return adultUnlocked_; }
    const std::optional<PinPrompt>& pinPrompt() const { return pinPrompt_; }

    // Runs `then` at once when unlocked; otherwise asks for the PIN one turn of the main
    // queue later, so the alert never opens inside the caller.
    void askPin(std::function<void()> then);
    void submitPin(const PinPrompt& prompt, const std::string& text);
    void adultModeChanged();
    // The view that can show the prompt installs it, and takes it away when it goes.
    void setPrompt(AskAlert askAlert) { setup_.askAlert = std::move(askAlert); }

    // Whether the text is the PIN in force, the stored one or else the built-in one.
    bool pinMatches(const std::string& text) { return checkPin(text); }
    // The wait after wrong tries, shared with every PIN check of the run.
    PinWait& wait() { return wait_; }
    const PinWait& wait() const { return wait_; }
    // Whether a new PIN is acceptable: at least four characters, each a number of any script.
    static bool acceptableNewPin(const std::string& text);
    // The one PIN check: the text against the stored PIN, else the built-in one. A PIN an
    // earlier version kept in the clear is hashed at its first success.
    static bool pinMatches(Preferences& prefs, const std::string& defaultPin, const std::string& text);

private:
    bool checkPin(const std::string& text);
    // The wait text with the seconds left.
    std::string waitText() const;

    ModelContext& context_;
    Notices& notices_;
    Setup setup_;
    bool adultUnlocked_ = false;
    std::optional<PinPrompt> pinPrompt_;
    PinWait wait_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ondrel
