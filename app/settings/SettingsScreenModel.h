#pragma once

#include "app/settings/SettingsPage.h"

#include <QColor>
#include <QVariantList>

namespace ondrel {

// What the settings screen draws from: the account entry, the sidebar's groups with their
// sections and tints, the entry to start with and the reading direction. Main thread.
class SettingsScreenModel : public SettingsPage {
    Q_OBJECT
    Q_PROPERTY(QString accountId READ accountId CONSTANT)
    Q_PROPERTY(QString accountIcon READ accountIcon CONSTANT)
    Q_PROPERTY(QString accountTitleKey READ accountTitleKey CONSTANT)
    Q_PROPERTY(QColor accountTint READ accountTint CONSTANT)
    // Each group as {titleKey, icon, tint, items: [{id, titleKey, hintKey}]}; "" for no hint.
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)

public:
    explicit SettingsScreenModel(QObject* parent = nullptr);

    QString accountId() const;
    QString accountIcon() const;
    QString accountTitleKey() const;
    QColor accountTint() const;
    QVariantList groups() const;
    bool rightToLeft() const;

    // The entry selected when the screen appears: the account, or the group the settings page
    // switch of the environment names.
    Q_INVOKABLE QString initialTab() const;
    // The group whose title key is `tab`; an empty map for the account or an unknown key.
    Q_INVOKABLE QVariantMap group(const QString& tab) const;
};

} // namespace ondrel
