#pragma once

#include <QObject>
#include <QVariantMap>

namespace ondrel {

// The design canvas of the full-window overlay for a space of the window: points per design
// unit and the space's size in design units.
struct Canvas {
    double unit = 0;
    int w = 0;
    int h = 0;

    friend bool operator==(const Canvas&, const Canvas&) = default;

    // The shorter side up to 2880/7 points gets 4/7 point per unit; above that the unit
    // grows with its square root.
    static Canvas win(double width, double height);
    // A host draws its content only when both sides hold at least 300 units.
    bool drawable() const { return w >= 300 && h >= 300; }
};

// Canvas::win for the views: {unit, w, h, drawable}.
class CanvasMeasure final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap win(double width, double height) const;
};

} // namespace ondrel
