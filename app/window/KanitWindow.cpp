/*
 * Gives the self-test run two steps on the real window system. The wheel turn is built as a Qt
 * event, translated and handled by the window's own filter; the picture is grabbed from the
 * largest visible window and written as PNG.
 */
#include "app/window/KanitWindow.h"

#include "app/engine/AutoEngine.h"
#include "app/window/InputFilter.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSaveFile>
#include <QWheelEvent>
#include <limits>

namespace ondrel::KanitWindow {
namespace {

// One notch of a line-scrolling wheel.
constexpr int kAnglePerLine = 120;

} // namespace

std::optional<KanitTarget::WheelTurn> turnWheel(InputFilter& input, const AutoEngine* engine, int32_t lines) {
    // Multiplied in 64 bits, as Qt's angle is an int: 3 lines make 360, while 17895698 lines would
    // make 2147483760, beyond the int range, and give no turn.
    const int64_t angle = int64_t{lines} * kAnglePerLine;
    if (angle < std::numeric_limits<int>::min() || angle > std::numeric_limits<int>::max())
        return std::nullopt;
    // The empty pixel delta makes the translation take the angle branch, so 3 lines come out as a
    // delta of 3.
    const QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, static_cast<int>(angle)), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
    const std::optional<InputEvent> event = InputFilter::translate(wheel);
    if (!event) return std::nullopt;
    const int before = engine ? engine->volume() : 0;
    input.handle(*event);
    return KanitTarget::WheelTurn{.dy = event->delta,
                                  .inverted = event->inverted,
                                  .volumeBefore = before,
                                  .volumeAfter = engine ? engine->volume() : 0};
}

void savePicture(const std::string& path) {
    QWindow* largest = nullptr;
    // Starts below zero so that even a visible window of zero area can be chosen.
    qint64 largestArea = -1;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        const qint64 area = qint64{window->width()} * window->height();
        if (area > largestArea) {
            largest = window;
            largestArea = area;
        }
    }
    // If the largest window is not a Quick window nothing is written; a smaller one is not tried
    // instead.
    auto* quick = qobject_cast<QQuickWindow*>(largest);
    if (!quick) return;
    const QImage picture = quick->grabWindow();
    if (picture.isNull()) return;
    // Written whole or not at all.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        return;
    }
    // Puts the finished file in place of an earlier one at that path.
    file.commit();
}

} // namespace ondrel::KanitWindow
