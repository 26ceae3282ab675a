/*
 * Draws a whole poster card from one item, in two stages. Setters store a value and request a
 * polish; updatePolish then works out texts, labels and positions into drawn_, and updatePaintNode
 * turns that into scene graph nodes. The remote picture keeps its own node, which is merged into
 * the tree on each paint, while drawnChanged_ decides whether the other nodes are rebuilt or kept.
 * Layout waits for component completion, and nothing is drawn without a window or with an empty
 * tile.
 */
#include "app/vodview/PosterCard.h"

#include "app/look/WindowPictures.h"
#include "app/vodview/VodValues.h"
#include "core/vod/VodFormat.h"
#include "core/vod/VodTitle.h"
#include "core/vod/view/PosterText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

namespace {

constexpr qreal kTitleGap = 6;
constexpr qreal kBadgeMargin = 6;
constexpr int kTitlePixels = 13;
const QColor kPlaceholder(51, 51, 51);

// Measuring, eliding and drawing the title must all use this same font, or the reserved height and
// the cut would not match the drawn text.
QFont titleFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(kTitlePixels);
    return font;
}

// Rounds in device pixels and converts back: at a ratio of 1.5, x = 3 is 4.5 pixels, rounds to 5
// and returns as about 3.33.
QPointF pixelAligned(const QPointF& at, qreal ratio) {
    return QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio);
}

// The placeholder tile with its rounded corners and the title's initial in the middle: one
// picture for all cards of a size and initial.
const QImage& backPicture(QQuickWindow& window, const QSizeF& size, const Label& initial) {
    const qreal ratio = window.effectiveDevicePixelRatio();
    const QSize pixels = (size * ratio).toSize();
    // The key must hold whatever the painting below depends on: ratio, pixel size and initial. The
    // tile's colour and corner radius are constants and can stay out; were one to become variable,
    // cards would share wrong pictures unless it were added here.
    PictureKey key(u'T');
    key.add(ratio).add(static_cast<quint32>(pixels.width())).add(static_cast<quint32>(pixels.height()));
    addLabel(key, initial);
    return WindowPictures::of(window).picture(key, [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPlaceholder);
        // Taken from the rounded pixel size rather than the requested one, so the tile ends
        // exactly at the image's edge: a width of 150.3 at ratio 1 is drawn as 150.
        const QRectF tile(QPointF(0, 0), QSizeF(pixels) / ratio);
        painter.drawRoundedRect(tile, 6, 6);
        const QImage letter = labelPicture(window, initial);
        if (!letter.isNull()) {
            const QSizeF drawn = letter.deviceIndependentSize();
            painter.drawImage(pixelAligned(tile.center() - QPointF(drawn.width(), drawn.height()) / 2, ratio),
                              letter);
        }
        return image;
    });
}

// The title line as plain text, on the side its own writing direction starts from, cut with
// an ellipsis where it is wider than the tile. Shaped once when it fits, as most titles do.
std::shared_ptr<QTextLayout> titleLayout(const QString& title, qreal width) {
    // A layout takes its alignment as it is given, not from the writing direction.
    const bool rightToLeft = title.isRightToLeft();
    QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    const auto laidOut = [&](const QString& text) {
        auto layout = std::make_shared<QTextLayout>(text, titleFont());
        layout->setTextOption(option);
        // The shaped text is kept after endLayout, so drawing it later need not shape it again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            // The line gets the full tile width even when the text is shorter, since right
            // alignment needs that edge to align to.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        return layout;
    };
    std::shared_ptr<QTextLayout> whole = laidOut(title);
    // Without wrapping, a long title stays one line whose natural width shows the overflow: 180 in
    // a tile of 150 leads to a second layout with the shortened text, while 140 returns this one.
    if (whole->lineCount() == 0 || whole->lineAt(0).naturalTextWidth() <= width) return whole;
    return laidOut(QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, width));
}

QImage titlePicture(const QTextLayout& layout, const QSizeF& size, qreal ratio) {
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    layout.draw(&painter, QPointF(0, 0));
    return image;
}

