#pragma once

#include "app/settings/SettingsPage.h"

#include <QColor>
#include <QPointer>
#include <QString>

namespace ondrel {

class SpeedTestRun;

// The speed test page over the process's one test run: the status or the figures, and the
// start button. A page made anew shows the run as it stands. Main thread.
class SpeedPaneModel : public SettingsPage {
    Q_OBJECT
    Q_PROPERTY(QObject* run READ run WRITE setRun NOTIFY changed)
    // "running", "notConfigured", "failed", "blocked", "idle" or "result", tested in that order.
    Q_PROPERTY(QString state READ state NOTIFY changed)
    // The status block's text in every state but "result".
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(QString verdictText READ verdictText NOTIFY changed)
    Q_PROPERTY(QColor verdictColor READ verdictColor NOTIFY changed)
    Q_PROPERTY(QString pingText READ pingText NOTIFY changed)
    Q_PROPERTY(QString jitterText READ jitterText NOTIFY changed)
    // Empty unless the jitter is above 120 ms.
    Q_PROPERTY(QString jitterWarning READ jitterWarning NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)

public:
    explicit SpeedPaneModel(QObject* parent = nullptr);

    QObject* run() const;
    void setRun(QObject* run);

    QString state() const;
    QString statusText() const;
    QString rateText() const;
    QString verdictText() const;
    QColor verdictColor() const;
    QString pingText() const;
    QString jitterText() const;
    QString jitterWarning() const;
    QString buttonLabel() const;
    bool running() const;

    // The button: starts a test unless one runs.
    Q_INVOKABLE void start();

private:
    QPointer<SpeedTestRun> run_;
    QMetaObject::Connection watch_;
};

} // namespace ondrel
