#pragma once

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace ondrel {

// How one card tag looks: its kind ("chip", "cc" or "4k") and text, drawn as a rounded label.
struct CardTagLook {
    QString kind;
    QString text;

    static QFont font();
    // The label's size in item units: the text with its margins.
    QSizeF size() const;
    // The label drawn at a device pixel ratio.
    QImage picture(qreal pixelRatio) const;
};

} // namespace ondrel
