/*
 * Lays out a row of small labels as child items and sizes the parent to fit them. A setter that
 * sees a new value goes through tagsChanged, which schedules a polish once the item is complete;
 * componentComplete and updatePolish both end in relayout. That step asks the VodView code which
 * tags apply, matches the number of child labels to them, restyles and positions them, and hides
 * the item when there are none.
 */
#include "app/vodview/CardTagsView.h"

#include "app/look/TextPicture.h"
#include "core/lists/index/LI.h"
#include "core/vod/view/PosterText.h"

#include <QColor>
#include <QFont>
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

// One tag as the card shows it: a rounded label, white on black, outlined for "CC", black on
// yellow for "4K".
void style(TextPicture& tag, VodView::CardTag::Kind kind) {
    tag.setPixelSize(11);
    tag.setWeight(QFont::Medium);
    tag.setRadius(4);
    tag.setPaddingX(5);
    tag.setPaddingY(2);
    switch (kind) {
    case VodView::CardTag::Kind::chip:
        tag.setBackground(QColor(0, 0, 0, 204));
        tag.setBorderColor(Qt::transparent);
        tag.setColor(Qt::white);
        break;
    case VodView::CardTag::Kind::subtitles:
        tag.setBackground(Qt::black);
        tag.setBorderColor(Qt::white);
        tag.setColor(Qt::white);
        break;
    case VodView::CardTag::Kind::q4k:
        tag.setBackground(QColor(245, 197, 24));
        tag.setBorderColor(Qt::transparent);
        tag.setColor(Qt::black);
        break;
    }
}

// An invalid or null variant becomes no value at all, while an empty but non-null string stays a
// present value.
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
    tagsChanged();
}

void CardTagsView::setCategory(const QVariant& category) {
    if (category == category_) return;
    category_ = category;
    tagsChanged();
}

void CardTagsView::setSection(int section) {
    if (section == section_) return;
    section_ = section;
    tagsChanged();
}

void CardTagsView::setShowChip(bool showChip) {
    if (showChip == showChip_) return;
    showChip_ = showChip;
    tagsChanged();
}

void CardTagsView::setMirrored(bool mirrored) {
    if (mirrored == mirrored_) return;
    mirrored_ = mirrored;
    tagsChanged();
}

// The signal goes out at once, so for a completed item listeners read the new properties while the
// labels and implicit size still wait for the polish.
void CardTagsView::tagsChanged() {
    // A reused card changes several of these at once: the tags are laid out once, before the
    // frame; while the item is built, its completion lays them out.
    if (isComponentComplete()) polish();
    emit changed();
}

void CardTagsView::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void CardTagsView::updatePolish() {
    relayout();
}

void CardTagsView::relayout() {
    const std::optional<std::string> category = optionalText(category_);
    const std::string chip = showChip_ ? LI::cardChip(section_, category) : std::string();
    const std::vector<VodView::CardTag> tags = VodView::cardTags(name_.toStdString(), category, chip);

    std::vector<TextPicture*> items;
    // The cast is unchecked: children of this item must be TextPicture objects, so anything else
    // parented here would break the layout.
    for (QQuickItem* child : childItems())
        items.push_back(static_cast<TextPicture*>(child));
    // Surplus labels are unparented first, because deleteLater runs later and the next relayout
    // would otherwise count them among the children again.
    while (items.size() > tags.size()) {
        items.back()->setParentItem(nullptr);
        items.back()->deleteLater();
        items.pop_back();
    }
    while (items.size() < tags.size())
        items.push_back(new TextPicture(this)); // owned by this item as its child
    qreal width = 0;
    qreal height = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        TextPicture& tag = *items[i];
        // A label is reused by its index and may have shown another kind before, so its name,
        // style and text are set anew on every pass.
        tag.setObjectName(QStringLiteral("cardTag_") + QString::fromLatin1(kindName(tags[i].kind)));
        style(tag, tags[i].kind);
        tag.setText(QString::fromStdString(tags[i].text));
        tag.setSize(QSizeF(tag.implicitWidth(), tag.implicitHeight()));
        width += (i > 0 ? kSpacing : 0) + tag.width();
        height = std::max(height, tag.height());
    }
    const qreal outer = tags.empty() ? 0 : kPadding;
    const qreal total = width + 2 * outer;
    // Labels of width 30 and 20 give a width of 53 and a total of 61. Unmirrored they start at 4
    // and 37; mirrored, the first goes to 61 - 4 - 30 = 27 and the second to 61 - 37 - 20 = 4, so
    // the order runs from the right.
    qreal x = outer;
    for (TextPicture* item : items) {
        item->setPosition(QPointF(mirrored_ ? total - x - item->width() : x, outer));
        x += item->width() + kSpacing;
    }
    setImplicitSize(total, tags.empty() ? 0 : height + 2 * outer);
    setVisible(!tags.empty());
}

} // namespace ondrel
