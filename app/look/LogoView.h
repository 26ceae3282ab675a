/*
 * Declares a QML item that holds no picture state of its own: the url, fill and loaded properties
 * are read from the one member that also draws. The setters announce a change only when the value
 * differs.
 */
#pragma once

#include "app/look/RemotePicture.h"

#include <QQuickItem>
#include <QString>

namespace ondrel {

// Shows the image of a URL over the whole item, as `RemotePicture` draws it.
class LogoView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)

public:
    explicit LogoView(QQuickItem* parent = nullptr);
    ~LogoView() override;

    QString url() const { return picture_.url(); }
    void setUrl(const QString& url);
    bool loaded() const;
    bool fill() const { return picture_.fill(); }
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
    // Built with a reference to this item, and destroyed before the QQuickItem base because it is
    // a member.
    RemotePicture picture_;
};

} // namespace ondrel
