#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QQuickItem;
class QSGNode;

namespace ondrel {

class LogoLoader;

// The image of one address drawn in a part of an item: scaled to fit (aspect kept, centred)
// or, with `fill`, covering the part with what sticks out cut off; nothing until it is loaded.
// It loads through the shared fetch of the QML context property "logos" each time its item
// comes on screen with a size, and at once when the address changes there; the image is
// decoded at the size it is drawn at, so drawing it scales nothing.
class RemotePicture final {
public:
    // `changed` runs on the main thread when the picture comes or goes.
    RemotePicture(QQuickItem& owner, std::function<void()> changed);
    ~RemotePicture();
    RemotePicture(const RemotePicture&) = delete;
    RemotePicture& operator=(const RemotePicture&) = delete;

    const QString& url() const { return url_; }
    void setUrl(const QString& url);
    bool fill() const { return fill_; }
    void setFill(bool fill);
    // In the owner's coordinates.
    void setArea(const QRectF& area);
    bool loaded() const;
    // Loaded and without transparent parts: nothing under it shows.
    bool opaque() const;
    // When the owner is complete or enters a window.
    void comeOnScreen();
    // The picture's node, or null while there is none; the render step, as the owner's
    // updatePaintNode.
    QSGNode* updateNode(QSGNode* old);

private:
    void load();
    QSize drawnPixels() const;

    QQuickItem& owner_;
    std::function<void()> changed_;
    QString url_;
    QRectF area_;
    std::unique_ptr<LogoLoader> loader_;
    bool imageChanged_ = false;
    // A load waits while the area has no size yet.
    bool loadWaits_ = false;
    bool fill_ = false;
};

} // namespace ondrel
