#pragma once

#include <QPointer>
#include <QQuickItem>
#include <cstdint>
#include <optional>

namespace ondrel {

class PlayerController;

// The element of the view layer that shows the one video view. Making it with a controller
// moves the view into it; its size is reported to the controller, which applies the fit
// mode. It takes no mouse, hover or touch event, so they reach what lies around and above.
class VideoSurface : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(
        ondrel::PlayerController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);

    PlayerController* controller() const;
    void setController(PlayerController* controller);
    // The video view is in this surface (a later surface takes it away).
    bool hostsVideo() const;

    // The size to report for a new host size: absent when it equals the controller's size in
    // both directions or is 1 point or less in either.
    static std::optional<QSizeF> reportedSize(QSizeF current, QSizeF proposed);

signals:
    void controllerChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void reportSize(QSizeF size);

    QPointer<PlayerController> controller_;
    uint64_t shownSerial_ = 0;
};

} // namespace ondrel