// A picture at its own size, pixel for pixel: a drawn copy that scales or falls between pixels
// costs far more than the copy itself.
QSGImageNode* pictureNode(QQuickWindow& window, const QImage& picture, const QPointF& at) {
    const qreal ratio = window.effectiveDevicePixelRatio();
    QSGImageNode* node = window.createImageNode();
    // The texture is made for this node alone and goes when the node is deleted, so callers only
    // have to delete the node.
    node->setOwnsTexture(true);
    node->setTexture(window.createTextureFromImage(picture));
    // The source is in image pixels and the target in item units: a picture 300 pixels wide at
    // ratio 2 covers 150 units, which maps pixels one to one and lets nearest filtering stay
    // sharp.
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
    node->setRect(QRectF(pixelAligned(at, ratio), QSizeF(picture.size()) / ratio));
    node->setFiltering(QSGTexture::Nearest);
    return node;
}

} // namespace

PosterCard::PosterCard(QQuickItem* parent)
    : QQuickItem(parent)
    , picture_(*this, [this] { emit loadedChanged(); }) {
    setObjectName(QStringLiteral("posterCard"));
    // Without this flag the scene graph would not call updatePaintNode for the item.
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    picture_.setFill(true);
}

PosterCard::~PosterCard() = default;

// Common path of the setters whose value affects the layout. An equal value does nothing;
// otherwise the field is stored before the signal, so listeners that read title, tags or
// ratingText get results from the new value even though drawn_ is refreshed only at the polish.
template <class Value>
void PosterCard::change(Value& field, const Value& value, bool itemValue) {
    if (field == value) return;
    field = value;
    relayout();
    if (itemValue)
        emit itemChanged();
    else
        emit lookChanged();
}

void PosterCard::setItemId(const QString& itemId) {
    // Nothing drawn depends on it.
    if (itemId == itemId_) return;
    itemId_ = itemId;
    emit itemChanged();
}
void PosterCard::setName(const QString& name) {
    change(name_, name, true);
}
// Skips the layout, since no text or tag depends on the address; the picture handles the change
// itself. A null value is handed on as an empty string.
void PosterCard::setPoster(const QVariant& poster) {
    if (poster == poster_) return;
    poster_ = poster;
    picture_.setUrl(poster.isNull() ? QString() : poster.toString());
    emit itemChanged();
}
void PosterCard::setRating(const QVariant& rating) {
    change(rating_, rating, true);
}
void PosterCard::setCategory(const QVariant& category) {
    change(category_, category, true);
}
void PosterCard::setKind(const QString& kind) {
    change(kind_, kind, true);
}
// The inset changes the tile's width and with it the height, so this needs reshape, which ends in
// relayout, and not relayout alone.
void PosterCard::setInset(qreal inset) {
    if (inset == inset_) return;
    inset_ = inset;
    reshape();
    emit lookChanged();
}
void PosterCard::setShowChip(bool showChip) {
    change(showChip_, showChip, false);
}
void PosterCard::setMirrored(bool mirrored) {
    change(mirrored_, mirrored, false);
}
void PosterCard::setAccent(const QColor& accent) {
    change(accent_, accent, false);
}

QString PosterCard::title() const {
    return QString::fromStdString(VodTitle::clean(name_.toStdString()));
}

QString PosterCard::initial() const {
    return QString::fromStdString(VodView::initialOfTitle(VodTitle::clean(name_.toStdString())));
}

QString PosterCard::ratingText() const {
    return QString::fromStdString(VodFormat::rating(optionalText(rating_)).value_or(std::string()));
}

// A width of 160 with an inset of 5 gives a tile 150 wide and 225 high. Insets wider than the item
// clamp to an empty tile, which the later stages treat as nothing to draw.
QRectF PosterCard::posterRect() const {
    const qreal tile = std::max<qreal>(0, width() - 2 * inset_);
    return QRectF(inset_, 0, tile, tile * 1.5);
}

