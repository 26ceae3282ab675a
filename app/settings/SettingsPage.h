#pragma once

#include <QObject>
#include <QString>

namespace ondrel {

// What every settings page model offers its view: the texts of the current language, looked
// up afresh at each call so a change of language shows at the next redraw. Main thread only.
class SettingsPage : public QObject {
    Q_OBJECT

public:
    explicit SettingsPage(QObject* parent = nullptr)
        : QObject(parent) {}

    Q_INVOKABLE QString text(const QString& key) const;
    // The text of a key used as a format with one text argument ("%s freed").
    Q_INVOKABLE QString textWith(const QString& key, const QString& argument) const;
    // The current language code ("de", "en", ...).
    Q_INVOKABLE QString lang() const;
};

} // namespace ondrel
