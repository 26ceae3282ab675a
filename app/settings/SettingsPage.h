#pragma once

#include <QObject>
#include <QString>

namespace ondrel {

// Told when the program's language changes; the program connects its model's change to it.
class LanguageTick : public QObject {
    Q_OBJECT

public:
    static LanguageTick& process();

signals:
    void changed();
};

// What every settings page model offers its view: the texts of the current language, looked
// up afresh at each call, and `changed` after every change, the language's included, so the
// page redraws in the new language. Main thread only.
class SettingsPage : public QObject {
    Q_OBJECT

public:
    explicit SettingsPage(QObject* parent = nullptr);

    Q_INVOKABLE QString text(const QString& key) const;
    // The text of a key used as a format with one text argument ("%s freed").
    Q_INVOKABLE QString textWith(const QString& key, const QString& argument) const;
    // The current language code ("de", "en", ...).
    Q_INVOKABLE QString lang() const;

signals:
    void changed();
};

} // namespace ondrel
