#pragma once

#include "app/look/Label.h"
#include "app/look/RemotePicture.h"
#include "app/vodview/CardTags.h"

#include <QColor>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QTextLayout;

namespace ondrel {

// The 2:3 tile of one film or series: a dark placeholder with the title's initial, the poster
// over it, the tags top-leading and the rating bottom-leading, the display title below. One
// item that draws all of it, as a grid makes many cards a frame; the labels are pictures made
// once per window. The item's values are the grid's rows by name, so a reused card takes the
// next row's values directly.
class PosterCard : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY itemChanged REQUIRED)
    Q_PROPERTY(QVariant poster READ poster WRITE setPoster NOTIFY itemChanged REQUIRED)
    Q_PROPERTY(QVariant rating READ rating WRITE setRating NOTIFY itemChanged REQUIRED)
    Q_PROPERTY(QVariant category READ category WRITE setCategory NOTIFY itemChanged REQUIRED)
    // "series" for a series.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY itemChanged REQUIRED)
    // The room left free on both sides of the tile, which fills the rest of the width.
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY lookChanged)
    Q_PROPERTY(bool showChip READ showChip WRITE setShowChip NOTIFY lookChanged)
    // The tags and the rating from the right, as in a mirrored layout.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY lookChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY lookChanged)
    // What the card shows, in its own coordinates.
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY itemChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY itemChanged)
    Q_PROPERTY(QRectF posterRect READ posterRect NOTIFY lookChanged)
    // Each {kind, text, rect}.
    Q_PROPERTY(QVariantList tags READ tags NOTIFY lookChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit PosterCard(QQuickItem* parent = nullptr);
    ~PosterCard() override;

    QString itemId() const { return itemId_; }
    void setItemId(const QString& itemId);
    QString name() const { return name_; }
    void setName(const QString& name);
    QVariant poster() const { return poster_; }
    void setPoster(const QVariant& poster);
    QVariant rating() const { return rating_; }
    void setRating(const QVariant& rating);
    QVariant category() const { return category_; }
    void setCategory(const QVariant& category);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);
    bool showChip() const { return showChip_; }
    void setShowChip(bool showChip);
    bool mirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);
    QColor accent() const { return accent_; }
    void setAccent(const QColor& accent);

    QString title() const;
    QString initial() const;
    QString ratingText() const;
    QRectF posterRect() const;
    QVariantList tags() const;
    bool loaded() const { return picture_.loaded(); }

signals:
    void itemChanged();
    void lookChanged();
    void loadedChanged();
    void clicked();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    template <class Value>
    void change(Value& field, const Value& value, bool itemValue);
    // After a change of width or inset: the poster's area and the card's height.
    void reshape();
    void relayout();
    std::vector<PlacedTag> placedTags() const;

    QString itemId_;
    QString name_;
    QVariant poster_;
    QVariant rating_;
    QVariant category_;
    QString kind_;
    qreal inset_ = 0;
    bool showChip_ = true;
    bool mirrored_ = false;
    QColor accent_ = QColor(0, 122, 255);
    RemotePicture picture_;
    bool pressed_ = false;

    // What the next frame draws, laid out once before it.
    struct Drawn {
        QRectF poster;
        Label initial;
        std::vector<PlacedTag> tags;
        Label rating;
        QPointF ratingAt;
        // Laid out once; drawn by the render step while the item waits.
        std::shared_ptr<const QTextLayout> title;
        QRectF titleRect;
    };
    Drawn drawn_;
    bool drawnChanged_ = true;
    // The poster's and the placeholder's nodes in the scene graph's tree, owned there; render step.
    QSGNode* posterNode_ = nullptr;
    QSGNode* backNode_ = nullptr;
};

} // namespace ondrel
