/*
 * Turns the page built by the core into lists of maps for QML and passes a toggle or a confirmed
 * clearing to actions_. sections() is built anew from the preferences on each read, so a change
 * needs only ++rev_ and changed() to make the view fetch it again. Without actions_ the page is
 * empty and both changes do nothing.
 */
#include "app/settings/VerbindungPaneModel.h"

#include "app/settings/SettingsEnv.h"
#include "core/program/L10n.h"
#include "core/reports/connection/StallSettings.h"
#include "core/reports/connection/VerbindungModel.h"
#include "core/reports/connection/VerbindungPage.h"
#include "core/reports/connection/VerbindungTexts.h"

#include <QVariantMap>

namespace ondrel {
namespace {

const VerbindungL& texts() {
    return VerbindungTexts::of(L10n::code(), false);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

VerbindungPaneModel::VerbindungPaneModel(QObject* parent)
    : SettingsPage(parent) {
    const SettingsEnv& env = SettingsEnv::process();
    // Both are needed; with either missing, actions_ stays empty for the life of this object.
    if (env.prefs && env.speedRefs) actions_.emplace(*env.prefs, *env.speedRefs);
    say_ = env.say;
}

QVariantList VerbindungPaneModel::sections() const {
    QVariantList out;
    if (!actions_) return out;
    StallSettings::Defaults switches(*SettingsEnv::process().prefs);
    for (const VerbindungPage::Heading& heading : VerbindungPage::build(texts(), switches)) {
        QVariantList rows;
        for (const VerbindungPage::Item& item : heading.items) {
            rows.push_back(QVariantMap{{"id", qs(item.row.id)},
                                       {"title", qs(item.title)},
                                       {"text", qs(item.text)},
                                       {"action", !item.row.setting.has_value()},
                                       {"on", item.on}});
        }
        out.push_back(QVariantMap{{"id", qs(heading.id)}, {"title", qs(heading.title)}, {"rows", rows}});
    }
    return out;
}

QString VerbindungPaneModel::confirmTitle() const {
    return qs(texts().confirmTitle());
}

QString VerbindungPaneModel::confirmText() const {
    return qs(texts().confirmText());
}

void VerbindungPaneModel::toggle(const QString& rowId) {
    if (!actions_) return;
    // The view holds the bare id from sections() while the lookup goes by item key, so the prefix
    // is put in front first.
    const auto row =
        VerbindungModel::rowByItemKey(std::string(VerbindungModel::ITEM_PREFIX) + rowId.toStdString());
    // Ids that match no row, and action rows, which carry no setting, end here before rev_ moves.
    if (!row || !row->setting) return;
    actions_->toggle(*row->setting);
    ++rev_;
    emit changed();
}

void VerbindungPaneModel::clearConfirmed() {
    if (!actions_) return;
    actions_->clearHistory();
    if (say_) say_(qs(texts().cleared()));
    ++rev_;
    emit changed();
}

} // namespace ondrel
