#pragma once

#include "app/model/QtMainQueue.h"
#include "app/search/SearchBox.h"
#include "core/model/window/RailTab.h"
#include "core/model/window/ShellTabs.h"
#include "core/vod/CatalogItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>

namespace ondrel {

class AppModel;
class Clock;
class Preferences;

// The search tab of the main window: keeps the search box for the window's life, hands the
// group of the tab being left to the model on each switch to the tab, refreshes the model
// while its screen is shown and the catalog moves, and plays or opens what is found. Main
// thread only.
class SearchTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(ondrel::SearchModel* model READ model NOTIFY modelChanged)
    // Set by the shell; a found channel or programme brings the live tab forward through it.
    Q_PROPERTY(QObject* shell READ shell WRITE setShell NOTIFY shellChanged)

public:
    SearchTab(AppModel& app, Preferences& prefs, const Clock& clock, QObject* parent = nullptr);
    ~SearchTab() override;

    // Opens a found film or series on the detail page of its tab; false when nothing opened.
    using OpenDetail = std::function<bool(const CatalogItem&)>;
    // The selected row of the film or series tab's category column, if any.
    using CatalogRowOf = std::function<std::optional<ShellTabs::CatalogRow>(CatalogKind)>;

    SearchModel* model() const { return box_.sm(); }
    QObject* shell() const { return shell_; }
    void setShell(QObject* shell);
    // Set by the window, which keeps the film and series tabs.
    void setOpenDetail(OpenDetail open) { openDetail_ = std::move(open); }
    void setCatalogRowOf(CatalogRowOf rowOf) { catalogRowOf_ = std::move(rowOf); }

    // The user switched to the search tab from the tab named by its raw value.
    Q_INVOKABLE void enter(const QString& fromTab);
    // The screen appeared or went.
    Q_INVOKABLE void setShown(bool shown);

private slots:
    // The shell's tab changed: a switch to the search tab hands over the tab left.
    void tabChanged();

signals:
    void modelChanged();
    void shellChanged();

private:
    SearchModel* current();
    void equip(SearchModel& model);
    void selectTab(std::string_view raw);
    // The item's detail page, then its tab.
    void openVod(const CatalogItem& item);

    AppModel& app_;
    QtMainQueue main_{this};
    SearchBox box_;
    QPointer<QObject> shell_;
    OpenDetail openDetail_;
    CatalogRowOf catalogRowOf_;
    QString tab_; // the shell's tab as last seen
    bool shown_ = false;
};

} // namespace ondrel
