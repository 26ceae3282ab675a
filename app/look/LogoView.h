#pragma once

#include <QQuickItem>
#include <QString>
#include <memory>

namespace ondrel {

class LogoLoader;

// Shows the image of a URL scaled to fit (aspect kept, centred), nothing until it is loaded.
// It loads each time it comes on screen, through the shared fetch of the QML context
// property "logos"; a later change of the URL waits for the next time.
class LogoView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit LogoView(QQuickItem* parent = nullptr);
    ~LogoView() override;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    bool loaded() const;

signals:
    void urlChanged();
    void loadedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void comeOnScreen();

    QString url_;
    std::unique_ptr<LogoLoader> loader_;
    bool imageChanged_ = false;
};

} // namespace ondrel
