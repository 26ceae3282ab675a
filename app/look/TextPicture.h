#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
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
    Q_PROPERTY(QColor color MEMBER color_ WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(int pixelSize MEMBER pixelSize_ WRITE setPixelSize NOTIFY lookChanged)
    // The font weight on the 100 to 900 scale of QML's Font.Normal, Font.Medium, Font.Bold.
    Q_PROPERTY(int weight MEMBER weight_ WRITE setWeight NOTIFY lookChanged)
    Q_PROPERTY(QColor background MEMBER background_ WRITE setBackground NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor MEMBER borderColor_ WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius MEMBER radius_ WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal paddingX MEMBER paddingX_ WRITE setPaddingX NOTIFY lookChanged)
    Q_PROPERTY(qreal paddingY MEMBER paddingY_ WRITE setPaddingY NOTIFY lookChanged)

public:
    explicit TextPicture(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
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
    QFont font() const;
    QString key(qreal ratio) const;
    QImage draw(qreal ratio) const;

    QString text_;
    QColor color_ = Qt::white;
    int pixelSize_ = 13;
    int weight_ = QFont::Normal;
    QColor background_ = Qt::transparent;
    QColor borderColor_ = Qt::transparent;
    qreal radius_ = 0;
    qreal paddingX_ = 0;
    qreal paddingY_ = 0;
    bool pictureChanged_ = true;
};

} // namespace ondrel
