#pragma once

#include <QQuickItem>
#include <QString>
#include <memory>

namespace ondrel {

class LogoLoader;

// Shows the image of a URL scaled to fit (aspect kept, centred) or, with `fill`, covering the
// whole item with the parts that stick out cut off; nothing until it is loaded.
// It loads through the shared fetch of the QML context property "logos" each time it comes on
// screen with a size, and at once when its URL changes there; the image is decoded at the size
// it is drawn at, so drawing it scales nothing.
class LogoView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)

public:
    explicit LogoView(QQuickItem* parent = nullptr);
    ~LogoView() override;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    bool loaded() const;
    bool fill() const { return fill_; }
    void setFill(bool fill);

signals:
    void urlChanged();
    void loadedChanged();
    void fillChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void comeOnScreen();
    void load();
    QSize drawnPixels() const;

    QString url_;
    std::unique_ptr<LogoLoader> loader_;
    bool imageChanged_ = false;
    // A load waits while the view has no size yet.
    bool loadWaits_ = false;
    bool fill_ = false;
};

} // namespace ondrel
