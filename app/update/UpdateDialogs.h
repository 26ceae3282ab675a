#pragma once

#include <functional>
#include <string>

namespace ondrel {

// The updater's two alerts. They are answered later, from the event loop: nothing waits for
// them. Tests answer them without a window.
class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;
    // Brings the program to the front and offers the update; answered(true) for the first button.
    virtual void offer(const std::string& message, const std::string& informative, const std::string& accept,
                       const std::string& decline, std::function<void(bool accepted)> answered) = 0;
    // A warning with one button.
    virtual void warn(const std::string& message, const std::string& button) = 0;

    // QML dialogs over the program's shown window; they need a QGuiApplication. Without a
    // window to show them over, the offer counts as declined and the warning is only traced.
    static UpdateDialogs& qml();
};

} // namespace ondrel
