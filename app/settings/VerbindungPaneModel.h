#pragma once

#include "app/settings/SettingsPage.h"
#include "core/reports/connection/VerbindungActions.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace ondrel {

// The connection page: the health switches in their three sections and the clearing of the
// connection history after a confirmation. The switches live in the preferences and are read
// afresh at every draw; `rev` moves after every change so the view reads them all again.
// Main thread.
class VerbindungPaneModel : public SettingsPage {
    Q_OBJECT
    Q_PROPERTY(int rev READ rev NOTIFY changed)
    // [{id, title, rows: [{id, title, text, action, on}]}], in the page's order, texts in the
    // current language.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)

public:
    // Over the settings' environment.
    explicit VerbindungPaneModel(QObject* parent = nullptr);

    int rev() const { return rev_; }
    QVariantList sections() const;
    QString confirmTitle() const;
    QString confirmText() const;

    // Flips the switch of a row.
    Q_INVOKABLE void toggle(const QString& rowId);
    // The confirmation was answered with the destructive button: clear, tell, redraw.
    Q_INVOKABLE void clearConfirmed();

private:
    std::optional<VerbindungActions> actions_;
    std::function<void(const QString&)> say_;
    int rev_ = 0;
};

} // namespace ondrel
