#pragma once

#include <QObject>
#include <functional>
#include <string>

class QQuickWindow;

namespace ondrel {

// One of the updater's questions as a QML dialog over a window: it answers once, true for its
// first button, false for the second or Escape, and then goes.
class UpdateQuestion final : public QObject {
    Q_OBJECT

public:
    struct Texts {
        std::string message;
        std::string informative;
        std::string accept;
        std::string decline; // empty: the first button only
        bool warning = false;
    };

    // Opens the dialog over the window, which owns it; throws when the dialog cannot be made.
    static void open(QQuickWindow& host, const Texts& texts, std::function<void(bool accepted)> answered);

    // The reply of one dialog, its child; open() makes it.
    explicit UpdateQuestion(std::function<void(bool accepted)> answered);

private slots:
    void answer(bool accepted);

private:
    std::function<void(bool accepted)> answered_;
};

} // namespace ondrel
