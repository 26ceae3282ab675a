#pragma once

#include "core/model/window/RailTab.h"
#include "core/model/window/ShellScreen.h"
#include "core/model/window/VideoLayer.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

namespace ondrel {

class AppModel;

// The state of one shell of the main window: the screen chosen from the model, the selected
// tab and what a tab change does, and where the video view sits. A new shell is made for
// every change of the colour scheme or the language, so all of it starts afresh then.
// Main thread only.
class ShellState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString lastTab READ lastTab NOTIFY tabChanged)
    Q_PROPERTY(QString tabTitleKey READ tabTitleKey NOTIFY tabChanged)
    Q_PROPERTY(QVariantList railTabs READ railTabs CONSTANT)
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool loadingText READ loadingText NOTIFY screenChanged)
    Q_PROPERTY(QString gateIcon READ gateIcon NOTIFY screenChanged)
    Q_PROPERTY(QString gateTitleKey READ gateTitleKey NOTIFY screenChanged)
    Q_PROPERTY(QString gateMessageKey READ gateMessageKey NOTIFY screenChanged)
    Q_PROPERTY(bool settingsReachable READ settingsReachable NOTIFY screenChanged)
    Q_PROPERTY(bool videoLayer READ videoLayer NOTIFY screenChanged)
    Q_PROPERTY(QRectF previewRect READ previewRect WRITE setPreviewRect NOTIFY videoChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY videoChanged)
    Q_PROPERTY(QRectF videoRect READ videoRect NOTIFY videoChanged)
    Q_PROPERTY(qreal videoRadius READ videoRadius NOTIFY videoChanged)
    Q_PROPERTY(qreal videoOpacity READ videoOpacity NOTIFY videoChanged)
    Q_PROPERTY(QString videoOverlay READ videoOverlay NOTIFY videoChanged)
    Q_PROPERTY(QObject* player READ player NOTIFY modelChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft CONSTANT)

public:
    explicit ShellState(QObject* parent = nullptr);

    QObject* modelObject() const;
    // Binds the shell to the model once and registers its tab switch for the self-test run.
    void setModel(QObject* model);

    QString tab() const;
    // A tab's raw value; an unknown one or the selected tab changes nothing.
    void setTab(const QString& raw);
    QString lastTab() const;
    // The title a tab shows until its own screen is built.
    QString tabTitleKey() const;
    QVariantList railTabs() const;

    QString screen() const;
    bool loadingText() const { return screen_.loadingText; }
    QString gateIcon() const;
    QString gateTitleKey() const;
    QString gateMessageKey() const;
    bool settingsReachable() const;
    bool videoLayer() const;

    QRectF previewRect() const { return previewRect_; }
    // The live screen's preview area in the shell's coordinates; the zero rectangle while none is shown.
    void setPreviewRect(const QRectF& rect);
    QSizeF size() const { return size_; }
    void setSize(const QSizeF& size);
    QRectF videoRect() const;
    qreal videoRadius() const { return video_.radius; }
    qreal videoOpacity() const { return video_.opacity; }
    QString videoOverlay() const;
    QObject* player() const;
    bool rightToLeft() const { return rightToLeft_; }

    // The failure screen's buttons.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openSettings();
    // Puts the text on the system clipboard in place of what it held.
    Q_INVOKABLE void copy(const QString& text) const;

    // Arabic and Persian read from right to left.
    static bool rightToLeftLanguage(std::string_view code);

signals:
    void modelChanged();
    void tabChanged();
    void screenChanged();
    void videoChanged();

private:
    void update();
    void place();

    QPointer<AppModel> model_;
    Rail::Tab tab_ = Rail::Tab::live;
    Rail::Tab lastTab_ = Rail::Tab::live;
    ShellScreen screen_{};
    bool videoLayer_ = false;
    QRectF previewRect_;
    QSizeF size_;
    VideoLayer video_{};
    bool rightToLeft_ = false;
};

} // namespace ondrel