// Computed afresh from the current fields on each call; both the tags property and updatePolish
// use it, so the reported places follow the same rules as the drawn ones.
std::vector<PlacedTag> PosterCard::placedTags() const {
    return placeCardTags(name_, category_, kind_ == QLatin1String("series") ? 2 : 1, showChip_, mirrored_,
                         posterRect(), window());
}

QVariantList PosterCard::tags() const {
    QVariantList out;
    for (const PlacedTag& tag : placedTags())
        out.push_back(QVariantMap{{"kind", tag.kind}, {"text", tag.label.text}, {"rect", tag.rect}});
    return out;
}

// The base call comes first because it marks the item complete; until then reshape sets no
// implicit height and relayout requests no polish.
void PosterCard::componentComplete() {
    QQuickItem::componentComplete();
    reshape();
    picture_.comeOnScreen();
}

void PosterCard::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // The window is null when the item leaves a scene, and that case is passed over. An item still
    // being built is left to componentComplete, which makes the same call to the picture.
    if (change == ItemSceneChange && value.window && isComponentComplete()) {
        drawnChanged_ = true;
        picture_.comeOnScreen();
    }
}

void PosterCard::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width shapes what is drawn.
    if (newGeometry.width() != oldGeometry.width()) reshape();
}

void PosterCard::reshape() {
    const QRectF poster = posterRect();
    picture_.setArea(poster);
    // For a poster 225 high and a font height of 15.4 this is 225 + 6 + 16 = 247.
    if (isComponentComplete())
        setImplicitHeight(poster.height() + kTitleGap + std::ceil(QFontMetricsF(titleFont()).height()));
    relayout();
}

void PosterCard::relayout() {
    drawnChanged_ = true;
    // Values set while the item is built wait for the last one; a reused card changes several
    // at once and is laid out once, before the frame.
    if (isComponentComplete()) polish();
}

void PosterCard::updatePolish() {
    Drawn drawn;
    drawn.poster = posterRect();
    QQuickWindow* window = this->window();
    // An emptied drawn_ still needs update(), so that the paint step runs and can remove nodes
    // left from an earlier frame.
    if (!window || drawn.poster.isEmpty()) {
        drawn_ = std::move(drawn);
        update();
        return;
    }
    const std::string cleaned = VodTitle::clean(name_.toStdString());
    drawn.initial = Label{.text = QString::fromStdString(VodView::initialOfTitle(cleaned)),
                          .color = QColor(255, 255, 255, 128),
                          .pixelSize = 36,
                          .weight = QFont::DemiBold};
    drawn.tags = placedTags();
    drawn.rating = Label{.text = ratingText(),
                         .color = Qt::white,
                         .pixelSize = 12,
                         .weight = QFont::Bold,
                         .background = accent_,
                         .radius = 4,
                         .paddingX = 6,
                         .paddingY = 2};
    const QSizeF badge = labelSize(drawn.rating, *window);
    // With a tile from 0 to 150, 225 high, and a badge of 30 by 18, x is 6, or 150 - 6 - 30 = 114
    // when mirrored, and y is 225 - 6 - 18 = 201.
    const qreal badgeX =
        mirrored_ ? drawn.poster.right() - kBadgeMargin - badge.width() : drawn.poster.left() + kBadgeMargin;
    drawn.ratingAt = QPointF(badgeX, drawn.poster.bottom() - kBadgeMargin - badge.height());

    // An empty cleaned title leaves the layout pointer null, which the paint step checks before
    // drawing.
    if (!cleaned.empty()) drawn.title = titleLayout(QString::fromStdString(cleaned), drawn.poster.width());
    drawn.titleRect = QRectF(drawn.poster.left(), drawn.poster.bottom() + kTitleGap, drawn.poster.width(),
                             std::ceil(QFontMetricsF(titleFont()).height()));
    // Swapped in whole at the end, so the paint step gets values from a single pass.
    drawn_ = std::move(drawn);
    drawnChanged_ = true;
    update();
}

