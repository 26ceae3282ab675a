/*
 * Turns Qt events into the player's own input events and runs them through the input rules. An
 * event the rules consume stops at the filter; an untranslated or unconsumed one goes on to the
 * window.
 */
#include "app/window/InputFilter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ondrel {
namespace {

// One notch of a line-scrolling wheel.
constexpr double kAnglePerLine = 120;

} // namespace

InputFilter::InputFilter(QObject* parent)
    : QObject(parent) {}

bool InputFilter::handle(const InputEvent& event) {
    return rules_.handle(event, target_) == InputRules::Outcome::consumed;
}

std::optional<InputEvent> InputFilter::translate(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // Both the physical scan code and Qt's key go into the lookup, and of the modifiers only
        // Control is passed on.
        return InputEvent{.kind = InputEvent::Kind::keyDown,
                          .key = PlayerKeys::of(key.nativeScanCode(), key.key()),
                          .command = key.modifiers().testFlag(Qt::ControlModifier)};
    }
    case QEvent::MouseMove: {
        // A move with a button held is a drag, which the rules leave alone.
        if (static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton) return std::nullopt;
        return InputEvent{.kind = InputEvent::Kind::mouseMoved};
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        // A pixel delta marks a precise device and is taken as it is. Otherwise the angle becomes
        // lines: 120 gives 1, 60 gives 0.5 and -240 gives -2. Sideways movement is not read.
        const bool precise = !wheel.pixelDelta().isNull();
        return InputEvent{.kind = InputEvent::Kind::wheel,
                          .delta = precise ? double(wheel.pixelDelta().y())
                                           : wheel.angleDelta().y() / kAnglePerLine,
                          .precise = precise,
                          .inverted = wheel.inverted()};
    }
    default:
        return std::nullopt;
    }
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (const std::optional<InputEvent> input = translate(*event); input && handle(*input)) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace ondrel
