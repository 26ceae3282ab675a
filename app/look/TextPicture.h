#pragma once

#include "app/look/Label.h"

#include <QColor>
#include <QQuickItem>
#include <QString>

namespace ondrel {

// A short label drawn once per window and look into a picture and shown pixel for pixel, for
// the texts a grid repeats on every card (initials, ratings, tags): a text item per card costs
// more to make and draw than the rest of the card. Its implicit size is the text's with the
// padding around it.
class TextPicture : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY lookChanged)
    // The font weight on the 100 to 900 scale of QML's Font.Normal, Font.Medium, Font.Bold.
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY lookChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal paddingX READ paddingX WRITE setPaddingX NOTIFY lookChanged)
    Q_PROPERTY(qreal paddingY READ paddingY WRITE setPaddingY NOTIFY lookChanged)

public:
    explicit TextPicture(QQuickItem* parent = nullptr);

    QString text() const { return label_.text; }
    void setText(const QString& text);
    QColor color() const { return label_.color; }
    int pixelSize() const { return label_.pixelSize; }
    int weight() const { return label_.weight; }
    QColor background() const { return label_.background; }
    QColor borderColor() const { return label_.borderColor; }
    qreal radius() const { return label_.radius; }
    qreal paddingX() const { return label_.paddingX; }
    qreal paddingY() const { return label_.paddingY; }
    void setColor(const QColor& color);
    void setPixelSize(int pixelSize);
    void setWeight(int weight);
    void setBackground(const QColor& background);
    void setBorderColor(const QColor& borderColor);
    void setRadius(qreal radius);
    void setPaddingX(qreal padding);
    void setPaddingY(qreal padding);

signals:
    void lookChanged();

protected:
    void componentComplete() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    template <class Value>
    void change(Value& field, const Value& value);
    void relayout();

    Label label_;
    bool pictureChanged_ = true;
};

} // namespace ondrel
