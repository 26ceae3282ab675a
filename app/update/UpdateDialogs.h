#pragma once

#include <string>

namespace ondrel {

// The updater's two modal alerts; tests answer them without a window.
class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;
    // Brings the program to the front and offers the update; true for the first button.
    virtual bool offer(const std::string& message, const std::string& informative, const std::string& accept,
                       const std::string& decline) = 0;
    // A warning with one button.
    virtual void warn(const std::string& message, const std::string& button) = 0;

    // Message boxes; they need a QApplication.
    static UpdateDialogs& widgets();
};

} // namespace ondrel
