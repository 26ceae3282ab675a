/*
 * Decides where a poster's tags sit along its top edge and paints them together as one strip.
 * Placement measures each label and fixes its rectangle; the strip's bounds and picture are then
 * derived from those rectangles, so all of them share one set of measurements. The picture is
 * requested from the window's picture store under a key made of the pixel ratio, the tags' offsets
 * and their labels.
 */
#include "app/vodview/CardTags.h"

#include "app/look/WindowPictures.h"
#include "app/vodview/VodValues.h"
#include "core/lists/index/LI.h"
#include "core/vod/view/PosterText.h"

#include <QPainter>
#include <QQuickWindow>
#include <optional>
#include <string>

namespace ondrel {

namespace {

constexpr qreal kPadding = 4;
constexpr qreal kSpacing = 3;

const char* kindName(VodView::CardTag::Kind kind) {
    switch (kind) {
    case VodView::CardTag::Kind::chip:
        return "chip";
    case VodView::CardTag::Kind::subtitles:
        return "cc";
    case VodView::CardTag::Kind::q4k:
        return "4k";
    }
    return "chip";
}

// A rounded label, white on black, outlined for "CC", black on yellow for "4K".
Label tagLabel(const VodView::CardTag& tag) {
    Label label{.text = QString::fromStdString(tag.text),
                .pixelSize = 11,
                .weight = QFont::Medium,
                .radius = 4,
                .paddingX = 5,
                .paddingY = 2};
    switch (tag.kind) {
    case VodView::CardTag::Kind::chip:
        label.background = QColor(0, 0, 0, 204);
        break;
    case VodView::CardTag::Kind::subtitles:
        label.background = Qt::black;
        label.borderColor = Qt::white;
        break;
    case VodView::CardTag::Kind::q4k:
        label.background = QColor(245, 197, 24);
        label.color = Qt::black;
        break;
    }
    return label;
}

} // namespace

std::vector<PlacedTag> placeCardTags(const QString& name, const QVariant& category, int section,
                                     bool showChip, bool mirrored, const QRectF& poster,
                                     QQuickWindow* window) {
    const std::optional<std::string> cat = optionalText(category);
    const std::string chip = showChip ? LI::cardChip(section, cat) : std::string();
    std::vector<PlacedTag> placed;
    qreal x = kPadding;
    for (const VodView::CardTag& tag : VodView::cardTags(name.toStdString(), cat, chip)) {
        Label label = tagLabel(tag);
        const QSizeF size = window ? labelSize(label, *window) : labelSize(label);
        // x is the distance from the starting edge, which is the right one when mirrored. With a
        // poster from 0 to 200, a first tag 30 wide starts at 200 - 4 - 30 = 166; x becomes 37,
        // and a second tag 20 wide starts at 143, ending 3 before the first.
        const qreal left = mirrored ? poster.right() - x - size.width() : poster.left() + x;
        placed.push_back({QString::fromLatin1(kindName(tag.kind)), std::move(label),
                          QRectF(QPointF(left, poster.top() + kPadding), size)});
        x += size.width() + kSpacing;
    }
    return placed;
}

QRectF tagStripRect(const std::vector<PlacedTag>& tags) {
    // Uniting with a null rectangle returns the other one, so the first tag sets the bounds and an
    // empty list gives a null rectangle.
    QRectF strip;
    for (const PlacedTag& tag : tags)
        strip = strip.united(tag.rect);
    return strip;
}

const QImage& tagStripPicture(QQuickWindow& window, const std::vector<PlacedTag>& tags) {
    // The function returns a reference, so the empty result needs an image that outlives the call.
    static const QImage none;
    if (tags.empty()) return none;
    const qreal ratio = window.effectiveDevicePixelRatio();
    const QRectF strip = tagStripRect(tags);
    PictureKey key(u'S');
    key.add(ratio);
    for (const PlacedTag& tag : tags) {
        // Offsets count from the strip, not the scene, so equal tags on posters at different
        // places give equal keys. The top is left out because placement gives all tags the same
        // one.
        key.add(tag.rect.x() - strip.x());
        addLabel(key, tag.label);
    }
    return WindowPictures::of(window).picture(key, [&] {
        QImage image((strip.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (const PlacedTag& tag : tags)
            painter.drawImage(tag.rect.topLeft() - strip.topLeft(), labelPicture(window, tag.label));
        return image;
    });
}

} // namespace ondrel
