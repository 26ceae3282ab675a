#pragma once

#include "app/settings/SettingsPage.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

namespace ondrel {

class ContentSource;

// The catalog page: when the active playlist's catalog was last loaded, the refresh button and
// the refresh strategy. Main thread.
class CatalogPaneModel : public SettingsPage {
    Q_OBJECT
    // The time of the last load, or the text that it never happened.
    Q_PROPERTY(QString stampText READ stampText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The progress text while a load runs, else "".
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    // [{raw, label, selected}] of the six strategies in their order.
    Q_PROPERTY(QVariantList strategies READ strategies NOTIFY changed)

public:
    explicit CatalogPaneModel(QObject* parent = nullptr);
    explicit CatalogPaneModel(ContentSource* source, QObject* parent = nullptr);

    QString stampText() const;
    bool busy() const;
    QString busyText() const;
    QString buttonLabel() const;
    QVariantList strategies() const;

    // Stores the strategy's raw text and redraws.
    Q_INVOKABLE void choose(const QString& raw);
    Q_INVOKABLE void refresh();

private:
    QPointer<ContentSource> source_;
};

} // namespace ondrel
