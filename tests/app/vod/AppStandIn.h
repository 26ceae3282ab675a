#pragma once

#include "core/program/L10n.h"

#include <QObject>
#include <QString>

namespace ondrel::test {

// What the tab's views read of the application model before any playlist is open: its
// progress text, its catalog version and its texts.
class AppStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString busy MEMBER busy NOTIFY busyChanged)
    Q_PROPERTY(int catalogVersion MEMBER catalogVersion NOTIFY catalogVersionChanged)

public:
    Q_INVOKABLE QString text(const QString& key) const {
        return QString::fromStdString(L10n::t(key.toStdString()));
    }

    void setBusy(const QString& text) {
        busy = text;
        emit busyChanged();
    }

    QString busy;
    int catalogVersion = 0;

signals:
    void busyChanged();
    void catalogVersionChanged();
};

} // namespace ondrel::test
