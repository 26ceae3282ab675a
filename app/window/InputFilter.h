#pragma once

#include "core/model/window/InputEvent.h"
#include "core/model/window/InputRules.h"

#include <QObject>
#include <optional>

class QEvent;

namespace ondrel {

class InputTarget;

// The one event filter of the main window: every key press, mouse movement and wheel turn
// runs through the player's input rules, which consume it or let it go on to the views.
class InputFilter final : public QObject {
    Q_OBJECT

public:
    explicit InputFilter(QObject* parent = nullptr);

    // Without a target every event continues.
    void setTarget(InputTarget* target) { target_ = target; }
    // One event through the rules; true when it was consumed. The self-test mode hands its
    // synthetic wheel turns here too.
    bool handle(const InputEvent& event);
    const InputRules& rules() const { return rules_; }

    // The rules' view of a Qt event; none for the kinds they do not see.
    static std::optional<InputEvent> translate(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputRules rules_;
    InputTarget* target_ = nullptr;
};

} // namespace ondrel
