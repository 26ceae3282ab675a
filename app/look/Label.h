#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

class QQuickWindow;

namespace ondrel {

class PictureKey;

// How a short label looks: its text, font and the optional rounded frame around it. A grid
// repeats the same few labels (initials, ratings, tags) on many cards, so each is drawn once
// per window into a picture and shown pixel for pixel.
struct Label {
    QString text;
    QColor color = Qt::white;
    int pixelSize = 13;
    // On the 100 to 900 scale of QFont::Weight.
    int weight = QFont::Normal;
    QColor background = Qt::transparent;
    QColor borderColor = Qt::transparent;
    qreal radius = 0;
    qreal paddingX = 0;
    qreal paddingY = 0;

    friend bool operator==(const Label&, const Label&) = default;
};

QFont labelFont(const Label& label);
// The text's size with the padding around it; empty for an empty text. With a window, the
// size of the picture it keeps, which spares measuring the text again.
QSizeF labelSize(const Label& label);
QSizeF labelSize(const Label& label, QQuickWindow& window);
// Adds what tells the label's picture from another's.
void addLabel(PictureKey& key, const Label& label);
// The label's picture for this window's pixel ratio, kept by the window. Null for an empty
// text. Main thread, or the render thread while the window's items wait.
const QImage& labelPicture(QQuickWindow& window, const Label& label);

} // namespace ondrel