QSGNode* PosterCard::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // No old root means that the earlier tree is gone, so the remembered child pointers must not
    // be used again.
    if (!old) {
        posterNode_ = nullptr;
        backNode_ = nullptr;
    }
    if (drawn_.poster.isEmpty() || !window()) {
        // Deleting the root takes its owned children along, hence the cleared pointers; the flag
        // makes the next drawable frame build everything anew.
        delete old;
        posterNode_ = nullptr;
        backNode_ = nullptr;
        drawnChanged_ = true;
        return nullptr;
    }
    // The placeholder with the initial, the poster over the whole of it, then the tags, rating and
    // title: as few nodes as the card can have, as the renderer's work grows with them, and no
    // placeholder drawn where an opaque poster hides it.
    // A transform node, though it moves nothing: the software renderer places a node added later
    // by its nearest transform, opacity or clip node.
    QSGNode* root = old ? old : new QSGTransformNode; // a new one is handed to the scene graph
    QQuickWindow& window = *this->window();
    const auto back = [&] {
        return pictureNode(window, backPicture(window, drawn_.poster.size(), drawn_.initial),
                           drawn_.poster.topLeft());
    };
    if (!old) drawnChanged_ = true;
    // The poster node is detached before the update because the picture may answer with another
    // node or none. It also keeps the node out of the loop below, which deletes every child still
    // attached to the root.
    if (posterNode_) root->removeChildNode(posterNode_);
    posterNode_ = picture_.updateNode(posterNode_);
    if (drawnChanged_) {
        drawnChanged_ = false;
        while (QSGNode* child = root->firstChild()) {
            root->removeChildNode(child);
            delete child;
        }
        // The old placeholder was deleted in the loop above, so this assignment also replaces a
        // stale pointer. The order of appending is the painting order, from back to front.
        backNode_ = posterNode_ && picture_.opaque() ? nullptr : back();
        if (backNode_) root->appendChildNode(backNode_);
        if (posterNode_) root->appendChildNode(posterNode_);
        const QImage strip = tagStripPicture(window, drawn_.tags);
        if (!strip.isNull())
            root->appendChildNode(pictureNode(window, strip, tagStripRect(drawn_.tags).topLeft()));
        const QImage rating = labelPicture(window, drawn_.rating);
        if (!rating.isNull()) root->appendChildNode(pictureNode(window, rating, drawn_.ratingAt));
        if (drawn_.title && !drawn_.titleRect.isEmpty()) {
            root->appendChildNode(pictureNode(
                window,
                titlePicture(*drawn_.title, drawn_.titleRect.size(), window.effectiveDevicePixelRatio()),
                drawn_.titleRect.topLeft()));
        }
    } else {
        // Only the poster may have changed here, so the tag, rating and title nodes stay. The
        // placeholder is dropped once an opaque poster covers it and made again when that no
        // longer holds.
        const bool hidden = posterNode_ && picture_.opaque();
        if (hidden && backNode_) {
            root->removeChildNode(backNode_);
            delete backNode_;
            backNode_ = nullptr;
        } else if (!hidden && !backNode_) {
            backNode_ = back();
            root->prependChildNode(backNode_);
        }
        // The poster was detached above and has to return beneath the tags: directly after the
        // placeholder, or first when there is none. Appending it would cover the tags, rating and
        // title.
        if (posterNode_) {
            if (backNode_)
                root->insertChildNodeAfter(posterNode_, backNode_);
            else
                root->prependChildNode(posterNode_);
        }
    }
    return root;
}

void PosterCard::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    // Accepting the press makes this item the one that receives the matching release.
    event->accept();
}

void PosterCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both a press that began here and a release inside the item. The flag is
    // cleared before the signal, so a handler finds the card already at rest.
    const bool click = pressed_ && contains(event->position());
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

void PosterCard::mouseUngrabEvent() {
    // A flick took the press over.
    pressed_ = false;
}

} // namespace ondrel
