/*
 * Draws the controller's video view as a black rectangle with the picture as its child node.
 * Signals from the view schedule a repaint, and the paint step then fetches the latest frame and
 * its placement. Size changes go the other way, to the controller. Both happen only while the view
 * names this surface as its host.
 */
#include "app/engine/VideoSurface.h"

#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

namespace ondrel {

VideoSurface::VideoSurface(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

PlayerController* VideoSurface::controller() const {
    return controller_;
}

void VideoSurface::setController(PlayerController* controller) {
    if (controller_ == controller) return;
    if (controller_) disconnect(&controller_->view(), nullptr, this, nullptr);
    controller_ = controller;
    if (controller) {
        VideoView& view = controller->view();
        // Must come before reportSize, which does nothing until this surface hosts the view.
        view.moveTo(this);
        connect(&view, &VideoView::frameArrived, this, [this] {
            if (hostsVideo()) update();
        });
        connect(&view, &VideoView::placementChanged, this, [this] {
            if (hostsVideo()) update();
        });
        reportSize(size());
    }
    update();
    emit controllerChanged();
}

bool VideoSurface::hostsVideo() const {
    return controller_ && controller_->view().host() == this;
}

std::optional<QSizeF> VideoSurface::reportedSize(QSizeF current, QSizeF proposed) {
    const bool differs = proposed.width() != current.width() || proposed.height() != current.height();
    // A change in one direction is enough to report: 800x600 to 800x500 passes, 800x1 does not.
    if (!differs || !(proposed.width() > 1) || !(proposed.height() > 1)) return std::nullopt;
    return proposed;
}

void VideoSurface::reportSize(QSizeF size) {
    if (!controller_ || !hostsVideo()) return;
    if (const auto accepted = reportedSize(controller_->surfaceSize(), size)) {
        controller_->setSurfaceSize(*accepted);
        controller_->applyFit();
    }
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        reportSize(newGeometry.size());
        update();
    }
}

// Qt calls this on the render thread while the main thread waits, so the item's own members need
// no lock.
QSGNode* VideoSurface::updatePaintNode(QSGNode* old, UpdatePaintNodeData* /*data*/) {
    // The background is the root; the picture, while there is one, its only child.
    auto* background = static_cast<QSGRectangleNode*>(old);
    if (!background) {
        background = window()->createRectangleNode();
        background->setColor(Qt::black);
    }
    background->setRect(boundingRect());

    auto* picture = static_cast<QSGImageNode*>(background->firstChild());
    VideoView::Frame frame;
    std::optional<VideoPlacement> placement;
    if (hostsVideo()) {
        frame = controller_->view().latestFrame();
        if (!frame.image.isNull()) placement = controller_->view().placement(size(), frame.size);
    }
    // No frame, no host or an empty surface: the old picture goes and black remains.
    if (!placement) {
        if (picture) {
            background->removeChildNode(picture);
            delete picture;
        }
        return background;
    }
    const bool added = !picture;
    if (added) {
        picture = window()->createImageNode();
        picture->setFiltering(QSGTexture::Linear);
        // The node deletes its texture when it gets a new one or is deleted itself.
        picture->setOwnsTexture(true);
    }
    // A repaint for size or placement alone keeps the uploaded texture. A new node has none, so it
    // needs one even when the serial is unchanged.
    if (added || frame.serial != shownSerial_) {
        picture->setTexture(window()->createTextureFromImage(frame.image));
        shownSerial_ = frame.serial;
    }
    picture->setSourceRect(placement->source);
    picture->setRect(placement->target);
    // A node joins the scene only with its texture: renderers read it as soon as it is added.
    if (added) background->appendChildNode(picture);
    return background;
}

} // namespace ondrel
