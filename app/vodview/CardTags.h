#pragma once

#include "app/look/Label.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <vector>

class QQuickWindow;

namespace ondrel {

// One tag in a poster's top-leading corner: the category chip ("chip"), "CC" for a subtitled
// ("cc") and "4K" for a 4K variant ("4k"), with its label and place.
struct PlacedTag {
    QString kind;
    Label label;
    QRectF rect;
};

// A card's tags laid out from the poster's top-leading corner, from the right when mirrored.
// The labels are measured through the window's pictures when there is one.
std::vector<PlacedTag> placeCardTags(const QString& name, const QVariant& category, int section,
                                     bool showChip, bool mirrored, const QRectF& poster,
                                     QQuickWindow* window = nullptr);

// The tags as one picture kept by the window, drawn at the place of their bounding rectangle;
// null when there are none.
const QImage& tagStripPicture(QQuickWindow& window, const std::vector<PlacedTag>& tags);
QRectF tagStripRect(const std::vector<PlacedTag>& tags);

} // namespace ondrel
