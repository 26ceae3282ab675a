#include "app/vodview/CardTagsView.h"

#include "app/vodview/CardTagPicture.h"
#include "core/lists/index/LI.h"
#include "core/vod/view/PosterText.h"

#include <QHash>
#include <QQuickWindow>
#include <QSGImageNode>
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

// The tag pictures of one window, made once for each look and pixel ratio; the render step
// reads them while the window's items wait.
class TagPictures final : public QObject {
public:
    using QObject::QObject;

    static TagPictures& of(QQuickWindow& window) {
        for (QObject* child : window.children())
            if (auto* found = dynamic_cast<TagPictures*>(child)) return *found;
        return *new TagPictures(&window); // owned by the window
    }
    const QImage& picture(const CardTagLook& look, qreal ratio) {
        const QString key =
            look.kind + QLatin1Char('\n') + look.text + QLatin1Char('\n') + QString::number(ratio);
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            // Chips are category codes, so the looks are few; a stray flood is dropped whole.
            if (pictures_.size() > 512) pictures_.clear();
            found = pictures_.insert(key, look.picture(ratio));
        }
        return found.value();
    }

private:
    QHash<QString, QImage> pictures_;
};

// One tag, drawn from its window's picture.
class CardTagItem final : public QQuickItem {
public:
    explicit CardTagItem(QQuickItem* parent)
        : QQuickItem(parent) {
        setFlag(ItemHasContents, true);
    }
    void show(const CardTagLook& look) {
        setObjectName(QStringLiteral("cardTag_") + look.kind);
        const bool same = look.kind == look_.kind && look.text == look_.text;
        look_ = look;
        const QSizeF size = look.size();
        setSize(size);
        if (!same) {
            pictureChanged_ = true;
            update();
        }
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        auto* node = static_cast<QSGImageNode*>(old);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            pictureChanged_ = true;
        }
        if (pictureChanged_) {
            const QImage& picture =
                TagPictures::of(*window()).picture(look_, window()->effectiveDevicePixelRatio());
            node->setTexture(window()->createTextureFromImage(picture));
            node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
            pictureChanged_ = false;
        }
        node->setRect(QRectF(QPointF(0, 0), size()));
        node->setFiltering(QSGTexture::Nearest);
        return node;
    }

private:
    CardTagLook look_;
    bool pictureChanged_ = true;
};

std::optional<std::string> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

CardTagsView::CardTagsView(QQuickItem* parent)
    : QQuickItem(parent) {
    setObjectName(QStringLiteral("cardTags"));
}

void CardTagsView::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    relayout();
    emit changed();
}

void CardTagsView::setCategory(const QVariant& category) {
    if (category == category_) return;
    category_ = category;
    relayout();
    emit changed();
}

void CardTagsView::setSection(int section) {
    if (section == section_) return;
    section_ = section;
    relayout();
    emit changed();
}

void CardTagsView::setShowChip(bool showChip) {
    if (showChip == showChip_) return;
    showChip_ = showChip;
    relayout();
    emit changed();
}

void CardTagsView::setMirrored(bool mirrored) {
    if (mirrored == mirrored_) return;
    mirrored_ = mirrored;
    relayout();
    emit changed();
}

void CardTagsView::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void CardTagsView::relayout() {
    // Settings made while the item is built wait for the last one.
    if (!isComponentComplete()) return;
    const std::optional<std::string> category = optionalText(category_);
    const std::string chip = showChip_ ? LI::cardChip(section_, category) : std::string();
    const std::vector<VodView::CardTag> tags = VodView::cardTags(name_.toStdString(), category, chip);

    std::vector<CardTagItem*> items;
    for (QQuickItem* child : childItems())
        items.push_back(static_cast<CardTagItem*>(child));
    while (items.size() > tags.size()) {
        items.back()->setParentItem(nullptr);
        items.back()->deleteLater();
        items.pop_back();
    }
    while (items.size() < tags.size())
        items.push_back(new CardTagItem(this)); // owned by this item as its child
    qreal width = 0;
    qreal height = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        items[i]->show(
            CardTagLook{QString::fromLatin1(kindName(tags[i].kind)), QString::fromStdString(tags[i].text)});
        width += (i > 0 ? kSpacing : 0) + items[i]->width();
        height = std::max(height, items[i]->height());
    }
    const qreal outer = tags.empty() ? 0 : kPadding;
    const qreal total = width + 2 * outer;
    qreal x = outer;
    for (CardTagItem* item : items) {
        item->setPosition(QPointF(mirrored_ ? total - x - item->width() : x, outer));
        x += item->width() + kSpacing;
    }
    setImplicitSize(total, tags.empty() ? 0 : height + 2 * outer);
    setVisible(!tags.empty());
}

} // namespace ondrel
