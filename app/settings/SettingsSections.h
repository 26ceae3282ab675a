#pragma once

#include "app/model/PendingAnswers.h"
#include "app/settings/SettingsPage.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>

namespace ondrel {

class SettingsSource;

// The account page and the inline sections of the settings pages: their rows, choices and
// buttons over the settings' source, and the PIN and confirmation prompts they ask through the
// shared prompt dialogs, each answered later by its token. Main thread.
class SettingsSections : public SettingsPage {
    Q_OBJECT
    Q_PROPERTY(int rev READ rev NOTIFY changed)
    // [{name, active, date, days}] of the panel's playlists, in the model's order.
    Q_PROPERTY(QVariantList accountRows READ accountRows NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY changed)
    Q_PROPERTY(bool adultUnlocked READ adultUnlocked NOTIFY changed)
    Q_PROPERTY(bool updateEnabled READ updateEnabled NOTIFY changed)

public:
    // Over the settings' environment.
    explicit SettingsSections(QObject* parent = nullptr);

    int rev() const { return rev_; }
    QVariantList accountRows() const;
    QString busyText() const;
    bool refreshing() const;
    QString deviceId() const;
    QString deviceKey() const;
    bool adultUnlocked() const;
    bool updateEnabled() const;

    // The account page.
    Q_INVOKABLE void pickRow(int row);
    Q_INVOKABLE void refresh();

    // The choices: [{value, label}], the marked position (-1: none) and a new choice.
    Q_INVOKABLE QVariantList options(const QString& section) const;
    Q_INVOKABLE int selectedIndex(const QString& section) const;
    Q_INVOKABLE void choose(const QString& section, const QString& value);

    // The colour schemes [{key, name, accent, stored}] and the stored one's name.
    Q_INVOKABLE QVariantList schemes() const;
    Q_INVOKABLE QString schemeName() const;
    Q_INVOKABLE void pickScheme(const QString& key);

    // The locked actions: "unlock", "reset" and "deletion" (both ask before erasing).
    Q_INVOKABLE void locked(const QString& action);
    Q_INVOKABLE void changePin();

    // The facts of the information section: [{label, value, mono}].
    Q_INVOKABLE QVariantList infoRows() const;
    Q_INVOKABLE QString versionLine() const;
    Q_INVOKABLE QString credits() const;
    Q_INVOKABLE void checkUpdate();
    // The build's addresses by name ("home", "privacy", "imprint", "source", "deletion",
    // "mail"); empty when the build sets none, and the view leaves that button out.
    Q_INVOKABLE QString address(const QString& name) const;
    Q_INVOKABLE QString homeTitle() const;
    // A new message to the support address; empty without one.
    Q_INVOKABLE QString mailAddress(const QString& subjectKey, const QString& introKey) const;
    // Opens a web or mail address in the desktop's program for it; anything else does nothing.
    Q_INVOKABLE void open(const QString& address) const;
    Q_INVOKABLE static QString screenInfo();

    // The prompts' answers; an answer for a token no longer waiting does nothing.
    Q_INVOKABLE void answerPin(int token, const QVariant& typed);
    Q_INVOKABLE void answerDelete(int token, bool confirmed);
    Q_INVOKABLE void answerName(int token, const QVariant& typed);

signals:
    void pinWanted(int token, const QString& message);
    // The destructive question before erasing; answered through answerDelete.
    void eraseWanted(int token);
    // The shared prompts' other questions, which the settings never ask.
    void deleteWanted(int token, const QString& message, const QString& body);
    void nameWanted(int token, const QString& title, const QString& name);

private:
    void bump();
    // Asks for a PIN on the next turn of the event loop, after the button's own handling.
    void askPin(const std::string& message, std::function<void(std::optional<std::string>)> answer);
    void gate(std::function<void()> action);
    void erase();
    int wait(std::function<void(const QVariant&)> answer);
    void answer(int token, const QVariant& value);

    SettingsSource* source_;
    int rev_ = 0;
    PendingAnswers answers_;
};

} // namespace ondrel
