/*
 * Gives the settings pages their translated texts and a common redraw signal. Texts are looked up
 * anew at each call, and every page ties its changed signal to the one LanguageTick of the
 * process.
 */
#include "app/settings/SettingsPage.h"

#include "core/program/L10n.h"
#include "core/text/TextFormat.h"

namespace ondrel {

LanguageTick& LanguageTick::process() {
    static LanguageTick tick;
    return tick;
}

SettingsPage::SettingsPage(QObject* parent)
    : QObject(parent) {
    // Qt removes the connection when the page goes, so the tick may outlive it.
    connect(&LanguageTick::process(), &LanguageTick::changed, this, &SettingsPage::changed);
}

QString SettingsPage::text(const QString& key) const {
    return QString::fromStdString(L10n::t(key.toStdString()));
}

QString SettingsPage::textWith(const QString& key, const QString& argument) const {
    return QString::fromStdString(
        TextFormat::withArgument(L10n::t(key.toStdString()), argument.toStdString()));
}

QString SettingsPage::lang() const {
    return QString::fromStdString(L10n::code());
}

} // namespace ondrel
