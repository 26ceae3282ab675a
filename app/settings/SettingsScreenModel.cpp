/*
 * Turns the tables of SettingsGroups into Qt strings, colours, lists and maps that a view can
 * read. Nothing is stored here: each call builds its values anew from those tables, from the
 * current language code or from the program's switches. Titles and hints leave as keys, not as
 * translated text, which is why the group list can stay constant while the language changes.
 */
#include "app/settings/SettingsScreenModel.h"

#include "core/program/Kanit.h"
#include "core/program/L10n.h"
#include "core/settings/SettingsGroups.h"

namespace ondrel {

namespace {

QColor colour(const SettingsTint& tint) {
    return QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                            static_cast<float>(tint.blue), static_cast<float>(tint.alpha));
}

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tint depends on the group's position in the full list, so callers must pass the index from
// SettingsGroups::all().
QVariantMap groupMap(const SettingsGroup& group, std::size_t position) {
    QVariantList items;
    for (const SettingsItem& item : group.items)
        items.push_back(QVariantMap{{"id", qt(item.id)},
                                    {"titleKey", qt(item.titleKey)},
                                    {"hintKey", qt(item.hintKey.value_or(""))}});
    return {{"titleKey", qt(group.titleKey)},
            {"icon", qt(group.icon)},
            {"tint", colour(SettingsGroups::tintAt(position))},
            {"items", items}};
}

} // namespace

SettingsScreenModel::SettingsScreenModel(QObject* parent)
    : SettingsPage(parent) {}

QString SettingsScreenModel::accountId() const {
    return qt(SettingsGroups::kAccountId);
}

QString SettingsScreenModel::accountIcon() const {
    return qt(SettingsGroups::kAccountIcon);
}

QString SettingsScreenModel::accountTitleKey() const {
    return qt(SettingsGroups::kAccountTitleKey);
}

QColor SettingsScreenModel::accountTint() const {
    return colour(SettingsGroups::accountTint());
}

QVariantList SettingsScreenModel::groups() const {
    QVariantList out;
    const auto all = SettingsGroups::all();
    for (std::size_t i = 0; i < all.size(); ++i)
        out.push_back(groupMap(all[i], i));
    return out;
}

bool SettingsScreenModel::rightToLeft() const {
    return SettingsGroups::rightToLeft(L10n::code());
}

QString SettingsScreenModel::initialTab() const {
    return qt(SettingsGroups::selected(Kanit::process().switches().settingsPage));
}

// Searches by index because groupMap needs the position: a group fetched alone gets the same tint
// as in groups().
QVariantMap SettingsScreenModel::group(const QString& tab) const {
    const auto all = SettingsGroups::all();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (qt(all[i].titleKey) == tab) return groupMap(all[i], i);
    return {};
}

} // namespace ondrel
