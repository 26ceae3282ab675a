#pragma once

#include "app/model/QtMainQueue.h"
#include "app/model/VodSelfTest.h"
#include "app/vod/VodDetailObject.h"
#include "app/vod/VodModelObject.h"
#include "core/base/WorkerPool.h"
#include "core/model/vod/VodCatalog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace ondrel {

class AppModel;
class Preferences;

// The holder of the films or the series tab, kept by the window for its life: attaches when
// the shell shows its tab and when the catalog version changes while it is shown, and opens
// detail pages. `vm` and `detail` are none while there is nothing to show. Main thread only.
class VodCatalogObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(ondrel::VodModelObject* vm READ vm NOTIFY vmChanged)
    // Set to none by the page's close button.
    Q_PROPERTY(ondrel::VodDetailObject* detail READ detail WRITE setDetail NOTIFY detailChanged)
    // Set by the shell; its tab decides when the holder attaches.
    Q_PROPERTY(QObject* shell READ shell WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    VodCatalogObject(CatalogKind kind, AppModel& app, Preferences& prefs, QObject* parent = nullptr);
    ~VodCatalogObject() override;

    VodCatalog& catalog() { return catalog_; }
    QString kind() const;
    VodModelObject* vm() const { return vm_.get(); }
    VodDetailObject* detail() const { return detail_.get(); }
    void setDetail(VodDetailObject* detail);
    QObject* shell() const { return shell_; }
    void setShell(QObject* shell);
    bool shown() const { return shown_; }

    // The tab appeared (entering) or the catalog moved while it is shown.
    Q_INVOKABLE void attach(bool entering);
    // Opens the title's detail page: one of the grid, else read from the catalog.
    Q_INVOKABLE bool open(const QString& itemId);
    Q_INVOKABLE void closeDetail() { catalog_.setDetail(nullptr); }

signals:
    void vmChanged();
    void detailChanged();
    void shellChanged();
    void shownChanged();

private slots:
    void tabChanged();

private:
    VodCatalog::App appState() const;
    std::shared_ptr<VodModel> makeModel(CatalogKind kind, CatalogStore& store, int64_t playlistId);
    void follow();
    void setShown(bool shown);
    void play(const CatalogItem& item, const std::optional<EpisodeRef>& episode,
              const std::optional<SeriesDetail>& detail, VodSession::PanelFilms films,
              std::optional<double> from);

    AppModel& app_;
    Preferences& prefs_;
    QtMainQueue main_{this};
    // The loads, filter runs and mark writes of this tab's models.
    WorkerPool workers_{2};
    VodSelfTest selfTest_;
    VodCatalog catalog_;
    std::unique_ptr<VodModelObject> vm_;
    std::unique_ptr<VodDetailObject> detail_;
    QPointer<QObject> shell_;
    bool shown_ = false;
};

} // namespace ondrel
