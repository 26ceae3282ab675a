#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Changing the adult PIN: the old PIN, then the new one twice. A prompt answers later; a
// cancelled prompt ends the change without a word. The old PIN is checked and the new one kept
// by the caller's lock, which stores only its salted hash. Main thread.
class PinChange {
public:
    using Answer = std::function<void(std::optional<std::string>)>;

    struct Steps {
        std::function<void(const std::string& message, Answer answer)> ask;
        std::function<bool(const std::string& pin)> matchesCurrent;
        std::function<bool(const std::string& pin)> acceptable;
        // Keeps the new PIN and tells the user.
        std::function<void(const std::string& pin)> store;
        std::function<void(const std::string& text)> say;
        std::function<std::string(std::string_view key)> text;
    };

    static constexpr const char* kRepeatKey = "I18n.pinRepeat";
    static constexpr const char* kMismatchKey = "I18n.pinMismatch";

    static void run(const Steps& steps);
};

} // namespace ondrel
